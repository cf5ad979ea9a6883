/*
 * Checks how a path from a tool is joined to a base folder, how a per-user path becomes the
 * all-users form, and how files are read through such paths. The first two tests compare text and
 * need no files, so their roots are invented; the last one redirects the persistent data path to a
 * temporary directory.
 */
#include "delivery/ReadFileFromRelativePath.h"

#include <gtest/gtest.h>

#include "platform/io/Application.h"
#include "platform/testing/TempDir.h"

namespace {

using Lumo::Cache::PathIsRelativeTo;
using Lumo::Cache::ReadFileFromRelativePath;
using Lumo::IO::Application;

class CacheRecordsRelativePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three roots differ, so a path resolved against the wrong one shows up in the result.
        Application::SetPersistentDataPath("/home/ann/.local/share/lumo");
        Application::SetStreamingAssetsPath("/opt/lumo/StreamingAssets");
        Application::SetDataPath("/opt/lumo");
    }
    void TearDown() override { Application::Reset(); }
};

TEST_F(CacheRecordsRelativePathTest, ToolPathsResolveAgainstTheirBase) {
    struct Case {
        const char* path;
        PathIsRelativeTo base;
        const char* resolved;
    };
    // Leading backslashes are dropped and one slash joins the rest, while inner backslashes stay.
    // A path starting with '/' ignores the base, and an empty one gives the base without a
    // trailing slash. Absolute and unknown base values return the text untouched, leading
    // backslash included.
    const Case cases[] = {
        {"\\Data\\x.mp4", PathIsRelativeTo::StreamingAssets, "/opt/lumo/StreamingAssets/Data\\x.mp4"},
        {"\\\\videos/a.mp4", PathIsRelativeTo::UserLocalLow, "/home/ann/.local/share/lumo/videos/a.mp4"},
        {"settings/t.txt", PathIsRelativeTo::AllUsersWindows, "/home/ann/.local/share/lumo/settings/t.txt"},
        {"Resources/a.png", PathIsRelativeTo::AppData, "/opt/lumo/Resources/a.png"},
        {"Scenes/x.txt", PathIsRelativeTo::Assets, "/opt/lumo/Scenes/x.txt"},
        {"/etc/timer.txt", PathIsRelativeTo::StreamingAssets, "/etc/timer.txt"},
        {"", PathIsRelativeTo::AppData, "/opt/lumo"},
        {"C:\\tours\\a.mp4", PathIsRelativeTo::Absolute, "C:\\tours\\a.mp4"},
        {"\\kept\\as is", static_cast<PathIsRelativeTo>(42), "\\kept\\as is"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadFileFromRelativePath::GetFinalPathFromRelative(c.path, c.base), c.resolved) << c.path;
    }
}

TEST_F(CacheRecordsRelativePathTest, TheAllUsersFormReplacesTheUserAndDropsAppDataAndLocalLow) {
    struct Case {
        const char* perUser;
        const char* allUsers;
    };
    // The folder after Users becomes "All Users", and one AppData and one LocalLow are removed:
    // "/srv/AppData/more/AppData/LocalLow/LocalLow" keeps its second AppData and one LocalLow.
    // With nothing after Users there is no user to replace.
    const Case cases[] = {
        {"C:\\Users\\Bob\\AppData\\LocalLow\\Maker\\Lumo", "C:/Users/All Users/Maker/Lumo"},
        {"C:/Users/Bob/AppData/LocalLow/Maker/Lumo", "C:/Users/All Users/Maker/Lumo"},
        {"/Users/bob/AppData/LocalLow/x", "/Users/All Users/x"},
        {"/home/bob/.local/share/lumo", "/home/bob/.local/share/lumo"},
        {"/srv/AppData/more/AppData/LocalLow/LocalLow", "/srv/more/AppData/LocalLow"},
        {"/data/Users", "/data/Users"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadFileFromRelativePath::AllUsersPath(c.perUser), c.allUsers) << c.perUser;
    }
}

TEST_F(CacheRecordsRelativePathTest, FilesAreReadWhenTheyExist) {
    Lumo::Testing::TempDir temp;
    // Replaces the invented root from SetUp, which has no files to read.
    Application::SetPersistentDataPath(temp.Str());
    temp.Write("settings/session.txt", "600");
    // The explicit length keeps the zero byte; without it the string would end after "a".
    temp.Write("settings/raw.bin", std::string("a\0b", 3));

    EXPECT_EQ(ReadFileFromRelativePath::GetFileStringFromPath("\\settings/session.txt",
                                                              PathIsRelativeTo::UserLocalLow),
              "600");
    auto bytes =
        ReadFileFromRelativePath::GetFileBytesFromPath("settings/raw.bin", PathIsRelativeTo::UserLocalLow);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'a', 0, 'b'}));
    EXPECT_FALSE(
        ReadFileFromRelativePath::GetFileStringFromPath("settings/none.txt", PathIsRelativeTo::UserLocalLow));
    // A folder exists at this path but is not a file, so it gives no bytes.
    EXPECT_FALSE(ReadFileFromRelativePath::GetFileBytesFromPath("settings", PathIsRelativeTo::UserLocalLow));
}

}  // namespace
