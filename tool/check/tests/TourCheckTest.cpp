/*
 * Tests the tour check without --online: what it reports from the text of tours and playlists
 * alone, and with which exit status. The tests write files into a temporary folder, run the
 * command through Check, which adds the folders local media may lie in, and compare the output
 * with what Report builds from the expected findings. Tests about the options themselves call
 * RunCheck directly, so that no folder is allowed behind their back. The statuses are 0 for no
 * problems, 1 for findings and 2 for files that cannot be read or wrong usage.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/io/FileUrl.h"
#include "platform/io/Json.h"
#include "platform/testing/TempDir.h"
#include "tool/check/Reports.h"
#include "tool/check/tests/TourCheckSupport.h"

namespace Lumo::Testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVideo = "http://store.test/videos/a.mp4";
// Judged by its form alone, since these runs are offline; no server has to answer at this address.
constexpr const char* kPicture = "http://store.test/pictures/a.png";

struct FileCase {
    // The extension decides whether the text is read as a tour or a playlist, and the report's
    // lines begin with this name as given.
    std::string name;
    std::string text;
    std::vector<std::string> lines;  // the report without its summary line
    int status;
};

// Gives each test its own temporary folder, with helpers that place files inside or outside the
// allowed part. The contents are dummy text because an offline run looks at where a file lies and
// does not decode it.
class TourCheckTest : public ::testing::Test {
protected:
    // Local files are allowed below "media" only; "outside" is any other folder.
    std::string Media(const std::string& name) { return temp_.Write("media/" + name, "not played here"); }
    std::string Outside(const std::string& name) { return temp_.Write("outside/" + name, "not played here"); }
    // The cache and packed folders are named below the temporary one too, so that "outside"
    // belongs to none of the three allowed places.
    std::vector<std::string> Folders() {
        return {"--media-folder", temp_.Str() + "/media", "--cache-root", temp_.Str() + "/cache",
                "--streaming-assets", temp_.Str() + "/packed"};
    }
    CheckRun Check(const std::vector<std::string>& files) {
        std::vector<std::string> arguments = Folders();
        arguments.insert(arguments.end(), files.begin(), files.end());
        return RunCheck(arguments);
    }

    TempDir temp_;
};

// Builds the full output expected for a run. No lines and one file give "checked 1 file: no
// problems"; two lines and three files give those lines and then "checked 3 files: 2 problems".
// The files counted are all those named on the command line, unreadable ones included.
std::string Report(const std::vector<std::string>& lines, size_t files) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const std::string counted = std::to_string(files) + (files == 1 ? " file" : " files");
    if (lines.empty())
        return text + "checked " + counted + ": no problems\n";
    // The problem count is the number of entries, so each entry must hold exactly one finding.
    return text + "checked " + counted + ": " + std::to_string(lines.size()) +
           (lines.size() == 1 ? " problem\n" : " problems\n");
}

// Runs the check once for each case and compares the whole output, so an extra finding fails as
// surely as a missing one, and so does a change in their order.
TEST_F(TourCheckTest, GoodAndBrokenFilesGiveTheirFindingsAndExitStatus) {
    const std::string inside = Media("clip one.mp4");
    const std::string outside = Outside("clip.mp4");
    // Stands behind a null in nulls.lumo, so it is entry 1 in the file but entry 0 in the list the
    // reader keeps. Its pin leads to set 5, which does not exist, so the finding shows which of
    // the two numbers is reported.
    VideoSet nullAfter = Set(2, {Pin(21, 0, 5)});
    // Some cases rest on details. In malformed.lumo, 4:23 is the second of the two commas: eight
    // spaces, then the brace at column 9, the 1 at 21 and the commas at 22 and 23. In urls.lumo
    // the port 99999 is above 65535, the highest there is. The last path of local.lumo starts with
    // the allowed folder but leaves it through "..", so comparing prefixes would not be enough. In
    // nulls.lumo the last pin has no gazableType and is still checked as a teleportation pin.
    const FileCase cases[] = {
        {"good.lumo",
         TourText({Set(1, {Pin(11, 0, 2), Pin(12, 1, 0, kPicture), Pin(13, 2, 0, "http://store.test/icon.png")}),
                   Set(2, {Pin(21, 0, 1), Pin(11, 0, 1)})}),
         {},
         0},
        {"malformed.lumo", "{\n    \"name\": \"tour\",\n    \"videoSets\": [\n        {\"videoID\": 1,, }\n    ]\n}\n",
         {"malformed.lumo:4:23: Malformed JSON text: The JSON document has an improper structure: missing or "
          "superfluous commas, braces, missing keys, etc."},
         1},
        {"unclosed.lumo", "{\"name\": \"tour",
         {"unclosed.lumo: Malformed JSON text: A string is opened, but never closed."},
         1},
        {"array.lumo", "[1, 2]", {"array.lumo: JSON root must be an object"}, 1},
        {"wrongtype.lumo", R"({"videoSets": [{"videoID": 1}, {"videoID": "two"}]})",
         {"wrongtype.lumo: videoSets[1].videoID: must be an integer"},
         1},
        {"kinds.lumo", TourText({Set(1, {Pin(11, 3, 1), Pin(12, -1), Pin(13, 1)})}),
         {"kinds.lumo: videoSets[0].gazableModels[0].gazableType: unknown pin kind (3)",
          "kinds.lumo: videoSets[0].gazableModels[1].gazableType: unknown pin kind (-1)"},
         1},
        // Format 4.0 numbered kind and look together: 3 and 4 are teleportation pins, 5 is nothing.
        // A pin already at a later version is read in the current numbering.
        {"format40.lumo",
         TourText({Set(1, {Pin(11, 3, 2, {}, 4.0f), Pin(12, 4, 9, {}, 4.0f), Pin(13, 5, 0, {}, 4.0f),
                           Pin(14, 3, 2, {}, 4.1f)}),
                   Set(2, {Pin(21, 4, 1, {}, 1.0f)})},
                  4.0f),
         {"format40.lumo: videoSets[0].gazableModels[1].transitionToID: names no set (9)",
          "format40.lumo: videoSets[0].gazableModels[2].gazableType: unknown pin kind (5) in the numbering of "
          "format 4.0",
          "format40.lumo: videoSets[0].gazableModels[3].gazableType: unknown pin kind (3)"},
         1},
        // Only teleportation pins lead to sets; an info pin's target is left alone.
        {"targets.lumo", TourText({Set(1, {Pin(11, 0, 7), Pin(12, 1, 7, kPicture)}), Set(2, {Pin(21, 0, 0)})}),
         {"targets.lumo: videoSets[0].gazableModels[0].transitionToID: names no set (7)",
          "targets.lumo: videoSets[1].gazableModels[0].transitionToID: names no set (0)"},
         1},
        // Pin ids are unique within a set; the same id in two sets is fine.
        {"duplicates.lumo",
         TourText({Set(1, {Pin(5, 0, 1), Pin(6, 0, 1), Pin(5, 0, 1)}), Set(2, {Pin(5, 0, 1)}), Set(1, {})}),
         {"duplicates.lumo: videoSets[2].videoID: duplicate id (1), also held by videoSets[0]",
          "duplicates.lumo: videoSets[0].gazableModels[2].pinID: duplicate id (5), also held by "
          "videoSets[0].gazableModels[0]"},
         1},
        {"urls.lumo",
         TourText({Set(1, {Pin(11, 1, 0, "https://store.test:99999/p.png"), Pin(12, 2, 0, "HTTP://")},
                       "http://exa mple.test/a.mp4"),
                   Set(2, {}, "http://store.test/a.mp4?token=secret")}),
         {"urls.lumo: videoSets[0].onlineVideoURL: not a well-formed URL: http://exa mple.test/a.mp4",
          "urls.lumo: videoSets[0].gazableModels[0].customUrl: not a well-formed URL: https://store.test:99999/p.png",
          "urls.lumo: videoSets[0].gazableModels[1].customUrl: not a well-formed URL: HTTP://"},
         1},
        {"local.lumo",
         TourText({Set(1, {}, IO::PathToFileUrl(inside)), Set(2, {}, inside), Set(3, {}, outside),
                   Set(4, {}, "ftp://store.test/a.mp4"), Set(5, {}, temp_.Str() + "/media/../outside/clip.mp4")}),
         {"local.lumo: videoSets[2].onlineVideoURL: Video location refused: it lies outside the cache and the packed "
          "content: " + outside,
          "local.lumo: videoSets[3].onlineVideoURL: Video location refused: unsupported protocol: "
          "ftp://store.test/a.mp4",
          "local.lumo: videoSets[4].onlineVideoURL: Video location refused: it lies outside the cache and the packed "
          "content: " + temp_.Str() + "/media/../outside/clip.mp4"},
         1},
        // The reader leaves nulls out of lists; the findings still name the places in the file.
        {"nulls.lumo",
         "{\"videoSets\": [null, " + IO::Json::Write(nullAfter, IO::JsonStyle::Compact) +
             ", {\"videoID\": 3, \"gazableModels\": [null, null, {\"pinID\": 31, \"transitionToID\": 8}]}]}",
         {"nulls.lumo: videoSets[0]: is null; the player leaves the entry out",
          "nulls.lumo: videoSets[2].gazableModels[0]: is null; the player leaves the entry out",
          "nulls.lumo: videoSets[2].gazableModels[1]: is null; the player leaves the entry out",
          "nulls.lumo: videoSets[1].gazableModels[0].transitionToID: names no set (5)",
          "nulls.lumo: videoSets[2].gazableModels[2].transitionToID: names no set (8)"},
         1},
        {"good.lumopl", PlaylistText({Entry("a", 1, kPicture), Entry("b", 2)}, kPicture), {}, 0},
        {"broken.lumopl", PlaylistText({Entry("a", 1), Entry("b", 2, "http://"), Entry("c", 1)}, outside),
         {"broken.lumopl: experienceSets[2].experienceID: duplicate id (1), also held by experienceSets[0]",
          "broken.lumopl: iconURL: Video location refused: it lies outside the cache and the packed content: " +
              outside,
          "broken.lumopl: experienceSets[1].iconURL: not a well-formed URL: http://"},
         1},
        {"missing.lumo", {}, {"missing.lumo: cannot be read: no such file"}, 2},
        {"notes.txt", "{}", {"notes.txt: not an experience (.lumo) or playlist (.lumopl) file"}, 2},
    };
    // Files named as an author would name them, from the folder they lie in.
    fs::create_directories(temp_.Path() / "tours");
    // The current folder belongs to the whole process, so it is remembered here and put back after
    // the loop. The checks in the loop are EXPECTs, which do not return early, so a mismatch
    // cannot leave later tests in this folder.
    const fs::path before = fs::current_path();
    fs::current_path(temp_.Path() / "tours");
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Left unwritten so that the name leads to no file; the empty text in that case is never
        // used.
        if (c.name != "missing.lumo")
            temp_.Write("tours/" + c.name, c.text);
        // The name is passed without a folder, which is why the expected lines start with the bare
        // file name.
        const CheckRun run = Check({c.name});
        EXPECT_EQ(run.out, Report(c.lines, 1));
        EXPECT_EQ(run.status, c.status);
    }
    fs::current_path(before);
}

// Mixes files of different outcome in one run. Findings must follow the order of the files, and
// the exit status must be the highest that any of them gives.
TEST_F(TourCheckTest, SeveralFilesAreReportedTogetherAndTheWorstStatusWins) {
    const std::string good = temp_.Write("good.lumo", TourText({Set(1, {Pin(11, 0, 1)})}));
    const std::string broken = temp_.Write("broken.lumo", TourText({Set(1, {Pin(11, 0, 4)})}));
    // Never written, so reading it fails.
    const std::string missing = temp_.Str() + "/missing.lumopl";

    EXPECT_EQ(Check({good}).status, 0);
    const CheckRun problems = Check({good, broken});
    EXPECT_EQ(problems.status, 1);
    EXPECT_EQ(problems.out, Report({broken + ": videoSets[0].gazableModels[0].transitionToID: names no set (4)"}, 2));
    // The unreadable file stands in the middle: the good one after it must still be counted and
    // must not lower the status from 2.
    const CheckRun unreadable = Check({broken, missing, good});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out, Report({broken + ": videoSets[0].gazableModels[0].transitionToID: names no set (4)",
                                      missing + ": cannot be read: no such file"},
                                     3));
}

// Reads the --json output back into the report type and checks it there, then writes it out again
// to compare the text itself.
TEST_F(TourCheckTest, TheJsonReportHoldsTheSameFindingsThroughTheOneMapping) {
    const std::string broken = temp_.Write("broken.lumo", "{\n  \"name\": 1\n  \"videoSets\": []\n}");
    const std::string target = temp_.Write("target.lumo", TourText({Set(1, {Pin(11, 0, 4)})}));
    const CheckRun run = Check({"--json", broken, target});
    EXPECT_EQ(run.status, 1);
    const auto report = IO::Json::Parse<Tool::TourCheckReport>(run.out);
    EXPECT_EQ(report.files, (std::vector<std::string>{broken, target}));
    EXPECT_EQ(report.exitStatus, 1);
    // A finding about the text has a line and column but no place in the tour; one about the
    // content names its place and leaves both numbers at 0.
    const std::vector<Tool::Finding> expected{
        {broken, "", "malformed-json",
         "Malformed JSON text: The JSON document has an improper structure: missing or superfluous commas, braces, "
         "missing keys, etc.",
         3, 3},
        {target, "videoSets[0].gazableModels[0].transitionToID", "unknown-target", "names no set (4)", 0, 0},
    };
    EXPECT_EQ(report.findings, expected);
    // Writing the parsed report again must give the same bytes, so a field printed but unknown to
    // the type, or another layout, would fail here. The line break is added by the command after
    // the JSON.
    EXPECT_EQ(run.out, IO::Json::Write(report, IO::JsonStyle::Pretty) + "\n");
}

// The same tour, with a video in "outside", is refused or accepted depending on the options alone.
// The last run gives no folder and must be refused again: the runs share one process, so a folder
// still allowed from an earlier run would let it pass.
TEST_F(TourCheckTest, TheAllowedFoldersComeFromTheOptionsAndArePutBackAfterTheRun) {
    const std::string clip = Outside("clip.mp4");
    const std::string tour = temp_.Write("tour.lumo", TourText({Set(1, {}, clip)}));
    // Check allows its three usual folders, and "outside" is none of them.
    EXPECT_EQ(Check({tour}).status, 1);
    // In this run and the next two, a single option names the folder, so each must be enough
    // without the others.
    EXPECT_EQ(RunCheck({"--media-folder", temp_.Str() + "/outside", tour}).status, 0);
    EXPECT_EQ(RunCheck({"--cache-root", temp_.Str() + "/outside", tour}).status, 0);
    EXPECT_EQ(RunCheck({"--streaming-assets", temp_.Str() + "/outside", tour}).status, 0);
    // Nothing of the earlier runs stays allowed.
    EXPECT_EQ(RunCheck({tour}).status, 1);
}

// Naming no file at all counts as wrong usage, as an unknown option does; asking for help does
// not.
TEST_F(TourCheckTest, UsageErrorsExitWithTwoAndHelpWithZero) {
    EXPECT_EQ(RunCheck({}).status, 2);
    EXPECT_EQ(RunCheck({"--no-such-option", "a.lumo"}).status, 2);
    const CheckRun help = RunCheck({"--help"});
    EXPECT_EQ(help.status, 0);
    // The help has to arrive on the normal output, not the error stream, and must mention the
    // option for online checks.
    EXPECT_NE(help.out.find("--online"), std::string::npos);
}

// Checks the shipped files where they lie and unchanged. The run is offline, so the store they
// name does not have to be running, and giving the sample folder as the cache root allows local
// media below it.
TEST(TourCheckSampleTest, TheShippedToursAndPlaylistPass) {
    const std::string store = LUMO_SAMPLE_STORE;
    const CheckRun run = RunCheck({"--cache-root", store, store + "/experiences/SampleTour.lumo",
                                   store + "/experiences/HarbourWalk.lumo", store + "/playlists/SampleTours.lumopl"});
    EXPECT_EQ(run.out, "checked 3 files: no problems\n");
    EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace Lumo::Testing
