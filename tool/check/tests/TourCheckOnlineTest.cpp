/*
 * Tests the tour check's --online runs against a content store that the tests fill with good and
 * broken pictures, sounds and videos. Videos() makes the clips, the fixture puts them into its
 * store together with some of the sample media, and the tests write tours that name those files,
 * run the command and compare its report. Where a finding should carry the player's own words, the
 * expected text is taken from the same media check run on the file on disk, so a change of wording
 * there needs no change here. Faults and pauses are set on the store before the run they are meant
 * for.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "delivery/CachedFileCheck.h"
#include "platform/backends/mpv/tests/MpvTestMedia.h"
#include "platform/io/FileUrl.h"
#include "platform/io/Files.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/TempDir.h"
#include "tool/check/tests/TourCheckSupport.h"

namespace Lumo::Testing {
namespace {

namespace fs = std::filesystem;

// Ends in a slash because SampleBytes appends the bare file name to it.
const std::string kSampleMedia = std::string(LUMO_SAMPLE_STORE) + "/videos/Sample Tour/";

std::string SampleBytes(const std::string& name) {
    return IO::Files::ReadAllText(kSampleMedia + name);
}

// Where the top-level box of that type begins in an MP4 file's bytes; npos when it has none.
size_t BoxAt(const std::string& bytes, const char* type) {
    // A box header is four bytes of size and four of type, so a tail shorter than eight bytes ends
    // the walk.
    for (size_t at = 0; at + 8 <= bytes.size();) {
        // The cast through unsigned char matters: where char is signed, a byte of 0x80 or more
        // would widen with its upper bits set and spoil the sum below.
        const auto byte = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
        // The size is stored with its highest byte first and counts the header too: the bytes 00
        // 00 00 20 mean 32, so a box at 0 is followed by one at 32.
        const std::uint32_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        // The type is compared before the size is judged, so a box of the wanted type is found
        // whatever its size field holds.
        if (bytes.compare(at + 4, 4, type) == 0)
            return at;
        // A size below eight does not even cover the header. Zero would keep the walk on the same
        // box for ever, so the search gives up here.
        if (size < 8)
            return std::string::npos;
        // Contents are skipped unread, which is why boxes nested inside others are not found. A
        // size reaching past the end of the bytes ends the loop.
        at += size;
    }
    return std::string::npos;
}

// Videos made with ffmpeg, once for the whole program.
struct MadeVideos {
    std::string clip;    // H.264, 256x128, 4 s, its index in front of the pictures
    std::string webm;    // VP8 in WebM, 1 s
    std::string zeroed;  // the clip with the payload of its "mdat" zeroed: every box whole, no picture decodes
    size_t mdat = 0;     // where the clip's "mdat" box begins
};

// Gives the same videos to every caller: the lambda runs on the first call and its result is kept
// in the static, a failed attempt included, so ffmpeg is not tried again. A failure shows as an
// empty clip, which the fixture's SetUp turns into a failed test.
const MadeVideos& Videos() {
    static const MadeVideos made = [] {
        MadeVideos videos;
        // The finished videos are read into strings below, so nothing that is returned depends on
        // this folder.
        TempDir dir;
        const std::string clip = dir.Str() + "/clip.mp4", webm = dir.Str() + "/clip.webm";
        // The second program is not started when the first video fails. Either failure returns
        // before any member is filled.
        if (!Mpv::Testing::MakeTestVideo(clip, 256, 128, 30, 4.0) ||
            !Mpv::Testing::RunProgram({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                       "testsrc=size=256x128:rate=30", "-t", "1", "-c:v", "libvpx", "-b:v", "200k",
                                       webm}))
            return videos;
        videos.clip = IO::Files::ReadAllText(clip);
        videos.webm = IO::Files::ReadAllText(webm);
        videos.mdat = BoxAt(videos.clip, "mdat");
        // Without this return, npos + 8 would wrap round to 7 and the zeroing below would start
        // inside the first box header. The blank result also drops the clip already read, so that
        // SetUp sees the failure.
        if (videos.mdat == std::string::npos)
            return MadeVideos{};
        videos.zeroed = videos.clip;
        // Zeroing starts after the eight header bytes and runs to the end of the file; with "mdat"
        // at 3000 in a file of 10000 bytes, the 6992 bytes from 3008 on are cleared. The index
        // survives because it lies in front of the pictures.
        std::memset(videos.zeroed.data() + videos.mdat + 8, 0, videos.zeroed.size() - videos.mdat - 8);
        return videos;
    }();
    return made;
}

// A content store holding good media of every kind the player decodes and broken copies of them.
class TourCheckOnlineTest : public ::testing::Test {
protected:
    // Fills the store before SetUp runs. When the videos could not be made, empty files are stored
    // here, and SetUp then stops the test before its body can use them.
    TourCheckOnlineTest() : store_(temp_.Path() / "store") {
        const MadeVideos& made = Videos();
        store_.Put("/media/clip.mp4", made.clip);
        store_.Put("/media/zeroed.mp4", made.zeroed);
        store_.Put("/media/good.webm", made.webm);
        const std::string video = SampleBytes("harbour.mp4");
        store_.Put("/media/good.mp4", video);
        // The first half of a good file: its opening is intact, but the content its boxes announce
        // is missing.
        store_.Put("/media/cut.mp4", video.substr(0, video.size() / 2));
        store_.Put("/media/good.png", SampleBytes("harbour.png"));
        // The PNG signature is right, so a check of the first bytes alone would let this file
        // through.
        store_.Put("/media/bad.png", "\x89PNG\r\n\x1a\n but nothing after the signature");
        store_.Put("/media/good.ogg", SampleBytes("market bells.ogg"));
        store_.Put("/media/bad.ogg", "OggS and then no stream");
        // The signature is a literal of its own because a hex escape takes in every hex digit
        // after it: written together, \xA3 would swallow the "a" of "and".
        store_.Put("/media/signature.webm", std::string("\x1A\x45\xDF\xA3", 4) + "and no stream after it");
        store_.Put("/media/bad.webm", "RIFF, not Matroska");
    }

    // Writes a tour of two sets with five bad references among good ones: cut.mp4 and bad.webm as
    // alternative videos, and bad.png, bad.ogg and missing.png on pins. missing.png is the one
    // name here that the constructor never stores.
    std::string Tour() {
        VideoSet first = Set(1, {Pin(11, 0, 2), Pin(12, 1, 0, At("good.png")), Pin(13, 1, 0, At("bad.png"))},
                             At("good.mp4"));
        first.onlineAltVideoURL = At("cut.mp4");
        first.onlineAccompanimentURL = At("good.ogg");
        VideoSet second = Set(2, {Pin(21, 1, 0, At("bad.ogg")), Pin(22, 2, 0, At("missing.png"))}, At("good.webm"));
        second.onlineAltVideoURL = At("bad.webm");
        return temp_.Write("tour.lumo", TourText({first, second}));
    }
    std::string At(const std::string& name) const { return store_.Url("/media/" + name); }
    // A fatal failure in SetUp keeps googletest from running the test body, so the tests may take
    // the made videos as given.
    void SetUp() override { ASSERT_FALSE(Videos().clip.empty()) << "ffmpeg could not make the test videos"; }

    // Must stay declared before store_: members are built in the order of declaration, and the
    // store's folder is named from this one.
    TempDir temp_;
    ContentStore store_;
};

// What the player's own decoders say of the store's copy of a file, named by its URL.
std::string LocalVerdict(const ContentStore& store, const std::string& name) {
    // The check is run on the file where the store keeps it and names it by path, while a report
    // on a remote file names the URL. Swapping the first occurrence makes the two comparable. A
    // file that passes gives an empty string, which is returned unchanged.
    const std::string path = (store.Root() / "media" / name).string();
    std::string verdict = Cache::CheckMediaFile(path);
    if (const size_t at = verdict.find(path); at != std::string::npos)
        verdict.replace(at, path.size(), store.Url("/media/" + name));
    return verdict;
}

// Compares the whole report, order included: findings on the sets' videos come first, then those
// on the pins. The good files of Tour() must add no line, and the requests logged by the store
// show how the videos were read.
TEST_F(TourCheckOnlineTest, UnreachableAndUndecodableMediaAreFoundWithoutFetchingTheVideos) {
    const std::string tour = Tour();
    // A temporary folder of the test's own, so other runs' copies do not count.
    const std::string tmp = temp_.Str() + "/tmp";
    fs::create_directories(tmp);
    const char* before = std::getenv("TMPDIR");
    // Copied at once, because the setenv below may invalidate the text that getenv pointed to.
    const std::string kept = before ? before : "";
    // RunCheck works inside this process, so it sees the variable set here. It is put back
    // straight after the run, before anything is checked.
    setenv("TMPDIR", tmp.c_str(), 1);
    const CheckRun run = RunCheck({"--online", tour});
    // A variable that was not set before is removed again, since an empty TMPDIR is not the same
    // as none.
    if (before)
        setenv("TMPDIR", kept.c_str(), 1);
    else
        unsetenv("TMPDIR");
    const std::vector<std::string> lines{
        "videoSets[0].onlineAltVideoURL: " + LocalVerdict(store_, "cut.mp4"),
        "videoSets[1].onlineAltVideoURL: does not decode: not a Matroska or WebM file",
        "videoSets[0].gazableModels[2].customUrl: " + LocalVerdict(store_, "bad.png"),
        "videoSets[1].gazableModels[0].customUrl: " + LocalVerdict(store_, "bad.ogg"),
        "videoSets[1].gazableModels[1].customUrl: unreachable: HTTP/1.1 404 Not Found",
    };
    std::string expected;
    for (const std::string& line : lines) expected += tour + ": " + line + "\n";
    EXPECT_EQ(run.out, expected + "checked 1 file: 5 problems\n");
    EXPECT_EQ(run.status, 1);
    // The expected report takes its words from LocalVerdict itself, so an empty or changed verdict
    // could match unnoticed. This line pins what the cut file is reported for.
    EXPECT_NE(LocalVerdict(store_, "cut.mp4").find("truncated"), std::string::npos);
    // Videos are read by ranges only: the box headers each by one of its own, then from the
    // start as far as the decoder needs for the first picture.
    for (const auto& request : store_.Requests()) {
        if (request.path.ends_with(".mp4") || request.path.ends_with(".webm")) {
            SCOPED_TRACE(request.path);
            EXPECT_FALSE(request.range.empty());
        }
    }
    // The probe made its copies there and left nothing behind.
    EXPECT_TRUE(fs::is_empty(tmp));
}

// The lines of a report after the file name, without the summary line.
std::vector<std::string> FindingLines(const std::string& out, const std::string& file) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = out.substr(at, end - at);
        if (line.starts_with(file + ": "))
            lines.push_back(line.substr(file.size() + 2));
    }
    return lines;
}

// Checks one tour of five videos in three ways: read by ranges, fetched whole and opened from
// disk. In each, just the second and fourth videos, zeroed.mp4 and signature.webm, may be
// reported, with the same verdict whichever way was used.
TEST_F(TourCheckOnlineTest, VideosWhosePicturesDoNotDecodeAreFoundThoughTheirContainerIsWhole) {
    // The container check alone passes them all.
    for (const std::string name : {"zeroed.mp4", "signature.webm", "clip.mp4", "good.webm"})
        EXPECT_EQ(LocalVerdict(store_, name), "") << name;
    const std::string media = (store_.Root() / "media").string();
    // One way for the videos to reach the decoder: what the store does with requests, and whether
    // the tour names paths on disk in place of URLs.
    struct Way {
        const char* name;
        ContentStore::Fault fault;
        bool local;
    };
    // Lives outside the loop so that the first way's verdicts can be held against those of the
    // later ones.
    std::vector<std::string> firstFindings;
    for (const Way way : {Way{"by ranges", ContentStore::Fault::None, false},
                          Way{"fetched whole", ContentStore::Fault::IgnoreRange, false},
                          Way{"local", ContentStore::Fault::None, true}}) {
        SCOPED_TRACE(way.name);
        // Set in every pass, so the local pass also clears the fault left by the one before it.
        store_.SetFault(way.fault);
        const auto at = [&](const std::string& name) { return way.local ? media + "/" + name : At(name); };
        const std::string tour = temp_.Write(std::string(way.name) + ".lumo",
                                             TourText({Set(1, {}, at("clip.mp4")), Set(2, {}, at("zeroed.mp4")),
                                                       Set(3, {}, at("good.webm")), Set(4, {}, at("signature.webm")),
                                                       Set(5, {}, at("good.mp4"))}));
        const CheckRun run = RunCheck({"--online", "--media-folder", media, tour});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("checked 1 file: 2 problems\n"), std::string::npos) << run.out;
        const std::vector<std::string> findings = FindingLines(run.out, tour);
        // Fatal, because the two entries are indexed directly below.
        ASSERT_EQ(findings.size(), 2u) << run.out;
        EXPECT_TRUE(findings[0].starts_with("videoSets[1].onlineVideoURL: does not decode: ")) << findings[0];
        EXPECT_TRUE(findings[1].starts_with("videoSets[3].onlineVideoURL: does not decode: ")) << findings[1];
        // libmpv's reason follows, naming neither a temporary copy nor the store.
        for (const std::string& finding : findings) {
            // Both prefixes have the same length, as their set numbers are single digits, so one
            // serves for the two. More than four characters must follow it, so an empty reason
            // fails.
            EXPECT_GT(finding.size(), std::string("videoSets[1].onlineVideoURL: does not decode: ").size() + 4);
            EXPECT_EQ(finding.find("lumo-tourcheck"), std::string::npos) << finding;
        }
        // However the file is reached, the decoder's verdict is the same; the line of libmpv's
        // log given with it in brackets may differ with how the bytes came.
        std::vector<std::string> verdicts;
        // Cuts at the first " (", so "does not decode: reason (log line)" is compared as "does not
        // decode: reason". Without a bracket find gives npos and the whole finding is kept.
        for (const std::string& finding : findings) verdicts.push_back(finding.substr(0, finding.find(" (")));
        if (firstFindings.empty())
            firstFindings = verdicts;
        else
            EXPECT_EQ(verdicts, firstFindings);
    }
}

// Halts the store partway through the same clip at two places: past what the first picture needs,
// where the video must pass, and before any picture, where the time limit must end the wait.
TEST_F(TourCheckOnlineTest, AVideoIsJudgedByItsStartAndOneThatStallsRunsOutOfTime) {
    const MadeVideos& made = Videos();
    const std::string tour = temp_.Write("stall.lumo", TourText({Set(1, {}, At("clip.mp4"))}));
    struct Case {
        const char* name;
        std::uint64_t pauseAt;  // the store sends no byte from here on
        std::vector<std::string> options;
        std::string out;
    };
    // The first case runs with the default time limit. In the second, mdat + 16 lets through the
    // eight header bytes of "mdat" and eight bytes of its payload, so the layout can be read but
    // no picture can; half a second keeps that wait short.
    const Case cases[] = {
        // The second half of the file is never needed for the verdict.
        {"half the file", made.clip.size() / 2, {}, "checked 1 file: no problems\n"},
        // The box headers all come, the pictures never do.
        {"only the boxes",
         made.mdat + 16,
         {"--decode-seconds", "0.5"},
         tour + ": videoSets[0].onlineVideoURL: does not decode: no first frame within 0.5 s\n"
                "checked 1 file: 1 problem\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_.PauseBodyAt(c.pauseAt);
        std::vector<std::string> arguments{"--online"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(tour);
        const CheckRun run = RunCheck(arguments);
        EXPECT_EQ(run.out, c.out) << run.err;
        // Reached even after a mismatch, since EXPECT_EQ does not leave the loop, so no pause
        // outlasts its case.
        store_.ClearBodyPause();
    }
}

// Two sets share one video and one picture. The offline run comes first because the store's
// request list must still be empty after it.
TEST_F(TourCheckOnlineTest, AFileNamedTwiceIsProbedOnceAndNothingIsAskedOffline) {
    const std::string tour = temp_.Write(
        "twice.lumo", TourText({Set(1, {Pin(11, 1, 0, At("good.png"))}, At("good.mp4")),
                                Set(2, {Pin(21, 1, 0, At("good.png"))}, At("good.mp4"))}));
    EXPECT_EQ(RunCheck({tour}).status, 0);
    EXPECT_TRUE(store_.Requests().empty());
    EXPECT_EQ(RunCheck({"--online", tour}).status, 0);
    // The first byte, then the whole picture.
    EXPECT_EQ(store_.RequestCount("/media/good.png"), 2u);
}

// With ranges ignored, the good video and sound must still pass and the cut video must get the
// verdict of the file on disk. LocalVerdict puts the store's URL into that text, so a report
// naming some other copy would not match.
TEST_F(TourCheckOnlineTest, AServerThatIgnoresRangesGetsItsVideosFetchedWhole) {
    store_.SetFault(ContentStore::Fault::IgnoreRange);
    const std::string tour = temp_.Write(
        "ranges.lumo", TourText({Set(1, {Pin(11, 1, 0, At("good.ogg"))}, At("good.mp4")), Set(2, {}, At("cut.mp4"))}));
    const CheckRun run = RunCheck({"--online", tour});
    EXPECT_EQ(run.out, tour + ": videoSets[1].onlineVideoURL: " + LocalVerdict(store_, "cut.mp4") + "\n" +
                           "checked 1 file: 1 problem\n");
    EXPECT_EQ(run.status, 1);
}

// Takes one tour with a video and a picture through three states of the store: server errors,
// redirects and no server at all. Both files must be reported each time, hence 2 problems
// throughout.
TEST_F(TourCheckOnlineTest, AStoreThatFailsOrIsGoneMakesEveryFileUnreachable) {
    const std::string tour = temp_.Write("gone.lumo", TourText({Set(1, {Pin(11, 1, 0, At("good.png"))}, At("good.mp4"))}));
    store_.SetFault(ContentStore::Fault::ServerError);
    const CheckRun failing = RunCheck({"--online", tour});
    EXPECT_EQ(failing.out, tour + ": videoSets[0].onlineVideoURL: unreachable: HTTP/1.1 500 Internal Server Error\n" +
                               tour + ": videoSets[0].gazableModels[0].customUrl: unreachable: HTTP/1.1 500 Internal "
                                      "Server Error\nchecked 1 file: 2 problems\n");
    EXPECT_EQ(failing.status, 1);

    // Replaces the earlier fault. A redirect is reported by its own 302 status, not by what lies
    // behind it.
    store_.SetFault(ContentStore::Fault::Redirect);
    EXPECT_EQ(RunCheck({"--online", tour}).out,
              tour + ": videoSets[0].onlineVideoURL: unreachable: HTTP/1.1 302 Found\n" + tour +
                  ": videoSets[0].gazableModels[0].customUrl: unreachable: HTTP/1.1 302 Found\n"
                  "checked 1 file: 2 problems\n");

    // Comes last, as the store answers nothing after this. The reason given for a failed
    // connection is left open below; just the start of the line and the count are checked.
    store_.Stop();
    const CheckRun gone = RunCheck({"--online", tour});
    EXPECT_EQ(gone.status, 1);
    EXPECT_NE(gone.out.find(tour + ": videoSets[0].onlineVideoURL: unreachable: "), std::string::npos) << gone.out;
    EXPECT_NE(gone.out.find("checked 1 file: 2 problems\n"), std::string::npos) << gone.out;
}

// Mixes plain paths and file URLs, which must be treated alike. The verdicts come straight from
// CheckMediaFile, without LocalVerdict, because a finding on a local file keeps its path.
TEST_F(TourCheckOnlineTest, LocalFilesAreProbedWhereTheyLie) {
    const std::string media = (store_.Root() / "media").string();
    const std::string tour = temp_.Write(
        "local.lumo", TourText({Set(1, {Pin(11, 1, 0, IO::PathToFileUrl(media + "/bad.png"))}, media + "/good.mp4"),
                                Set(2, {}, IO::PathToFileUrl(media + "/cut.mp4")), Set(3, {}, media + "/gone.mp4")}));
    const CheckRun run = RunCheck({"--online", "--media-folder", media, tour});
    EXPECT_EQ(run.out, tour + ": videoSets[1].onlineVideoURL: " + Cache::CheckMediaFile(media + "/cut.mp4") + "\n" +
                           tour + ": videoSets[2].onlineVideoURL: unreachable: no such file\n" + tour +
                           ": videoSets[0].gazableModels[0].customUrl: " + Cache::CheckMediaFile(media + "/bad.png") +
                           "\nchecked 1 file: 3 problems\n");
}

// Needs none of the fixture's made videos, so it stands outside the fixture and serves the sample
// folder as it is.
TEST(TourCheckOnlineSampleTest, TheShippedToursPassAgainstAStoreServingTheSampleMedia) {
    ContentStore store(LUMO_SAMPLE_STORE);
    TempDir temp;
    std::vector<std::string> arguments{"--online"};
    for (const std::string name : {"experiences/SampleTour.lumo", "experiences/HarbourWalk.lumo",
                                   "playlists/SampleTours.lumopl"}) {
        // The address is changed in this text, which is then written to the temporary folder; the
        // shipped files stay as they are.
        std::string text = IO::Files::ReadAllText(std::string(LUMO_SAMPLE_STORE) + "/" + name);
        // The sample names its store at localhost:8080; this one listens elsewhere.
        for (size_t at = text.find("http://localhost:8080"); at != std::string::npos;
             at = text.find("http://localhost:8080", at))
            text.replace(at, std::string("http://localhost:8080").size(), store.Url(""));
        arguments.push_back(temp.Write(name, text));
    }
    const CheckRun run = RunCheck(arguments);
    EXPECT_EQ(run.out, "checked 3 files: no problems\n");
    EXPECT_EQ(run.status, 0);
    // Guards against an empty success: if the tours' media were never asked for, the report could
    // be free of problems too.
    EXPECT_GT(store.Requests().size(), 10u);
}

}  // namespace
}  // namespace Lumo::Testing
