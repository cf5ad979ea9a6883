// `lumo-player cache` against real content stores on loopback: the shipped sample tour cached
// whole and then played headless with the store gone, files named twice fetched once, failures
// summed up with their reasons, --check finding what is missing, partial, cut off or foreign,
// Ctrl+C on the real program leaving only a resumable partial, and nginx as the store.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CacheCommand.h"
#include "app/HeadlessRun.h"
#include "content/Experience.h"
#include "delivery/CachedFileCheck.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/ContentStoreNginx.h"
#include "platform/testing/TempDir.h"

// Runs the cache command against stores on loopback and judges it by three things: its report, the
// bytes in the cache and the requests the store logged. Most tests are sequences on one cache
// folder, where a download comes first and a second run, a check or a playback then relies on what
// it left. The fixture keeps the folders, the settings and the output of the latest run. The MP4
// walk is tested directly on small built files, and the interrupt test starts the real program as
// a child, because it needs a process to signal.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Lumo::Testing::ContentStore;
using Lumo::Testing::TempDir;
namespace Files = Lumo::IO::Files;

const fs::path kSample = fs::path(LUMO_SAMPLE_STORE);

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a lost file shows up as a mismatch with its expected content.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Mixes each byte in by xor and then multiplies, so the order of the bytes counts as well as their
// values. Unsigned overflow wraps by definition. Hashes keep failure messages short where whole
// videos are compared.
std::uint64_t Hash(const std::string& bytes) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : bytes) {
        // Without the cast a byte above 127 could be negative where char is signed, and would flip
        // the upper bits of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Every regular file below the folder, by its path relative to it.
std::map<std::string, std::uint64_t> HashesBelow(const fs::path& root) {
    std::map<std::string, std::uint64_t> hashes;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Folders are left out, and the relative keys let the maps of a store and a cache be
        // compared directly.
        if (entry.is_regular_file())
            hashes[fs::relative(entry.path(), root).string()] = Hash(ReadAll(entry.path()));
    }
    return hashes;
}

// A store folder holding the sample tours and their media, with the tours' URLs pointing at
// `base` instead of the sample's localhost:8080.
void CopySampleStore(const fs::path& to, const std::string& base) {
    // The store has to be created before this is called, because its address is what gets written
    // into the tours.
    fs::create_directories(to);
    // Media files hold no URLs to rewrite, so they are copied as they are.
    fs::copy(kSample / "videos", to / "videos", fs::copy_options::recursive);
    for (const char* folder : {"experiences", "playlists"}) {
        fs::create_directories(to / folder);
        for (const auto& entry : fs::directory_iterator(kSample / folder)) {
            std::string text = ReadAll(entry.path());
            // Each search goes on behind the text just inserted. A base that contained the
            // sample's address itself would otherwise be found again and replaced without end.
            for (size_t at = text.find("http://localhost:8080"); at != std::string::npos;
                 at = text.find("http://localhost:8080", at + base.size()))
                text.replace(at, std::strlen("http://localhost:8080"), base);
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the store is asked for it.
            std::ofstream(to / folder / entry.path().filename(), std::ios::binary) << text;
        }
    }
}

// Gives each test its own temporary store and cache folders. Several runs within one test share
// the cache, which is how resuming and "already cached" are put to the test.
class CacheCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The record of opened videos belongs to the process, so it is cleared before each test;
        // the playback test must see only its own.
        Lumo::Headless::HeadlessMedia::Reset();
        settings_.persistentDataPath = cacheRoot_.string();
        settings_.configPath = (dir_.Path() / "config").string();
    }
    void TearDown() override { Lumo::IO::Application::Reset(); }

    // Runs the command in this process and returns its exit code: the tests expect 0 for success,
    // 1 when a file failed and 2 for a URL it cannot use. An empty URL with check set goes over
    // what is cached. The output is emptied first, so Said and Output refer to the latest run
    // only, while the cache and the store's request log carry over.
    int Run(const std::string& url, bool check = false, bool progressBar = false) {
        Lumo::App::CacheCommandOptions options;
        options.url = url;
        options.check = check;
        options.progressBar = progressBar;
        output_.str("");
        return Lumo::App::RunCacheCommand(settings_, options, output_);
    }
    std::string Output() const { return output_.str(); }
    // Wrapping both sides in newlines makes this a match of a whole line, the first one included.
    // "1 failed" alone would not match a line that ends in "11 failed".
    bool Said(const std::string& line) const { return ("\n" + Output()).find("\n" + line + "\n") != std::string::npos; }
    // The leading slash is cut off because joining an absolute path would throw away the cache
    // root. The endpoint must therefore not be empty: "/videos/a.mp4" becomes "videos/a.mp4" below
    // the cache.
    std::string InCache(const std::string& endpoint) const { return (cacheRoot_ / endpoint.substr(1)).string(); }
    // Counts only requests without a range, so the short range requests that confirm a cached file
    // do not add to it. The path is compared in decoded form, with plain spaces.
    std::size_t WholeGets(const ContentStore& store, const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : store.Requests()) count += request.path == path && request.range.empty() ? 1 : 0;
        return count;
    }

    // Declared before the two roots, since their initialisers use it and members are initialised
    // in order of declaration.
    TempDir dir_;
    fs::path storeRoot_ = dir_.Path() / "store";
    fs::path cacheRoot_ = dir_.Path() / "cache";
    Lumo::App::PlayerSettings settings_;
    std::ostringstream output_;
};

// On a terminal a bar shows the transfer in progress; it is wiped before every line of the
// report, so the report reads as it does without the bar.
TEST_F(CacheCommandTest, TheProgressBarIsDrawnAndWipedBeforeEveryReportLine) {
    ContentStore store(storeRoot_);
    CopySampleStore(storeRoot_, store.Url(""));
    // The URL leaves out the extension, and the report further down must name the file with .lumo
    // added.
    ASSERT_EQ(Run(store.Url("/experiences/SampleTour"), false, true), 0) << Output();
    const std::string out = Output();
    const std::size_t bar = out.find("\r[");
    ASSERT_NE(bar, std::string::npos) << "no bar was drawn";
    EXPECT_NE(out.find("] ", bar), std::string::npos);
    EXPECT_NE(out.find('%', bar), std::string::npos);
    // Strip each bar and the wipe after it: what is left is exactly the plain report.
    std::string plain;
    // Keeps the text before a bar and jumps behind the next wipe, which also skips bars redrawn in
    // between. From "a", newline, bar at 50%, bar at 75%, wipe, "b" there remains "a", newline,
    // "b".
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t drawn = out.find("\r[", at);
        if (drawn == std::string::npos) {
            plain += out.substr(at);
            break;
        }
        plain += out.substr(at, drawn - at);
        const std::size_t wiped = out.find("\r\x1b[K", drawn + 1);
        ASSERT_NE(wiped, std::string::npos) << "a bar was left standing";
        // The wipe is four characters long: carriage return, escape, bracket and K.
        at = wiped + 4;
    }
    // A carriage return that is left over would mean something was drawn outside a bar and its
    // wipe.
    EXPECT_EQ(plain.find('\r'), std::string::npos);
    EXPECT_NE(("\n" + plain).find("\ndone: " + store.Url("/experiences/SampleTour.lumo") + "\n"), std::string::npos)
        << plain;
    EXPECT_NE(plain.find("\nSummary: 19 done, 0 already cached, 0 failed\n"), std::string::npos) << plain;
}

TEST_F(CacheCommandTest, TheSampleTourIsCachedWholeAndPlaysHeadlessWithTheStoreGone) {
    ContentStore store(storeRoot_);
    CopySampleStore(storeRoot_, store.Url(""));
    const std::string tour = store.Url("/experiences/SampleTour");

    ASSERT_EQ(Run(tour), 0) << Output();
    EXPECT_TRUE(Said("done: " + store.Url("/experiences/SampleTour.lumo")));
    EXPECT_TRUE(Said("done: " + store.Url("/videos/Sample%20Tour/harbour.mp4")));
    // The 19 are the experience itself and the 18 media files it names.
    EXPECT_TRUE(Said("Summary: 19 done, 0 already cached, 0 failed")) << Output();
    for (const auto& [file, hash] : HashesBelow(storeRoot_ / "videos")) {
        if (file.find("walk icon") != std::string::npos || file.find("market night") != std::string::npos ||
            file.find("harbour night") != std::string::npos)
            continue;  // named only by the other tour
        SCOPED_TRACE(file);
        ASSERT_TRUE(Files::Exists((cacheRoot_ / "videos" / file).string()));
        EXPECT_EQ(Hash(ReadAll(cacheRoot_ / "videos" / file)), hash);
    }

    // A second run confirms every media file with one range request each and moves no body.
    ASSERT_EQ(Run(tour), 0) << Output();
    // The experience is fetched anew on each run, which makes the 1 done. The 18 media files are
    // only confirmed.
    EXPECT_TRUE(Said("Summary: 1 done, 18 already cached, 0 failed")) << Output();
    // Still one after two runs, because the confirmation carries a range and is not counted as a
    // whole download.
    EXPECT_EQ(WholeGets(store, "/videos/Sample Tour/harbour.mp4"), 1u);

    // From here on nothing can be fetched, so the check and the playback have only the cache to
    // work with.
    store.Stop();
    ASSERT_EQ(Run("", true), 0) << Output();
    EXPECT_TRUE(Said("Checked 1 experience: 19 files ok, 0 failed")) << Output();

    Lumo::Log::LogCapture log;
    settings_.experiencesOnlineFolder = store.Url("/experiences/");
    settings_.experiencePath = "SampleTour";
    // Cached files are played when they are there; the experience is asked for again first.
    settings_.useOnline = false;
    // With the store stopped this request gets no answer, so the run can finish only with the
    // cached copy of the experience.
    settings_.forceDownloadExperiences = true;
    Lumo::App::HeadlessRunOptions options;
    options.steps = Lumo::App::DemoSteps();
    options.stepTimeout = 10;
    EXPECT_EQ(Lumo::App::RunHeadless(settings_, options), 0);
    EXPECT_TRUE(log.Contains(Lumo::Log::Level::Info, "Tour finished"));
    const auto& opened = Lumo::Headless::HeadlessMedia::OpenedVideos();
    // The loop below would pass without testing anything if no video had been opened.
    ASSERT_FALSE(opened.empty());
    for (const std::string& location : opened) {
        SCOPED_TRACE(location);
        EXPECT_EQ(location.find("http"), std::string::npos) << "every video came from the cache";
    }
}

TEST_F(CacheCommandTest, FilesNamedTwiceAreFetchedOnceAndFailuresAreSummedUpWithReasons) {
    ContentStore store(storeRoot_);
    store.Put("/videos/T/shared.mp4", std::string(30000, 's'));
    store.Put("/videos/T/own.mp4", std::string(20000, 'o'));
    // In the store, yet no URL in the tour leads to it: the pin below names an ftp address on
    // another host.
    store.Put("/videos/T/pin.png", std::string(100, 'p'));
    Lumo::Experience tour("Tour");
    Lumo::VideoSet a("A", store.Url("/videos/T/shared.mp4"));
    Lumo::VideoSet b("B", store.Url("/videos/T/own.mp4"));
    // The query is not part of the cache path, so this URL and the first set's video are one file.
    // It also plants the word that must not turn up in the output.
    b.onlineAltVideoURL = store.Url("/videos/T/shared.mp4?sig=secret");  // the same cache file
    b.onlineAccompanimentURL = store.Url("/videos/T/missing.ogg");
    GazableModel info;
    info.gazableType = 1;
    info.customUrl = "ftp://elsewhere/pin.png";
    a.gazableModels.push_back(info);
    GazableModel teleport;
    teleport.customUrl = "not looked at";
    // Left at its default type, for which the custom URL is not read. If it were, this text would
    // add a third failure to the summary.
    a.gazableModels.push_back(teleport);
    tour.videoSets = {a, b};
    store.Put("/experiences/Tour.lumo", Lumo::IO::Json::Write(tour, Lumo::IO::JsonStyle::Pretty));

    EXPECT_EQ(Run(store.Url("/experiences/Tour.lumo")), 1);
    // Done are the experience, shared.mp4 and own.mp4. Failed are the ftp picture and missing.ogg,
    // and one failure is enough for exit code 1.
    EXPECT_TRUE(Said("Summary: 3 done, 0 already cached, 2 failed")) << Output();
    EXPECT_TRUE(Said("  failed: ftp://elsewhere/pin.png: not an http(s) URL (named by \"Tour\")")) << Output();
    EXPECT_TRUE(Said("  failed: " + store.Url("/videos/T/missing.ogg") + ": Server refused: No such file: /videos/T/missing.ogg")) << Output();
    EXPECT_EQ(Output().find("secret"), std::string::npos) << "queries stay out of the output";
    EXPECT_EQ(store.RequestCount("/videos/T/shared.mp4"), 1u);
    EXPECT_EQ(ReadAll(InCache("/videos/T/shared.mp4")), std::string(30000, 's'));

    // Without the store the experience cannot be fetched: a failure, not a crash or a success.
    store.Stop();
    EXPECT_EQ(Run(store.Url("/experiences/Tour.lumo")), 1);
    // The first run left a copy of the experience in the cache, but the command does not go on
    // from it: there is one failure and no media file is counted.
    EXPECT_TRUE(Said("Summary: 0 done, 0 already cached, 1 failed")) << Output();
    // Input that is no usable URL gets 2, which tells it apart from the 1 for files that failed.
    EXPECT_EQ(Run("not a url"), 2);
    EXPECT_EQ(Run(""), 2);
}

TEST_F(CacheCommandTest, APlaylistBringsEveryExperienceInItAndTheirSharedFilesOnce) {
    ContentStore store(storeRoot_);
    CopySampleStore(storeRoot_, store.Url(""));
    settings_.experiencesOnlineFolder = store.Url("/experiences/");
    ASSERT_EQ(Run(store.Url("/playlists/SampleTours.lumopl")), 0) << Output();
    // The playlist, its two tours, and the 18 media files they name between them.
    EXPECT_TRUE(Said("Summary: 21 done, 0 already cached, 0 failed")) << Output();
    EXPECT_TRUE(Said("done: " + store.Url("/experiences/HarbourWalk.lumo")));
    EXPECT_TRUE(Files::Exists(InCache("/playlists/SampleTours.lumopl")));
    for (const auto& [file, hash] : HashesBelow(storeRoot_ / "videos")) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Hash(ReadAll(cacheRoot_ / "videos" / file)), hash);
        // The hashed names are relative to the videos folder, so the prefix is put back to match
        // the store's request log.
        EXPECT_EQ(WholeGets(store, "/videos/" + file), 1u) << "named by both tours, fetched once";
    }
    ASSERT_EQ(Run("", true), 0) << Output();
    // Two experiences and 18 media files make 20. The playlist is not counted when no URL is
    // given, whereas the check by its URL below reports 21.
    EXPECT_TRUE(Said("Checked 2 experiences: 20 files ok, 0 failed")) << Output();

    // Checking the playlist checks it, its experiences where the player looks for them, and
    // every file they name; a missing experience fails the check by name.
    const std::string playlist = store.Url("/playlists/SampleTours.lumopl");
    ASSERT_EQ(Run(playlist, true), 0) << Output();
    EXPECT_TRUE(Said("Checked 2 experiences: 21 files ok, 0 failed")) << Output();
    std::filesystem::remove(InCache("/experiences/HarbourWalk.lumo"));
    EXPECT_EQ(Run(playlist, true), 1) << Output();
    // The missing experience is reported by its path in the cache, not by its URL.
    EXPECT_NE(Output().find("failed: " + InCache("/experiences/HarbourWalk.lumo")), std::string::npos) << Output();
}

TEST_F(CacheCommandTest, CheckFindsWhatIsMissingUnfinishedCutOffOrForeign) {
    ContentStore store(storeRoot_);
    CopySampleStore(storeRoot_, store.Url(""));
    ASSERT_EQ(Run(store.Url("/experiences/SampleTour.lumo")), 0) << Output();
    // A check that passes first shows that the failures below come from the damage done here.
    ASSERT_EQ(Run(store.Url("/experiences/SampleTour.lumo"), true), 0) << Output();

    const std::string video = InCache("/videos/Sample Tour/harbour.mp4");
    const std::string narration = InCache("/videos/Sample Tour/market narration.ogg");
    const std::string picture = InCache("/videos/Sample Tour/market.png");
    const std::string another = InCache("/videos/Sample Tour/old town.mp4");
    const std::string gone = InCache("/videos/Sample Tour/lighthouse.mp4");
    // Read before the file is opened for writing, since opening with trunc empties it.
    const std::string body = ReadAll(video);
    // The missing 100 bytes come off the end, which lies in the "mdat" box, so the walk has to
    // name that box.
    std::ofstream(video, std::ios::binary | std::ios::trunc) << body.substr(0, body.size() - 100);
    std::ofstream(narration, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
    // The first 200 bytes of another PNG begin like a real picture, so looking at the start alone
    // would not catch this one.
    std::ofstream(picture, std::ios::binary | std::ios::trunc) << ReadAll(InCache("/videos/Sample Tour/icon.png")).substr(0, 200);
    // The finished video stays in place. The partial beside it is enough to make the check report
    // the file.
    std::ofstream(another + ".part") << "unfinished refresh";
    fs::remove(gone);

    EXPECT_EQ(Run(store.Url("/experiences/SampleTour.lumo"), true), 1);
    // Of the 19 files, five were damaged, left unfinished or removed, which leaves 14.
    EXPECT_TRUE(Said("Checked 1 experience: 14 files ok, 5 failed")) << Output();
    EXPECT_NE(Output().find("failed: " + video + ": does not decode: truncated: box \"mdat\""), std::string::npos)
        << Output();
    EXPECT_NE(Output().find("failed: " + narration + ": does not decode: "), std::string::npos) << Output();
    EXPECT_NE(Output().find("failed: " + picture + ": does not decode: "), std::string::npos) << Output();
    EXPECT_TRUE(Said("failed: " + another + ": incomplete: a newer download of it is unfinished")) << Output();
    EXPECT_TRUE(Said("failed: " + gone + ": not cached")) << Output();
}

TEST(CachedFileCheckTest, TheMp4WalkNeedsItsBoxesWholeAndAMovieBox) {
    TempDir dir;
    const std::string sample = ReadAll(kSample / "videos" / "Sample Tour" / "market.mp4");
    // Builds a box as MP4 lays it out: a four-byte big-endian size that includes the 8-byte
    // header, a four-letter type, then zeros as payload. A payload of 20 gives size 28, so the
    // size bytes are 0, 0, 0, 28. The type must have exactly four letters, or the length would no
    // longer match the size written.
    auto box = [](const std::string& type, size_t payload) {
        std::string bytes(8 + payload, '\0');
        const auto size = static_cast<std::uint32_t>(bytes.size());
        bytes[0] = static_cast<char>(size >> 24), bytes[1] = static_cast<char>(size >> 16);
        bytes[2] = static_cast<char>(size >> 8), bytes[3] = static_cast<char>(size);
        bytes.replace(4, 4, type);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;  // how the answer begins; empty: fine
    };
    // A "ftyp" box with 8 bytes of payload takes 16 bytes, so the next header starts at byte 16.
    // The cut header has 6 of its 8 bytes there, and the tiny box claims a size of 3, less than
    // its own header. That literal is given its length because it begins with zero bytes, which
    // would otherwise end the string at once.
    const Case cases[] = {
        {"sample", sample, ""},
        {"boxes", box("ftyp", 8) + box("moov", 20) + box("mdat", 100), ""},
        {"cut", sample.substr(0, sample.size() - 1), "truncated: box "},
        {"cut header", box("ftyp", 8) + box("moov", 4).substr(0, 6), "truncated: a box header at byte 16"},
        {"no movie", box("ftyp", 8) + box("mdat", 10), "damaged: no \"moov\" box"},
        {"foreign", box("free", 8) + box("moov", 8), "not an MP4 file"},
        {"tiny box", box("ftyp", 8) + std::string("\0\0\0\3moov", 8), "damaged: box at byte 16 is too small"},
        {"empty", "", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(std::string(c.name) + ".mp4", c.bytes);
        // Only the beginning is compared, since the rest of a message may go into detail.
        EXPECT_EQ(Lumo::Cache::CheckMp4Structure(path).substr(0, std::strlen(c.problem)), c.problem);
        // An empty prefix matches any answer, so a file that should pass also needs the whole
        // answer to be empty.
        if (*c.problem == '\0') {
            EXPECT_EQ(Lumo::Cache::CheckMp4Structure(path), "");
        }
    }
}

// The real program as a child, its output into a file.
class PlayerChild {
public:
    PlayerChild(const std::vector<std::string>& arguments, const fs::path& output) {
        std::vector<std::string> argv = {LUMO_PLAYER_PATH};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // These pointers refer to the strings in argv, so argv must not change between here and
        // the spawn. The list ends with a null pointer, as posix_spawn requires.
        std::vector<char*> args;
        for (auto& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The log on stderr is dropped, which leaves only the report in the output file.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // A failed spawn is reported through the return value and may leave the pid undefined.
        // Minus one marks that there is no child for the other methods.
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PlayerChild() {
        // Reached with a live child when an assertion ends the test early. It is killed and then
        // waited for, so that neither a running program nor a zombie stays behind.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would own the same pid and kill or wait for it a second time.
    PlayerChild(const PlayerChild&) = delete;
    PlayerChild& operator=(const PlayerChild&) = delete;

    bool Running() {
        int status = 0;
        // With WNOHANG, waitpid returns 0 for as long as the child is alive and does not block.
        return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
    }
    // Sends the signal and waits for the exit code; -1 when it did not exit normally.
    int Signal(int signal) {
        int status = 0;
        if (pid_ <= 0 || ::kill(pid_, signal) != 0 || ::waitpid(pid_, &status, 0) != pid_)
            return -1;
        // The child has been reaped and the system may give its pid to another process, so the
        // destructor must not signal it.
        pid_ = -1;
        // A child killed by the signal itself gives -1. An exit code therefore proves that the
        // program handled the signal and ended on its own.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

TEST_F(CacheCommandTest, CtrlCLeavesOnlyAResumablePartialAndTheNextRunEndsByteIdentical) {
    ContentStore store(storeRoot_);
    store.Put("/videos/I/first.mp4", std::string(40000, '1'));
    std::string second(3 << 20, '\0');
    // The bytes change along the file, so a resume at a wrong offset would show up in the
    // comparison at the end. One repeated letter would hide it.
    for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<char>((i * 7919) >> 5);
    store.Put("/videos/I/second.mp4", second);
    store.Put("/videos/I/third.mp4", std::string(50000, '3'));
    Lumo::Experience tour("Interrupted");
    tour.videoSets = {Lumo::VideoSet("1", store.Url("/videos/I/first.mp4")),
                      Lumo::VideoSet("2", store.Url("/videos/I/second.mp4")),
                      Lumo::VideoSet("3", store.Url("/videos/I/third.mp4"))};
    store.Put("/experiences/Interrupted.lumo", Lumo::IO::Json::Write(tour, Lumo::IO::JsonStyle::Pretty));
    // The child is a process of its own and does not see the fixture's settings, so the same
    // folders are passed to it in a file.
    const std::string settings = dir_.Write("player.toml", "[paths]\npersistentDataPath = \"" + cacheRoot_.string() +
                                                               "\"\nconfigPath = \"" + settings_.configPath + "\"\n");
    // Bodies wait one MiB in: the small files pass, the large one is caught in the middle.
    store.PauseBodyAt(1 << 20);
    const std::string partial = InCache("/videos/I/second.mp4") + ".part";
    {
        PlayerChild child({"--settings", settings, "cache", store.Url("/experiences/Interrupted.lumo")},
                          dir_.Path() / "out.txt");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Ends when the partial has reached 1 MiB, when the child has ended or after 60 seconds.
        // The assertion below tells the first case from the others.
        while (child.Running() && Files::FileLength(partial) < (1 << 20) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Exactly 1 MiB, since the store holds the body back at that point.
        ASSERT_EQ(Files::FileLength(partial), 1 << 20);
        // 130 is the usual code for an end by Ctrl+C: 128 plus 2, the number of SIGINT.
        EXPECT_EQ(child.Signal(SIGINT), 130);
    }
    const std::string out = ReadAll(dir_.Path() / "out.txt");
    EXPECT_NE(out.find("Interrupted: the file in progress stays partial and is resumed by the next run\n"),
              std::string::npos)
        << out;
    // The 2 are the experience and first.mp4. The interrupted file counts neither as done nor as
    // failed.
    EXPECT_NE(out.find("Summary: 2 done, 0 already cached, 0 failed\n"), std::string::npos) << out;

    // What is left: the finished files, and the interrupted one as a partial with its info only.
    std::set<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(cacheRoot_ / "videos"))
        if (entry.is_regular_file()) left.insert(entry.path().filename().string());
    // No trace of third.mp4 shows that the run did not go on to the next file after the interrupt.
    EXPECT_EQ(left, (std::set<std::string>{"first.mp4", "second.mp4.part", "second.mp4.part.info"}));
    EXPECT_FALSE(Files::Exists(InCache("/videos/I/second.mp4")));

    // Without this the rest of the second video would be held back again.
    store.ClearBodyPause();
    ASSERT_EQ(Run(store.Url("/experiences/Interrupted.lumo")), 0) << Output();
    // Done are the experience, fetched again, the resumed second video and the third. The first is
    // already cached.
    EXPECT_TRUE(Said("Summary: 3 done, 1 already cached, 0 failed")) << Output();
    bool resumed = false;
    // Byte positions count from 0, so after 1048576 bytes on disk the first missing one is number
    // 1048576.
    for (const auto& request : store.Requests())
        resumed |= request.path == "/videos/I/second.mp4" && request.range == "bytes=1048576-";
    EXPECT_TRUE(resumed);
    const auto served = HashesBelow(storeRoot_ / "videos");
    // Comparing the complete maps also shows that no partial or info file is left over.
    EXPECT_EQ(HashesBelow(cacheRoot_ / "videos"), served);
}

TEST_F(CacheCommandTest, NginxServesTheTourAndConfirmsAndResumesItsFiles) {
    if (!Lumo::Testing::NginxContentStore::Available())
        GTEST_SKIP() << "nginx is not installed";
    fs::create_directories(storeRoot_);
    Lumo::Testing::NginxContentStore nginx(storeRoot_);
    // Comes after the server is set up, because the tours need its address.
    CopySampleStore(storeRoot_, nginx.Url(""));
    // A partial left by an earlier run is continued with nginx's own range answer.
    const std::string video = ReadAll(storeRoot_ / "videos" / "Sample Tour" / "harbour night.mp4");
    // The command has not run yet, so the folder for the partial has to be made by hand.
    fs::create_directories(cacheRoot_ / "videos" / "Sample Tour");
    // Half of the real bytes, with no info file beside them. The hash further down shows whether
    // the two halves were joined at the right place.
    std::ofstream(cacheRoot_ / "videos" / "Sample Tour" / "harbour night.mp4.part", std::ios::binary)
        << video.substr(0, video.size() / 2);

    ASSERT_EQ(Run(nginx.Url("/experiences/HarbourWalk.lumo")), 0) << Output();
    // The experience and its six media files, with the continued one counted as done.
    EXPECT_TRUE(Said("Summary: 7 done, 0 already cached, 0 failed")) << Output();
    EXPECT_EQ(Hash(ReadAll(cacheRoot_ / "videos" / "Sample Tour" / "harbour night.mp4")), Hash(video));
    ASSERT_EQ(Run(nginx.Url("/experiences/HarbourWalk.lumo")), 0) << Output();
    // As with the test store, only the experience is fetched again, and nginx's answers confirm
    // the six media files.
    EXPECT_TRUE(Said("Summary: 1 done, 6 already cached, 0 failed")) << Output();
    ASSERT_EQ(Run("", true), 0) << Output();
}

}  // namespace
