#include <gtest/gtest.h>

#include "app/PlayerSettings.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {
namespace {

TEST(PlayerSettingsTest, MissingFileGivesTheDefaults) {
    std::string error;
    auto settings = App::LoadPlayerSettings("/nonexistent/player.toml", error);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->useOnline);
    EXPECT_FLOAT_EQ(settings->transitionTime, 0.5f);
    EXPECT_EQ(settings->mainControllerState, 0);
}

TEST(PlayerSettingsTest, ValuesAndRelativePathsAreRead) {
    TempDir dir;
    const std::string path = dir.Write("conf/player.toml", R"(
[paths]
persistentDataPath = "../cache"
configPath = "/etc/lumo"
[content]
experiencesOnlineFolder = "https://store.example/experiences/"
experiencePath = "Museum"
[video]
useOnline = false
transitionTime = 2
HomeVideoSetName = "Lobby"
[player]
mainControllerState = 3
)");
    std::string error;
    auto settings = App::LoadPlayerSettings(path, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->persistentDataPath, (dir.Path() / "cache").string());
    EXPECT_EQ(settings->configPath, "/etc/lumo");
    EXPECT_EQ(settings->experiencesOnlineFolder, "https://store.example/experiences/");
    EXPECT_EQ(settings->experiencePath, "Museum");
    EXPECT_FALSE(settings->useOnline);
    EXPECT_FLOAT_EQ(settings->transitionTime, 2.0f);
    EXPECT_EQ(settings->HomeVideoSetName, "Lobby");
    EXPECT_EQ(settings->mainControllerState, 3);
}

TEST(PlayerSettingsTest, BadFilesAreErrorsThatNameTheProblem) {
    TempDir dir;
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"[video\nuseOnline = true", "player.toml:1"},
                          Case{"[video]\nuseOnline = \"yes\"", "video.useOnline has the wrong type"},
                          Case{"[player]\nmainControllerState = 9", "mainControllerState must be between 0 and 4"}}) {
        SCOPED_TRACE(c.text);
        const std::string path = dir.Write("player.toml", c.text);
        std::string error;
        EXPECT_FALSE(App::LoadPlayerSettings(path, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Lumo::Testing
