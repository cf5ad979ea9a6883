/*
 * Turns recorded head directions into a picture of where viewers looked. The command resolves the
 * requested set to names and URLs, collects the head samples of the matching viewings from the
 * database, takes a background frame from the cached video through ffmpeg, and hands both to the
 * drawing code. Drawing counts samples per whole degree, spreads each count as a soft spot, scales
 * by the highest density and blends the colours over the background. DirectionToPixel fixes the
 * mapping from angles to pixels. The data path must be set before the database or cached files are
 * looked up.
 */
#include "app/HeatmapCommand.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>

#include "analytics/AnalyticsRecords.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/io/Application.h"
#include "platform/io/Image.h"
#include "platform/sql/Table.h"

#ifdef LUMO_HAVE_SDL_GL
#include "platform/backends/sdl_gl/Screenshot.h"
#endif

extern char** environ;

namespace Lumo::App {

namespace {

namespace fs = std::filesystem;
using CustomAnalytics::ExperienceSeen;
using CustomAnalytics::VideoSetHeatmapData;
using CustomAnalytics::VideoSetSeen;

constexpr int kLegendHeight = 40;

struct Rgb {
    float r, g, b;
};

// Blue through cyan, green and yellow to red, for a share of the largest count.
Rgb HeatColour(float t) {
    static const std::array<Rgb, 5> stops = {{{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}};
    t = std::clamp(t, 0.0f, 1.0f) * 4;
    // The cap at 3 keeps i + 1 inside the table: t = 1 becomes 4, giving i = 3 and f = 1, which is
    // pure red. A share of 0.625 becomes 2.5, halfway from green to yellow.
    const int i = std::min(3, static_cast<int>(t));
    const float f = t - static_cast<float>(i);
    return {stops[i].r + (stops[i + 1].r - stops[i].r) * f, stops[i].g + (stops[i + 1].g - stops[i].g) * f,
            stops[i].b + (stops[i + 1].b - stops[i].b) * f};
}

// Blends one pixel and makes it opaque. Pixels outside the picture are dropped, so callers may
// draw over the edges; alpha must lie in 0 to 1 for the result to fit a byte.
void Put(Media::Texture& t, int x, int y, Rgb c, float alpha = 1) {
    if (x < 0 || y < 0 || x >= t.width || y >= t.height)
        return;
    std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4];
    const float in[3] = {c.r * 255, c.g * 255, c.b * 255};
    for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::lround(p[k] * (1 - alpha) + in[k] * alpha));
    p[3] = 255;
}

// Digits of a 3x5 pixel font, one row of three bits per line, for the legend's numbers.
void DrawNumber(Media::Texture& t, int x, int y, long value, int scale) {
    static const std::array<std::array<int, 5>, 10> digits = {{{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7},
                                                              {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
                                                              {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7},
                                                              {7, 5, 7, 1, 7}}};
    // The value must not be negative, as a minus sign has no entry in the table.
    const std::string text = std::to_string(value);
    for (char ch : text) {
        const auto& rows = digits[static_cast<std::size_t>(ch - '0')];
        // 4 >> c tests the left bit first, so a row of 6 lights the left and middle columns. Each
        // lit bit becomes a block of scale by scale pixels.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (rows[static_cast<std::size_t>(r)] & (4 >> c))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) Put(t, x + c * scale + dx, y + r * scale + dy, {1, 1, 1});
        x += 4 * scale;
    }
}

// Takes one source pixel for each target pixel, without averaging: going from 4 columns to 2 takes
// columns 0 and 2. Rounding down keeps the indices inside the source. The copy is made opaque
// whatever the source's alpha.
Media::Texture Resized(const Media::Texture& source, int width, int height) {
    Media::Texture out;
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (int y = 0; y < height; ++y) {
        const int sy = y * source.height / height;
        for (int x = 0; x < width; ++x) {
            const int sx = x * source.width / width;
            const std::size_t from = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width) + static_cast<std::size_t>(sx)) * 4;
            const std::size_t to = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            std::copy_n(&source.rgba[from], 4, &out.rgba[to]);
            out.rgba[to + 3] = 255;
        }
    }
    return out;
}

Media::Texture Grid(int width, int height) {
    Media::Texture out;
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) Put(out, x, y, {0.12f, 0.12f, 0.14f});
    for (int deg = 0; deg <= 360; deg += 30) {
        // 360 degrees would land on column `width`, one past the end, so the last line is pulled
        // in. At width 1024 the 30-degree line falls on column 85. The lighter line at 180 marks
        // straight ahead.
        const int x = std::min(width - 1, deg * width / 360);
        for (int y = 0; y < height; ++y) Put(out, x, y, deg == 180 ? Rgb{0.6f, 0.6f, 0.6f} : Rgb{0.35f, 0.35f, 0.35f});
    }
    for (int deg = 0; deg <= 180; deg += 30) {
        const int y = std::min(height - 1, deg * height / 180);
        for (int x = 0; x < width; ++x) Put(out, x, y, deg == 90 ? Rgb{0.6f, 0.6f, 0.6f} : Rgb{0.35f, 0.35f, 0.35f});
    }
    return out;
}

// A frame of the video a second in, as a picture; empty when there is no such frame.
Media::Texture VideoFrame(const std::string& videoPath, int width) {
    const fs::path shot = fs::temp_directory_path() / ("lumo-heatmap-" + std::to_string(::getpid()) + ".png");
    const std::string scale = "scale=" + std::to_string(width) + ":" + std::to_string(width / 2);
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-ss", "1", "-i", videoPath, "-frames:v", "1",
                                     "-vf", scale, shot.string()};
    std::vector<char*> argv;
    // argv points into the strings of `args`, which must stay alive and unchanged until the spawn.
    // No shell is involved, so spaces in the path need no quoting.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Media::Texture frame;
    if (::posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Unless ffmpeg exits with 0 and its picture decodes, the frame stays empty and a grid is
        // drawn instead.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            IO::DecodedImage image = IO::LoadImageFile(shot);
            if (image.ok())
                frame = std::move(image.texture);
        }
    }
    std::error_code ignored;
    fs::remove(shot, ignored);
    return frame;
}

bool IsNumber(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           text.size() < 10;
}

// The video URLs and names a --set value stands for: a videoID is looked up in the cached
// experience files; anything else is taken as a recorded name or URL.
std::set<std::string> SetKeys(const std::string& set) {
    // The given text stays a key even when it is a number, so a set recorded under such a name is
    // found too.
    std::set<std::string> keys = {set};
    if (!IsNumber(set))
        return keys;
    const fs::path folder = fs::path(IO::Application::persistentDataPath()) / "experiences";
    std::error_code error;
    // A missing folder or a failed step sets `error` and ends the walk without throwing, leaving
    // the keys found so far.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->path().extension() != ".lumo")
            continue;
        try {
            const Lumo::Experience experience = Lumo::Experience::LoadExperienceFromLocalFile(it->path().string());
            for (const Lumo::VideoSet& v : experience.videoSets)
                if (std::to_string(v.videoID) == set)
                    keys.insert(v.onlineVideoURL);
        } catch (const std::exception&) {
            // A damaged file names no set.
        }
    }
    return keys;
}

}  // namespace

void DirectionToPixel(const HeadDirection& d, int width, int& column, int& row) {
    const int height = width / 2;
    // Angles above 180 become negative. Yaw 270 turns into -90, which gives u = 0.25 and column
    // 256 at width 1024.
    const double yaw = d.horizontal > 180 ? d.horizontal - 360 : d.horizontal;
    const double pitch = d.vertical > 180 ? d.vertical - 360 : d.vertical;
    // Adding 1 before fmod keeps the argument positive, and yaw 180 wraps to column 0, the left
    // edge.
    const double u = std::fmod(0.5 + yaw / 360.0 + 1.0, 1.0);
    // Pitch does not wrap: values beyond straight up or down stay on the edge row. v = 1 would
    // give row `height`, hence the cap below.
    const double v = std::clamp(0.5 + pitch / 180.0, 0.0, 1.0);
    column = std::min(width - 1, static_cast<int>(u * width));
    row = std::min(height - 1, static_cast<int>(v * height));
}

Media::Texture DrawHeatmap(const std::vector<HeadDirection>& samples, const Media::Texture& background, int width) {
    const int height = width / 2;
    Media::Texture frame = background.rgba.empty() ? Grid(width, height)
                           : (background.width == width && background.height == height)
                               ? background
                               : Resized(background, width, height);
    // Counts per whole degree, spread over a few degrees so single samples show.
    std::vector<float> density(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    std::vector<int> counts(360 * 181, 0);
    int most = 0;
    for (const HeadDirection& d : samples) {
        const int yaw = ((d.horizontal % 360) + 360) % 360;
        // A recorded pitch of 350 means -10 and goes to row 80 of the counts; 0 goes to row 90.
        const int pitch = std::clamp(d.vertical > 180 ? d.vertical - 360 + 90 : d.vertical + 90, 0, 180);
        most = std::max(most, ++counts[static_cast<std::size_t>(pitch * 360 + yaw)]);
    }
    const int radius = std::max(2, width / 90);  // about 4 degrees
    const float sigma = static_cast<float>(radius) / 2;
    // Each occupied degree is stamped once, weighted by its count, so the cost of this step does
    // not grow with repeated samples of one direction.
    for (int pitch = 0; pitch <= 180; ++pitch)
        for (int yaw = 0; yaw < 360; ++yaw) {
            const int n = counts[static_cast<std::size_t>(pitch * 360 + yaw)];
            if (n == 0)
                continue;
            int cx = 0, cy = 0;
            // Undoes the shift by 90: row 80 becomes pitch 350 again. The braces follow the field
            // order, vertical first.
            DirectionToPixel({pitch - 90 < 0 ? pitch - 90 + 360 : pitch - 90, yaw}, width, cx, cy);
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int y = cy + dy;
                    if (y < 0 || y >= height)
                        continue;
                    // The picture wraps sideways, so a spot at the left edge continues on the
                    // right: cx = 2 with dx = -5 gives column 1021 at width 1024. Rows are cut off
                    // instead.
                    const int x = ((cx + dx) % width + width) % width;
                    const float w = std::exp(-static_cast<float>(dx * dx + dy * dy) / (2 * sigma * sigma));
                    density[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] +=
                        static_cast<float>(n) * w;
                }
        }
    // With no samples the peak is 1, which avoids dividing zero by zero and leaves the background
    // uncoloured.
    const float peak = most > 0 ? *std::max_element(density.begin(), density.end()) : 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float share = density[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] / peak;
            // Shares up to 2% leave the background as it is. Above that the opacity rises with the
            // share, up to 0.85 at the peak, so the frame stays visible beneath.
            if (share > 0.02f)
                Put(frame, x, y, HeatColour(share), 0.35f + 0.5f * share);
        }

    Media::Texture out;
    out.width = width;
    out.height = height + kLegendHeight;
    out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    std::copy(frame.rgba.begin(), frame.rgba.end(), out.rgba.begin());
    for (int y = height; y < out.height; ++y)
        for (int x = 0; x < width; ++x) Put(out, x, y, {0, 0, 0});
    // The legend: the colour scale from no samples to the most samples in one degree.
    const int barLeft = 60, barRight = width - 100;
    // At widths of 160 or less the bar has no columns and this loop does nothing.
    for (int x = barLeft; x < barRight; ++x)
        for (int y = height + 8; y < height + 24; ++y)
            Put(out, x, y, HeatColour(static_cast<float>(x - barLeft) / static_cast<float>(barRight - barLeft)));
    DrawNumber(out, 16, height + 8, 0, 3);
    DrawNumber(out, barRight + 12, height + 8, most, 3);
    DrawNumber(out, width / 2 - 24, height + 28, static_cast<long>(samples.size()), 2);
    return out;
}

int RunHeatmap(const PlayerSettings& settings, const HeatmapOptions& options) {
    // Has to come first: both the database path and the folder of cached experiences are derived
    // from this path.
    if (!settings.persistentDataPath.empty())
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
    if (options.set.empty() || options.outPath.empty()) {
        std::cerr << "lumo-player heatmap: --set and --out are needed\n";
        return 1;
    }
    if (options.width < 64 || options.width > 8192) {
        std::cerr << "lumo-player heatmap: --width must be between 64 and 8192\n";
        return 1;
    }
    const std::string dbPath = IO::Application::persistentDataPath() + "/" + settings.analyticsDatabaseName;
    std::error_code error;
    if (!fs::exists(dbPath, error)) {
        std::cerr << "lumo-player heatmap: no analytics database at " << dbPath << "\n";
        return 1;
    }
    std::vector<HeadDirection> samples;
    std::string videoUrl;
    try {
        auto db = Sql::Database::Open(dbPath);
        // Creates missing tables so that the queries below find no rows instead of failing on a
        // database that lacks one.
        Sql::Table<VideoSetSeen>::CreateIfMissing(*db);
        Sql::Table<ExperienceSeen>::CreateIfMissing(*db);
        Sql::Table<VideoSetHeatmapData>::CreateIfMissing(*db);
        for (const std::string& key : SetKeys(options.set)) {
            for (const char* column : {"videoSetName", "videoSetURLEndpoint"}) {
                for (const VideoSetSeen& viewing : Sql::Table<VideoSetSeen>::Where(*db, {{column, key}})) {
                    if (!options.experience.empty()) {
                        // The viewing points to its experience by id; if that record is gone, the
                        // viewing cannot match the name and is left out.
                        const auto seen = Sql::Table<ExperienceSeen>::First(*db, {{"id", std::int64_t{viewing.experienceSeenId}}});
                        if (!seen || seen->experienceName != options.experience)
                            continue;
                    }
                    if (videoUrl.empty())
                        videoUrl = viewing.videoSetURLEndpoint;
                    for (const VideoSetHeatmapData& s :
                         Sql::Table<VideoSetHeatmapData>::Where(*db, {{"videoSetId", std::int64_t{viewing.id}}}))
                        samples.push_back({s.verticalAxis, s.horizontalAxis});
                }
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "lumo-player heatmap: " << e.what() << "\n";
        return 1;
    }
    if (samples.empty()) {
        std::cerr << "lumo-player heatmap: no head samples of set \"" << options.set << "\""
                  << (options.experience.empty() ? "" : " in \"" + options.experience + "\"") << "\n";
        return 1;
    }
    Media::Texture background;
    // A video that is not in the cache leaves the background empty, which DrawHeatmap takes as a
    // request for the grid.
    if (!videoUrl.empty() && Cache::CacheUtils::IsFileFromUrlCached(videoUrl))
        background = VideoFrame(Cache::CacheUtils::OnlineUrlToCachePath(videoUrl), options.width);
    const Media::Texture picture = DrawHeatmap(samples, background, options.width);
#ifdef LUMO_HAVE_SDL_GL
    std::string writeError;
    if (!SdlGl::SavePng(picture, options.outPath, writeError)) {
        std::cerr << "lumo-player heatmap: " << writeError << "\n";
        return 1;
    }
#else
    std::cerr << "lumo-player heatmap: this build has no PNG writer\n";
    return 1;
#endif
    std::cout << "Heat map of " << samples.size() << " samples written to " << options.outPath
              << (background.rgba.empty() ? " (over a grid)" : " (over a video frame)") << "\n";
    return 0;
}

}  // namespace Lumo::App
