/*
 * Checks LoadPlayerSettings by writing small TOML files to a temporary folder and comparing the
 * settings that come back. A successful load returns settings in which the keys left out keep
 * their defaults; a refused file returns nothing and puts the reason in the error string. Relative
 * paths for folders, clips, logos and the font are resolved against the folder of the settings
 * file, while absolute ones stay as written. The later cases cover wrong types, values out of
 * range and the place in the file that the message names.
 */
#include <gtest/gtest.h>

#include "app/PlayerSettings.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {
namespace {

TEST(PlayerSettingsTest, MissingFileGivesTheDefaults) {
    std::string error;
    auto settings = App::LoadPlayerSettings("/nonexistent/player.toml", error);
    // A file that does not exist is no error: the player can run without one, so the result holds
    // settings and not a failure.
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->useOnline);
    EXPECT_FLOAT_EQ(settings->transitionTime, 0.5f);
    EXPECT_EQ(settings->mainControllerState, 0);
}

TEST(PlayerSettingsTest, ValuesAndRelativePathsAreRead) {
    TempDir dir;
    // The file sits one folder down, which makes the folder of the file and the temporary folder
    // tell apart in the expected paths.
    const std::string path = dir.Write("conf/player.toml", R"(
[paths]
persistentDataPath = "../cache"
configPath = "/etc/lumo"
mediaFolders = ["../authoring", "/srv/videos"]
[content]
experiencesOnlineFolder = "https://store.example/experiences/"
experiencePath = "Museum"
[video]
useOnline = false
transitionTime = 2
HomeVideoSetName = "Lobby"
[player]
mainControllerState = 3
[music]
clips = ["music/a.ogg", "/srv/b.ogg"]
)");
    std::string error;
    auto settings = App::LoadPlayerSettings(path, error);
    ASSERT_TRUE(settings) << error;
    // "../cache" is taken from conf, and the result is normalised: the comparison is by string, so
    // a path that still held "conf/.." would fail.
    EXPECT_EQ(settings->persistentDataPath, (dir.Path() / "cache").string());
    EXPECT_EQ(settings->configPath, "/etc/lumo");
    // Entries of a list are resolved one by one, so a relative folder and an absolute one can
    // stand side by side in their original order.
    EXPECT_EQ(settings->mediaFolders,
              (std::vector<std::string>{(dir.Path() / "authoring").string(), "/srv/videos"}));
    EXPECT_EQ(settings->experiencesOnlineFolder, "https://store.example/experiences/");
    EXPECT_EQ(settings->experiencePath, "Museum");
    EXPECT_FALSE(settings->useOnline);
    // The file says 2 without a decimal point; whole numbers are accepted for settings that are
    // floats.
    EXPECT_FLOAT_EQ(settings->transitionTime, 2.0f);
    EXPECT_EQ(settings->HomeVideoSetName, "Lobby");
    EXPECT_EQ(settings->mainControllerState, 3);
    // Resolved from conf, where the file is, and not from the working directory.
    EXPECT_EQ(settings->musicClips,
              (std::vector<std::string>{(dir.Path() / "conf/music/a.ogg").string(), "/srv/b.ogg"}));
}

TEST(PlayerSettingsTest, AccountServersAndTourProvidersAreRead) {
    std::string error;
    // An empty path is treated like a missing file and gives the defaults, so the result can be
    // dereferenced straight away.
    const App::PlayerSettings defaults = *App::LoadPlayerSettings("", error);
    EXPECT_EQ(defaults.accountServerUrl, "") << "no sign-in";
    EXPECT_EQ(defaults.accountEditorServerUrl, "") << "the same as serverUrl";
    EXPECT_TRUE(defaults.accountProviders.empty()) << "no provider screen";

    TempDir dir;
    const std::string path = dir.Write("conf/player.toml", R"(
[accounts]
serverUrl = "https://accounts.example"
editorServerUrl = "http://localhost:8080"
providers = [{ name = "Harbour Tours", logo = "logos/harbour.png" }, { name = "Old Town" }]
)");
    auto settings = App::LoadPlayerSettings(path, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->accountServerUrl, "https://accounts.example");
    EXPECT_EQ(settings->accountEditorServerUrl, "http://localhost:8080");
    ASSERT_EQ(settings->accountProviders.size(), 2u);
    EXPECT_EQ(settings->accountProviders[0].name, "Harbour Tours");
    // The logo of a provider goes through the same path rule although it is nested in a list of
    // inline tables.
    EXPECT_EQ(settings->accountProviders[0].logo, (dir.Path() / "conf/logos/harbour.png").string());
    EXPECT_EQ(settings->accountProviders[1].name, "Old Town");
    // A logo left out has to stay empty. Resolving it like a path would turn it into the conf
    // folder and make it look as if a logo had been given.
    EXPECT_EQ(settings->accountProviders[1].logo, "");
}

TEST(PlayerSettingsTest, WindowValuesAreReadAndDefaultToADesktopWindow) {
    std::string error;
    const App::PlayerSettings defaults = *App::LoadPlayerSettings("", error);
    EXPECT_EQ(defaults.windowWidth, 1280);
    EXPECT_EQ(defaults.windowHeight, 720);
    EXPECT_FALSE(defaults.fullscreen);
    // Zero does not mean standing still: it leaves the pace to the display, and a number such as
    // the 50 below sets a rate.
    EXPECT_EQ(defaults.windowFrameRate, 0) << "the display's own rate";
    EXPECT_FLOAT_EQ(defaults.connectTimeOut, 10);
    EXPECT_FLOAT_EQ(defaults.noDataTimeOut, 30);

    TempDir dir;
    const std::string path = dir.Write("player.toml", R"(
[window]
width = 800
height = 600
fullscreen = true
frameRate = 50
fieldOfView = 75.5
mouseSensitivity = 0.3
dragTurnsView = false
fontPath = "fonts/Sans.ttf"
[delivery]
availableWatchTime = 30
connectTimeOut = 4.5
noDataTimeOut = 60
[music]
autoPlay = false
)");
    auto settings = App::LoadPlayerSettings(path, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->windowWidth, 800);
    EXPECT_EQ(settings->windowHeight, 600);
    EXPECT_TRUE(settings->fullscreen);
    EXPECT_EQ(settings->windowFrameRate, 50);
    EXPECT_FLOAT_EQ(settings->fieldOfView, 75.5f);
    EXPECT_FLOAT_EQ(settings->mouseSensitivity, 0.3f);
    EXPECT_FALSE(settings->dragTurnsView);
    // The file lies directly in the temporary folder this time, so the font is found under it
    // without a folder in between.
    EXPECT_EQ(settings->fontPath, (dir.Path() / "fonts/Sans.ttf").string());
    EXPECT_FLOAT_EQ(settings->availableWatchTime, 30);
    EXPECT_FLOAT_EQ(settings->connectTimeOut, 4.5f);
    EXPECT_FLOAT_EQ(settings->noDataTimeOut, 60);
    // Has to be asked for: with the setting left alone, music starts by itself, as the tests of
    // PlayerSceneMusic rely on.
    EXPECT_FALSE(settings->musicAutoPlay);
}

TEST(PlayerSettingsTest, ControlsSessionAndKioskValuesAreRead) {
    std::string error;
    const App::PlayerSettings defaults = *App::LoadPlayerSettings("", error);
    EXPECT_FLOAT_EQ(defaults.controlBarHideDelay, 3);
    // The session's length and limits have no effect on a plain player, because the timer has its
    // own switch and that is off.
    EXPECT_FALSE(defaults.sessionTimer) << "no time limit unless asked for";
    EXPECT_FALSE(defaults.kioskAskForEmail);

    TempDir dir;
    const std::string path = dir.Write("player.toml", R"(
[controls]
controlBarHideDelay = 1.5
[session]
timer = true
length = 900
lengthFile = "session.txt"
lengthFileRelativeTo = 0
lowTimeLeft = 60
criticallyLowTimeLeft = 10
[kiosk]
demoVideo = "videos/demo.mp4"
askForEmail = true
errorDisplayTime = 4
)");
    auto settings = App::LoadPlayerSettings(path, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_FLOAT_EQ(settings->controlBarHideDelay, 1.5f);
    EXPECT_TRUE(settings->sessionTimer);
    EXPECT_FLOAT_EQ(settings->sessionLength, 900);
    // Stays as written, unlike the font or the clips: lengthFileRelativeTo chooses the folder it
    // belongs to, so resolving it here against the settings file would defeat that choice.
    EXPECT_EQ(settings->sessionLengthFile, "session.txt");
    EXPECT_EQ(settings->sessionLengthFileRelativeTo, 0);
    EXPECT_FLOAT_EQ(settings->sessionLowTimeLeft, 60);
    EXPECT_FLOAT_EQ(settings->sessionCriticallyLowTimeLeft, 10);
    // The demo video is also passed on unchanged and not turned into a path beside the settings
    // file.
    EXPECT_EQ(settings->kioskDemoVideo, "videos/demo.mp4");
    EXPECT_TRUE(settings->kioskAskForEmail);
    EXPECT_FLOAT_EQ(settings->kioskErrorDisplayTime, 4);
}

TEST(PlayerSettingsTest, InterestsAreOffUnlessTheFileAsksAndItsValuesAreRead) {
    std::string error;
    const App::PlayerSettings defaults = *App::LoadPlayerSettings("", error);
    // The mode is a word and not a switch, since there are two ways of being on: "panel" and
    // "demo".
    EXPECT_EQ(defaults.interestsMode, "off") << "the plain player stays plain";
    EXPECT_TRUE(defaults.interestsLegacyServerUrl.empty());

    TempDir dir;
    const std::string path = dir.Write("player.toml", R"(
[interests]
mode = "demo"
url = "https://interests.example/post"
goodResponseCode = 201
forgetSent = false
demoEmail = "kiosk@example.org"
demoDeviceId = 12
legacyServerUrl = "https://legacy.example/interest"
)");
    auto settings = App::LoadPlayerSettings(path, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->interestsMode, "demo");
    EXPECT_EQ(settings->interestsUrl, "https://interests.example/post");
    // The response code that counts as success can be set, so a server that answers 201 can be
    // used.
    EXPECT_EQ(settings->interestsGoodResponseCode, 201);
    EXPECT_FALSE(settings->interestsForgetSent);
    EXPECT_EQ(settings->interestsDemoEmail, "kiosk@example.org");
    EXPECT_EQ(settings->interestsDemoDeviceId, 12);
    EXPECT_EQ(settings->interestsLegacyServerUrl, "https://legacy.example/interest");
}

TEST(PlayerSettingsTest, BadFilesAreErrorsThatNameTheProblem) {
    // One folder serves the whole loop; player.toml is overwritten for each case.
    TempDir dir;
    struct Case {
        const char* text;
        const char* expected;
    };
    // The values lie on or just past the limits where there are any: a field of view of 180 with
    // 179 the highest, a pitch limit of 90 where it must stay below. TOML allows nan as a float,
    // so it passes the type check and needs a refusal of its own. Text such as "yes" is not
    // converted to a boolean, and one wrong element makes a whole list fail.
    for (const Case& c :
         {Case{"[video\nuseOnline = true", "player.toml:1"},
          Case{"[video]\nuseOnline = \"yes\"", "video.useOnline has the wrong type"},
          Case{"[music]\nclips = [\"a.ogg\", 3]", "music.clips has the wrong type"},
          Case{"[music]\nclips = \"a.ogg\"", "music.clips has the wrong type"},
          Case{"[paths]\nmediaFolders = \"/srv\"", "paths.mediaFolders has the wrong type"},
          Case{"[player]\nmainControllerState = 9", "mainControllerState must be between 0 and 4"},
          Case{"[window]\nwidth = 0", "window.width and window.height must be at least 1"},
          Case{"[window]\nfieldOfView = 180", "window.fieldOfView must be between 1 and 179"},
          Case{"[window]\npitchLimit = 90", "window.pitchLimit must be at least 0 and below 90"},
          Case{"[window]\nfullscreen = \"yes\"", "window.fullscreen has the wrong type"},
          Case{"[delivery]\nnoDataTimeOut = 0", "delivery.connectTimeOut and delivery.noDataTimeOut must be above 0"},
          Case{"[delivery]\nconnectTimeOut = -1", "delivery.connectTimeOut and delivery.noDataTimeOut must be above 0"},
          Case{"[controls]\ncontrolBarHideDelay = 0", "controls.controlBarHideDelay must be above 0"},
          Case{"[session]\nlength = nan", "session.length must be a number"},
          Case{"[session]\nlengthFileRelativeTo = 7", "session.lengthFileRelativeTo between 0 and 5"},
          Case{"[session]\ntimer = \"yes\"", "session.timer has the wrong type"},
          Case{"[interests]\nmode = \"on\"", "interests.mode must be \"off\", \"panel\" or \"demo\""},
          Case{"[interests]\ndemoDeviceId = \"7\"", "interests.demoDeviceId has the wrong type"},
          Case{"[accounts]\neditorServerUrl = 8080", "accounts.editorServerUrl has the wrong type"},
          Case{"[accounts]\nproviders = [\"Harbour Tours\"]", "accounts.providers has the wrong type"},
          Case{"[accounts]\nproviders = [{ name = 3 }]", "accounts.providers.name has the wrong type"}}) {
        // Adds the text of the case to a failure, as the checks in the loop share their lines.
        SCOPED_TRACE(c.text);
        const std::string path = dir.Write("player.toml", c.text);
        std::string error;
        EXPECT_FALSE(App::LoadPlayerSettings(path, error));
        // Looks for a part of the message, because the path and other details stand around it. The
        // expected text names the key, or the file and line when the TOML itself cannot be parsed.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Lumo::Testing

namespace Lumo::Testing {
namespace {

TEST(PlayerSettingsTest, LanguageToursAndBehavioursAreRead) {
    TempDir dir;
    // A double-bracketed header adds an entry to the list, so the two [[behaviours]] blocks become
    // two elements in the order of the file.
    const std::string path = dir.Write("player.toml", R"(
[languages]
lang1 = "Français"
tours = [{ name = "Harbour Walk", l1 = "HarbourWalk", l2 = "de/HarbourWalk" }, { name = "Old Town" }]

[[behaviours]]
label = "kiosk loop"
experiences = ["SampleTour", "Lobby"]
autoCycleVideos = true

[[behaviours]]
experiences = ["Gallery"]
homeExperience = "Lobby"
)");
    std::string error;
    auto settings = App::LoadPlayerSettings(path, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->language1Label, "Français");
    // The file sets lang1 alone, so the second label keeps its default. The two labels are
    // independent of each other.
    EXPECT_EQ(settings->language2Label, "Deutsch");
    ASSERT_EQ(settings->languageTours.size(), 2u);
    EXPECT_EQ(settings->languageTours[0].name, "Harbour Walk");
    EXPECT_EQ(settings->languageTours[0].l1, "HarbourWalk");
    EXPECT_EQ(settings->languageTours[0].l2, "de/HarbourWalk");
    EXPECT_EQ(settings->languageTours[1].name, "Old Town");
    // A tour without l1 and l2 is still accepted, and what it leaves out is empty.
    EXPECT_EQ(settings->languageTours[1].l2, "");
    ASSERT_EQ(settings->experienceBehaviours.size(), 2u);
    EXPECT_EQ(settings->experienceBehaviours[0].label, "kiosk loop");
    EXPECT_EQ(settings->experienceBehaviours[0].experiences, (std::vector<std::string>{"SampleTour", "Lobby"}));
    EXPECT_TRUE(settings->experienceBehaviours[0].autoCycleVideos);
    EXPECT_EQ(settings->experienceBehaviours[0].homeExperience, "");
    // An entry begins from the defaults and not from the one before it, so the autoCycleVideos of
    // the first block does not carry over.
    EXPECT_FALSE(settings->experienceBehaviours[1].autoCycleVideos);
    EXPECT_EQ(settings->experienceBehaviours[1].homeExperience, "Lobby");
}

TEST(PlayerSettingsTest, MalformedToursAndBehavioursNameTheirKey) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[languages]\ntours = \"HarbourWalk\"\n", "line 2: languages.tours has the wrong type"},
        {"[languages]\ntours = [\"HarbourWalk\"]\n", "line 2: languages.tours has the wrong type"},
        {"[languages]\ntours = [{ name = 3 }]\n", "line 2: languages.tours.name has the wrong type"},
        {"[[behaviours]]\nexperiences = [\"a\", 2]\n", "line 2: behaviours.experiences has the wrong type"},
        {"[[behaviours]]\nautoCycleVideos = \"yes\"\n", "line 2: behaviours.autoCycleVideos has the wrong type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        const std::string path = dir.Write("player.toml", c.text);
        std::string error;
        EXPECT_FALSE(App::LoadPlayerSettings(path, error));
        // The whole message is compared here, unlike in the looser test above: the path of the
        // file, a colon, then the line, the key and the problem.
        EXPECT_EQ(error, path + ": " + c.error);
    }
}

}  // namespace
}  // namespace Lumo::Testing
