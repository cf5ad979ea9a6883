/*
 * Fills or checks the experience cache from the command line. RunCacheCommand picks one of two
 * paths: downloading fetches the record file, reads which media it names and fetches those through
 * an engine of its own; checking follows the same names to the cached files. Both collect results
 * in one Report and keep a set of cache paths, so that a media file named twice is handled once.
 * Ctrl+C sets a flag that the download loops poll, which ends the run in order, with a summary and
 * exit code 130.
 */
#include "app/CacheCommand.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/PlayerEnvironment.h"
#include "content/Experience.h"
#include "content/Playlist.h"
#include "delivery/CacheUtils.h"
#include "delivery/CachedFileCheck.h"
#include "delivery/ExperienceFiles.h"
#include "delivery/FileDownload.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/FileDownloadSync.h"
#include "delivery/LoggedUrl.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Http.h"
#include "platform/io/Url.h"
#include "platform/scene/Engine.h"

namespace Lumo::App {

namespace {

// Set by the signal handler and polled between frames and between files. It is global because a
// signal handler gets no context of its own.
std::atomic<bool> interrupted{false};

// Just stores the flag, since little else may be done inside a signal handler; the loops do the
// pausing and printing.
void OnInterrupt(int) {
    interrupted = true;
}

// The length is tested first, as the subtraction would wrap around for a text shorter than the
// suffix. Case counts.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsHttpUrl(const std::string& url) {
    const auto parsed = IO::Url::Parse(url);
    return parsed && (parsed->scheme() == "http" || parsed->scheme() == "https");
}

// What happened to one file, for the lines and the summary.
struct FileOutcome {
    enum class State { Done, AlreadyCached, Failed, Ok };
    State state = State::Failed;
    std::string what;  // the URL as logged, or the cache path
    std::string reason;
};

// Failed shares the final return, so a value is returned on every path without a default that
// would hide a newly added state from compiler warnings.
const char* StateLabel(FileOutcome::State state) {
    switch (state) {
        case FileOutcome::State::Done:
            return "done";
        case FileOutcome::State::AlreadyCached:
            return "already cached";
        case FileOutcome::State::Ok:
            return "ok";
        case FileOutcome::State::Failed:
            break;
    }
    return "failed";
}

// Prints each outcome as it comes and keeps it for the counts and the closing list of failures.
// The progress bar shares the output: it sits on an unfinished line, so other text has to go
// through Add or out(), which wipe it first.
class Report {
public:
    Report(std::ostream& out, bool progressBar) : out_(out), bar_(progressBar) {}

    void Add(FileOutcome outcome) {
        ClearBar();
        out_ << StateLabel(outcome.state) << ": " << outcome.what;
        if (!outcome.reason.empty())
            out_ << ": " << outcome.reason;
        out_ << "\n" << std::flush;
        outcomes_.push_back(std::move(outcome));
    }
    void Progress(size_t index, size_t count, const std::string& name, float fraction) {
        if (!bar_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastDraw_ < std::chrono::milliseconds(100))
            return;
        lastDraw_ = now;
        constexpr int kWidth = 30;
        // The fraction has to lie within 0 to 1: 0.5 gives 15 marks and 15 dots, while a value
        // above 1 would make the number of dots negative.
        const int filled = static_cast<int>(fraction * kWidth);
        char percent[16];
        std::snprintf(percent, sizeof percent, "%5.1f%%", static_cast<double>(fraction) * 100.0);
        // The carriage return goes back to the start of the line, and the closing escape sequence
        // erases what a longer earlier name left behind.
        out_ << "\r[" << std::string(static_cast<size_t>(filled), '#') << std::string(kWidth - filled, '.') << "] "
             << percent << " " << index << "/" << count << " " << name << "\x1b[K" << std::flush;
        drawn_ = true;
    }
    size_t Count(FileOutcome::State state) const {
        size_t count = 0;
        for (const auto& outcome : outcomes_) count += outcome.state == state ? 1 : 0;
        return count;
    }
    void PrintFailures() const {
        for (const auto& outcome : outcomes_) {
            if (outcome.state == FileOutcome::State::Failed)
                out_ << "  failed: " << outcome.what << ": " << outcome.reason << "\n";
        }
    }
    // Wipes the bar before handing out the stream; writing to out_ directly would append to a
    // half-drawn line.
    std::ostream& out() {
        ClearBar();
        return out_;
    }

private:
    void ClearBar() {
        if (drawn_)
            out_ << "\r\x1b[K";
        drawn_ = false;
    }

    std::ostream& out_;
    bool bar_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
    std::vector<FileOutcome> outcomes_;
};

// Downloads on an engine of its own, through the download manager, as the player does.
class Downloads {
public:
    explicit Downloads(const PlayerSettings& settings) {
        // The manager is the first object: its start-up sets aside what an earlier run did not
        // finish before anything reads the cache.
        manager_ = &engine_.CreateObject("Downloads").AddComponent<Cache::FileDownloadManager>();
        manager_->connectionTimeOut = settings.connectionTimeOut;
        manager_->connectTimeOut = settings.connectTimeOut;
        manager_->noDataTimeOut = settings.noDataTimeOut;
    }
    ~Downloads() {
        engine_.Quit();
        engine_.Frame();
    }

    // Runs the download to its end, or until Ctrl+C pauses it.
    template <class OnProgress>
    Cache::DownloadResult Fetch(const std::string& url, bool allowResuming, std::string& reason, OnProgress&& progress) {
        // The callback writes into these locals by reference. heard is separate from result so
        // that the loop ends on the callback itself, whatever result it brings, and also when it
        // came before StartFileDownload returned.
        Cache::DownloadResult result = Cache::DownloadResult::InProgress;
        bool heard = false;
        auto download = manager_->StartFileDownload(
            url,
            [&](Cache::DownloadResult r, const std::string&) {
                result = r;
                heard = true;
            },
            false, allowResuming);
        while (!heard) {
            // Tested before each frame, so a pause is held up by one frame and one short wait at
            // most.
            if (interrupted) {
                download->Pause();
                break;
            }
            engine_.Frame();
            progress(download->GetDownloadProgress());
            // The wait keeps the loop from spinning while the network is quiet, and is skipped
            // once the answer is in.
            if (!heard)
                IO::Http::WaitForActivity(0.05);
        }
        reason = download->FailureReason();
        if (result == Cache::DownloadResult::Error && reason.empty())
            reason = "the download failed";
        return result;
    }

private:
    Engine engine_{std::make_unique<VirtualClock>(1.0 / 72)};
    Cache::FileDownloadManager* manager_ = nullptr;
};

// A URL that has no cache path throws; here that becomes an empty string, which the callers test
// for.
std::string CachePathOrEmpty(const std::string& url) {
    try {
        return Cache::CacheUtils::OnlineUrlToCachePath(url);
    } catch (const std::exception&) {
        return {};
    }
}

// The media files of the experiences, each cache file once, in order; malformed ones failed.
// `named` holds (URL, name of what names it); empty URLs name nothing.
std::vector<std::string> MediaToFetch(std::vector<std::pair<std::string, std::string>> named,
                                      const std::vector<Experience>& experiences, Report& report,
                                      std::set<std::string>& seen) {
    // named is taken by value and grows here, so the playlist's own pictures stay in front of the
    // media files.
    for (const Experience& experience : experiences) {
        for (const Cache::ExperienceFile& file : Cache::FilesOfExperience(experience))
            named.emplace_back(file.url, experience.name);
    }
    std::vector<std::string> urls;
    for (const auto& [url, owner] : named) {
        if (url.empty())
            continue;
        const std::string path = IsHttpUrl(url) ? CachePathOrEmpty(url) : std::string();
        if (path.empty()) {
            report.Add({FileOutcome::State::Failed, Cache::UrlForLog(url),
                        "not an http(s) URL (named by \"" + owner + "\")"});
            continue;
        }
        // seen holds cache paths rather than URLs: two URLs that map to one file are fetched once,
        // and so is a file that several experiences name.
        if (seen.insert(path).second)
            urls.push_back(url);
    }
    return urls;
}

// Fetches a record file (experience or playlist) afresh, since what it names decides
// everything else, and reads it; none when it failed (reported).
template <class Record, class Read>
std::optional<Record> FetchRecord(Downloads& downloads, const std::string& url, Report& report,
                                  std::set<std::string>& seen, Read&& read) {
    std::string reason;
    const auto result = downloads.Fetch(url, false, reason, [](float) {});
    const std::string shown = Cache::UrlForLog(url);
    // A pause is neither a success nor a failure, so nothing is reported and the summary does not
    // count it.
    if (result == Cache::DownloadResult::UserAborted)
        return std::nullopt;
    if (result != Cache::DownloadResult::Success) {
        report.Add({FileOutcome::State::Failed, shown, reason});
        return std::nullopt;
    }
    const std::string path = Cache::CacheUtils::OnlineUrlToCachePath(url);
    // Marked before it is read, so an unreadable record is not fetched again as media.
    seen.insert(path);
    try {
        // Done is reported after reading has worked: a file that arrived but cannot be read counts
        // as failed, once.
        Record record = read(path);
        report.Add({FileOutcome::State::Done, shown, {}});
        return record;
    } catch (const std::exception& e) {
        report.Add({FileOutcome::State::Failed, shown, std::string("unreadable: ") + e.what()});
        return std::nullopt;
    }
}

int DownloadCommand(const PlayerSettings& settings, const CacheCommandOptions& options, Report& report) {
    // The ending alone decides: .lumopl is a playlist, and another URL is taken as an experience
    // and passed through WithExperienceExtension.
    const bool playlist = EndsWith(options.url, ".lumopl");
    const std::string recordUrl = playlist ? options.url : WithExperienceExtension(options.url);
    // Refused before Downloads is made, so a mistyped URL returns 2 without starting an engine.
    if (!IsHttpUrl(recordUrl)) {
        report.out() << "lumo-player cache: not an http(s) URL: " << Cache::UrlForLog(options.url) << "\n";
        return 2;
    }

    Downloads downloads(settings);
    std::vector<Experience> experiences;
    std::set<std::string> seen;
    // Pictures the playlist itself names, fetched before the experiences' files.
    std::vector<std::pair<std::string, std::string>> pictures;
    if (playlist) {
        const auto list = FetchRecord<Player::LumoPlayList>(downloads, recordUrl, report, seen, [](const std::string& path) {
            return Player::LumoPlayList::LoadLumoPlayListFromLocalFile(path);
        });
        // When the playlist failed, both lists stay empty and the run goes on to the summary,
        // where the reported failure leads to exit code 1.
        if (list) {
            pictures.emplace_back(list->iconURL, list->name);
            // The player loads an entry from its experiences folder, so that is where it is cached.
            for (const ExperienceSet& entry : list->experienceSets) {
                if (interrupted)
                    break;
                pictures.emplace_back(entry.screenshotURL, list->name);
                pictures.emplace_back(entry.iconURL, list->name);
                const std::string url = WithExperienceExtension(settings.experiencesOnlineFolder + entry.name);
                if (auto experience = FetchRecord<Experience>(downloads, url, report, seen, [](const std::string& path) {
                        return Experience::LoadExperienceFromLocalFile(path);
                    }))
                    experiences.push_back(std::move(*experience));
            }
        }
    } else if (auto experience = FetchRecord<Experience>(downloads, recordUrl, report, seen, [](const std::string& path) {
                   return Experience::LoadExperienceFromLocalFile(path);
               })) {
        experiences.push_back(std::move(*experience));
    }

    // After an interrupt the media list is left empty, so malformed URLs are not reported for a
    // run that was cut short.
    const std::vector<std::string> media = interrupted ? std::vector<std::string>() : MediaToFetch(pictures, experiences, report, seen);
    for (size_t i = 0; i < media.size() && !interrupted; ++i) {
        const std::string shown = Cache::UrlForLog(media[i]);
        const std::string name = std::filesystem::path(CachePathOrEmpty(media[i])).filename().string();
        std::string reason;
        // Media may continue a partial file from an earlier run, unlike the record files, for
        // which FetchRecord passes false.
        const auto result = downloads.Fetch(media[i], true, reason, [&](float fraction) {
            report.Progress(i + 1, media.size(), name, fraction);
        });
        switch (result) {
            case Cache::DownloadResult::Success:
                report.Add({FileOutcome::State::Done, shown, {}});
                break;
            case Cache::DownloadResult::AlreadyCached:
                report.Add({FileOutcome::State::AlreadyCached, shown, {}});
                break;
            case Cache::DownloadResult::UserAborted:
                break;
            // Takes in every other result, so an unexpected one counts as a failure and is not
            // lost.
            default:
                report.Add({FileOutcome::State::Failed, shown, reason});
                break;
        }
    }
    // The finished files reach the disk before the command says it is done.
    Cache::FileDownloadSync::Instance().WaitForPendingSyncs();

    const size_t failed = report.Count(FileOutcome::State::Failed);
    std::ostream& out = report.out();
    if (interrupted)
        out << "Interrupted: the file in progress stays partial and is resumed by the next run\n";
    out << "Summary: " << report.Count(FileOutcome::State::Done) << " done, "
        << report.Count(FileOutcome::State::AlreadyCached) << " already cached, " << failed << " failed\n";
    report.PrintFailures();
    // 130 is the shell's code for a process ended by Ctrl+C, 128 + SIGINT's 2. It goes before the
    // failure count, so an interrupted run gives 130 even when files failed.
    if (interrupted)
        return 130;
    return failed == 0 ? 0 : 1;
}

// A cached playlist and the pictures it names, checked as the download fetched them; answers
// the cache files of its experiences, which the player loads from its experiences folder.
std::vector<std::string> CheckPlaylist(const PlayerSettings& settings, const std::string& url, Report& report,
                                       std::set<std::string>& seen) {
    std::vector<std::string> paths;
    const std::string path = CachePathOrEmpty(url);
    if (path.empty()) {
        report.Add({FileOutcome::State::Failed, Cache::UrlForLog(url), "not a URL"});
        return paths;
    }
    // An empty string stands for no problem, here and in the checks below.
    std::string problem = Cache::CheckCachedFile(path);
    std::optional<Player::LumoPlayList> list;
    if (problem.empty()) {
        try {
            list = Player::LumoPlayList::LoadLumoPlayListFromLocalFile(path);
        } catch (const std::exception& e) {
            problem = std::string("unreadable: ") + e.what();
        }
    }
    seen.insert(path);
    report.Add({problem.empty() ? FileOutcome::State::Ok : FileOutcome::State::Failed, path, problem});
    if (!list)
        return paths;
    std::vector<std::string> pictures{list->iconURL};
    for (const ExperienceSet& entry : list->experienceSets) {
        pictures.push_back(entry.screenshotURL);
        pictures.push_back(entry.iconURL);
        // Built from the same folder and extension as in DownloadCommand, so that it leads to the
        // cache file that command wrote.
        const std::string experience = CachePathOrEmpty(WithExperienceExtension(settings.experiencesOnlineFolder + entry.name));
        if (experience.empty())
            report.Add({FileOutcome::State::Failed, entry.name, "no experiences folder URL to find it under"});
        else
            paths.push_back(experience);
    }
    for (const std::string& picture : pictures) {
        const std::string picturePath = picture.empty() ? std::string() : CachePathOrEmpty(picture);
        if (picturePath.empty() || !seen.insert(picturePath).second)
            continue;
        const std::string fault = Cache::CheckCachedFile(picturePath);
        report.Add({fault.empty() ? FileOutcome::State::Ok : FileOutcome::State::Failed, picturePath, fault});
    }
    return paths;
}

// The experience files to check: the one of the URL, those of a playlist URL, or every one in
// the cache.
std::vector<std::string> ExperienceFilesToCheck(const PlayerSettings& settings, const CacheCommandOptions& options,
                                                Report& report, std::set<std::string>& seen) {
    std::vector<std::string> paths;
    if (EndsWith(options.url, ".lumopl"))
        return CheckPlaylist(settings, options.url, report, seen);
    if (!options.url.empty()) {
        const std::string path = CachePathOrEmpty(WithExperienceExtension(options.url));
        if (path.empty())
            report.Add({FileOutcome::State::Failed, Cache::UrlForLog(options.url), "not a URL"});
        else
            paths.push_back(path);
        return paths;
    }
    namespace fs = std::filesystem;
    // The error code overloads are used so that a missing or unreadable cache does not throw here.
    // With no cache folder the list is empty, which ends as 0 experiences and exit code 0.
    std::error_code ec;
    const std::string root = Cache::CacheUtils::Root();
    if (!fs::is_directory(root, ec))
        return paths;
    auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
    for (const auto end = fs::recursive_directory_iterator(); !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        // A playlist ends in .lumopl and so does not match. statError is separate from ec, so an
        // entry whose type cannot be read is skipped without ending the walk.
        if (EndsWith(it->path().string(), ".lumo") && it->is_regular_file(statError))
            paths.push_back(it->path().string());
    }
    // Directory order is not defined; sorting makes two runs print the same order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

int CheckCommand(const PlayerSettings& settings, const CacheCommandOptions& options, Report& report) {
    std::set<std::string> seen;
    size_t experiences = 0;
    for (const std::string& experiencePath : ExperienceFilesToCheck(settings, options, report, seen)) {
        ++experiences;
        std::string problem = Cache::CheckCachedFile(experiencePath);
        Experience experience;
        if (problem.empty()) {
            try {
                experience = Experience::LoadExperienceFromLocalFile(experiencePath);
            } catch (const std::exception& e) {
                problem = std::string("unreadable: ") + e.what();
            }
        }
        seen.insert(experiencePath);
        report.Add({problem.empty() ? FileOutcome::State::Ok : FileOutcome::State::Failed, experiencePath, problem});
        // A broken experience gives no file names to check, so it counts as one failure.
        if (!problem.empty())
            continue;
        for (const Cache::ExperienceFile& file : Cache::FilesOfExperience(experience)) {
            const std::string path = IsHttpUrl(file.url) ? CachePathOrEmpty(file.url) : std::string();
            if (path.empty()) {
                report.Add({FileOutcome::State::Failed, Cache::UrlForLog(file.url),
                            "not an http(s) URL (named by \"" + experience.name + "\")"});
                continue;
            }
            if (!seen.insert(path).second)
                continue;
            const std::string fault = Cache::CheckCachedFile(path);
            report.Add({fault.empty() ? FileOutcome::State::Ok : FileOutcome::State::Failed, path, fault});
        }
    }
    const size_t failed = report.Count(FileOutcome::State::Failed);
    std::ostream& out = report.out();
    out << "Checked " << experiences << (experiences == 1 ? " experience: " : " experiences: ")
        << report.Count(FileOutcome::State::Ok) << " files ok, " << failed << " failed\n";
    report.PrintFailures();
    return failed == 0 ? 0 : 1;
}

}  // namespace

void InstallCacheInterruptHandler() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // A second Ctrl+C ends the process at once; the partial files are safe against that too.
    action.sa_flags = SA_RESETHAND;
    // SA_RESTART is not among the flags, so a blocking system call that the signal interrupts
    // returns early in place of going on, and the flag is seen sooner.
    sigaction(SIGINT, &action, nullptr);
}

int RunCacheCommand(const PlayerSettings& settings, const CacheCommandOptions& options, std::ostream& out) {
    // An empty URL is allowed with --check, where it means the whole cache.
    if (options.url.empty() && !options.check) {
        out << "lumo-player cache: give an experience or playlist URL, or --check\n";
        return 2;
    }
    // Cleared for each run, since a flag left from an earlier command would stop this one at once.
    interrupted = false;
    if (!options.verbose)
        Log::SetConsoleEnabled(false);
    // Made before the report and the command and destroyed after the command has returned, so it
    // is in place for as long as the cache is worked on.
    PlayerEnvironment environment(settings);
    Report report(out, options.progressBar);
    const int code = options.check ? CheckCommand(settings, options, report) : DownloadCommand(settings, options, report);
    if (!options.verbose)
        Log::SetConsoleEnabled(true);
    return code;
}

}  // namespace Lumo::App
