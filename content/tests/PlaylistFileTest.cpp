// The ".lumopl" file: its exact text, what reading tolerates, and what saving does with the main
// experience, the extension and a file that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/Playlist.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {
namespace {

namespace fs = std::filesystem;
using Log::Level;
using Player::LumoPlayList;

// The URLs are built from the name alone, so the expected file text can be written out in full.
ExperienceSet Entry(const std::string& name, const std::string& displayName, std::int32_t id) {
    ExperienceSet entry;
    entry.name = name;
    entry.displayName = displayName;
    entry.experienceID = id;
    entry.screenshotURL = "http://store/videos/" + name + "/shot.png";
    entry.iconURL = "http://store/videos/" + name + "/icon.png";
    return entry;
}

// The two escaped bytes are the UTF-8 form of an accented e, which puts text outside ASCII through
// saving and reading.
LumoPlayList TwoTours() {
    LumoPlayList playlist("Harbour tours");
    playlist.iconURL = "http://store/playlists/icon.png";
    playlist.experienceSets = {Entry("SampleTour", "Sample Tour", 7), Entry("HarbourWalk", "Caf\xC3\xA9 walk", 8)};
    return playlist;
}

TEST(PlaylistFileTest, SavedFileHoldsTheStoredMembersInOrderAndReadsBackTheSame) {
    TempDir dir;
    LumoPlayList playlist = TwoTours();
    // Naming the second entry keeps saving from filling in the first one, so the file shows a
    // value that was set on purpose.
    playlist.mainExperience = "HarbourWalk";
    playlist.iconPathType = 3;  // the tool's own, never stored
    // The path has no extension; saving adds it, and the file is then found as tours.lumopl.
    ASSERT_TRUE(playlist.SaveLumoPlayList(dir.Str() + "/tours"));

    const std::string text = dir.Read("tours.lumopl");
    // The literal is split around the accented letter because escapes aren't processed inside a
    // raw string. The comparison is exact, so member order, indentation, the version written as 1
    // and the missing final newline all count.
    EXPECT_EQ(text, R"({
    "name": "Harbour tours",
    "playlistToolVersion": 1,
    "mainExperience": "HarbourWalk",
    "iconURL": "http://store/playlists/icon.png",
    "experienceSets": [
        {
            "name": "SampleTour",
            "displayName": "Sample Tour",
            "experienceID": 7,
            "screenshotURL": "http://store/videos/SampleTour/shot.png",
            "iconURL": "http://store/videos/SampleTour/icon.png"
        },
        {
            "name": "HarbourWalk",
            "displayName": "Caf)" "\xC3\xA9" R"( walk",
            "experienceID": 8,
            "screenshotURL": "http://store/videos/HarbourWalk/shot.png",
            "iconURL": "http://store/videos/HarbourWalk/icon.png"
        }
    ]
})");

    // Loading accepts the path with or without the extension and gives the same playlist.
    LumoPlayList read = LumoPlayList::LoadLumoPlayListFromLocalFile(dir.Str() + "/tours");
    EXPECT_EQ(LumoPlayList::LoadLumoPlayListFromLocalFile(dir.Str() + "/tours.lumopl"), read);
    // The file doesn't hold iconPathType, so the playlist read back has the default 0. The
    // original is set to 0 before the two are compared.
    playlist.iconPathType = 0;
    EXPECT_EQ(read, playlist);
    // Saved again unchanged, the file is the same byte for byte.
    ASSERT_TRUE(read.SaveLumoPlayList(dir.Str() + "/again.lumopl"));
    EXPECT_EQ(dir.Read("again.lumopl"), text);
}

TEST(PlaylistFileTest, SavingFillsAnEmptyMainExperienceFromTheFirstEntry) {
    TempDir dir;
    struct Case {
        std::vector<std::string> names;
        std::string mainBefore;
        std::string mainAfter;
    };
    const Case cases[] = {
        {{"a", "b"}, "", "a"},
        {{}, "", ""},
        {{"a", "b"}, "b", "b"},
    };
    for (const Case& c : cases) {
        LumoPlayList playlist;
        for (const auto& name : c.names) playlist.experienceSets.push_back(Entry(name, name, 1));
        playlist.mainExperience = c.mainBefore;
        ASSERT_TRUE(playlist.SaveLumoPlayList(dir.Str() + "/p"));
        // Saving changes the playlist in memory as well as the file: with entries a and b and no
        // main experience, both end up with a. A main experience that is already set stays, and an
        // empty list leaves it empty.
        EXPECT_EQ(playlist.mainExperience, c.mainAfter);
        EXPECT_EQ(LumoPlayList::LoadLumoPlayListFromLocalFile(dir.Str() + "/p").mainExperience, c.mainAfter);
    }
}

// A null counts like a missing member, so iconURL stays empty. Unknown members are skipped at both
// levels, even when their value is a list, and the first entry gets the default name because it
// has none.
TEST(PlaylistFileTest, MissingMembersKeepTheDefaultsAndUnknownOnesAreIgnored) {
    TempDir dir;
    dir.Write("old.lumopl", R"({"experienceSets": [{"displayName": "Only a name"}, {"name": "b", "extra": [1]}],
                                "colour": "blue", "iconURL": null})");
    const LumoPlayList read = LumoPlayList::LoadLumoPlayListFromLocalFile(dir.Str() + "/old");
    EXPECT_EQ(read.name, "lumoplaylist");
    EXPECT_EQ(read.playlistToolVersion, 1.0f);
    EXPECT_EQ(read.mainExperience, "");
    EXPECT_EQ(read.iconURL, "");
    ASSERT_EQ(read.experienceSets.size(), 2u);
    EXPECT_EQ(read.experienceSets[0].name, "experience");
    EXPECT_EQ(read.experienceSets[0].displayName, "Only a name");
    EXPECT_EQ(read.experienceSets[1].name, "b");
    EXPECT_EQ(read.experienceSets[1].experienceID, 0);
}

// The texts are a string that is cut off, a root that isn't an object, an object where the list
// belongs, and an empty file. They raise JsonError, while a file that doesn't exist raises
// IOError, so callers can tell the two apart.
TEST(PlaylistFileTest, DamagedOrMissingFilesRaiseToTheCaller) {
    TempDir dir;
    for (const std::string& text : {std::string("{\"name\": \"cut"), std::string("[1]"),
                                    std::string("{\"experienceSets\": {}}"), std::string("")}) {
        SCOPED_TRACE(text);
        dir.Write("bad.lumopl", text);
        EXPECT_THROW(LumoPlayList::LoadLumoPlayListFromLocalFile(dir.Str() + "/bad"), IO::JsonError);
    }
    EXPECT_THROW(LumoPlayList::LoadLumoPlayListFromLocalFile(dir.Str() + "/none"), IO::IOError);
}

TEST(PlaylistFileTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    TempDir dir;
    LumoPlayList playlist = TwoTours();
    ASSERT_TRUE(playlist.SaveLumoPlayList(dir.Str() + "/tours"));
    const std::string before = dir.Read("tours.lumopl");

    // Capturing starts after the first save, so the messages counted below come from the failed
    // attempts.
    Log::LogCapture log;
    // A folder where the file's folder should be: nothing can be written below it.
    dir.Write("blocked", "a file");
    playlist.name = "changed";
    EXPECT_FALSE(playlist.SaveLumoPlayList(dir.Str() + "/blocked/tours"));
    ASSERT_EQ(log.Messages(Level::Error).size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(log.Messages(Level::Error)[0].rfind("Failed to save:\n", 0), 0u);
    EXPECT_FALSE(log.Contains("Saved:\n" + dir.Str() + "/blocked/tours.lumopl"));

    // A directory in the file's place: the rename fails and nothing else is left behind.
    fs::create_directories(dir.Path() / "taken.lumopl" / "inside");
    EXPECT_FALSE(playlist.SaveLumoPlayList(dir.Str() + "/taken"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "taken.lumopl" / "inside"));

    EXPECT_EQ(dir.Read("tours.lumopl"), before);
    // Directories are listed in no fixed order, hence the sort. Comparing the full list would also
    // reveal a temporary file that a failed save had left behind.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"blocked", "taken.lumopl", "tours.lumopl"}));

    // Clearing drops the errors and leaves just the message of the save that follows, which must
    // succeed at the path used before the failures.
    log.Clear();
    ASSERT_TRUE(playlist.SaveLumoPlayList(dir.Str() + "/tours"));
    EXPECT_EQ(log.Messages(Level::Info), std::vector<std::string>{"Saved:\n" + dir.Str() + "/tours.lumopl"});
}

}  // namespace
}  // namespace Lumo::Testing
