/*
 * Lays out a folder from which the player can run a one-clip tour without a network. The clip and
 * the tour file are put at the cache paths their store URLs map to, and a settings file then names
 * the same cache, store folder and tour. The cache root is set process-wide on the way and stays
 * set afterwards.
 */
#include "bench/BenchTour.h"

#include <fstream>
#include <system_error>

#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/io/Application.h"

namespace Lumo::Bench {

namespace fs = std::filesystem;

namespace {

// The .invalid domain is reserved never to resolve, so playback depends on the cached files.
constexpr const char* kStore = "http://store.invalid/";

// A TOML literal string: taken as it is, so only a quote or a line break could break it.
std::optional<std::string> TomlLiteral(const std::string& text) {
    // Literal strings have no escapes, so a folder such as /tmp/it's gives nullopt.
    if (text.find_first_of("'\n\r") != std::string::npos)
        return std::nullopt;
    return "'" + text + "'";
}

}  // namespace

std::optional<BenchTour> MakeBenchTour(const fs::path& dir, const fs::path& clip, int width, int height,
                                       std::string& error) {
    const fs::path cache = dir / "cache";
    const auto cacheText = TomlLiteral(cache.string());
    const auto configText = TomlLiteral((dir / "config").string());
    if (!cacheText || !configText) {
        error = "the folder " + dir.string() + " cannot be written into a settings file";
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(dir / "config", ec);

    // Must come before the URLs are mapped, as cache paths lie under this folder.
    IO::Application::SetPersistentDataPath(cache.string());
    const std::string clipUrl = std::string(kStore) + "videos/bench/tour-4k.mp4";
    BenchTour tour;
    tour.clipPath = Cache::CacheUtils::OnlineUrlToCachePath(clipUrl);
    fs::create_directories(fs::path(tour.clipPath).parent_path(), ec);
    // A link cannot be made over an existing file, and copying onto an old link would write into
    // the file it shares.
    fs::remove(tour.clipPath, ec);
    fs::create_hard_link(clip, tour.clipPath, ec);
    // Linking fails across file systems, for example; ec then holds the copy's result.
    if (ec && !fs::copy_file(clip, tour.clipPath, fs::copy_options::overwrite_existing, ec)) {
        error = "the clip could not be put into the tour's cache: " + ec.message();
        return std::nullopt;
    }

    Experience experience("Bench");
    VideoSet set("Bench", clipUrl);
    set.videoID = 1;
    experience.videoSets.push_back(set);
    const std::string tourPath = Cache::CacheUtils::OnlineUrlToCachePath(std::string(kStore) + "experiences/Bench.lumo");
    fs::create_directories(fs::path(tourPath).parent_path(), ec);
    experience.SaveExperience(tourPath);

    tour.settingsPath = (dir / "player.toml").string();
    std::ofstream settings(tour.settingsPath, std::ios::trunc);
    settings << "[paths]\npersistentDataPath = " << *cacheText << "\nconfigPath = " << *configText << "\n"
             << "[content]\nexperiencesOnlineFolder = '" << kStore << "experiences/'\n"
             << "experiencePath = 'Bench'\nforceDownloadExperiences = false\n"
             << "[video]\nuseOnline = false\n"
             << "[window]\nwidth = " << width << "\nheight = " << height << "\n";
    // Closing flushes, so the check below also catches a failed last write.
    settings.close();
    if (!settings) {
        error = "the settings file could not be written";
        return std::nullopt;
    }
    return tour;
}

}  // namespace Lumo::Bench
