// The playlist configuration file in both forms, through the settings component: what is
// written, what reading answers for missing, damaged, empty or other-form files, and saves that
// fail.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/SettingsManager.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {
namespace {

namespace fs = std::filesystem;
using Log::Level;

// These three texts are compared whole, line breaks included. They are how a test tells a file
// that is missing, one without a pick and one that cannot be read from each other.
constexpr const char* kDoesNotExist =
    "Previous Session Playlist Configuration doesn't exist.\n please select experiences you would like to see";
constexpr const char* kIsEmpty =
    "Previous Session Playlist Configuration Is Empty.\n please select experiences you would like to see";
constexpr const char* kWentWrong =
    "Something went wrong during trying to read Previous Session Playlist Configuration.\n please select "
    "experiences you would like to see";

// The id is fixed at 5, so the JSON expected below can be spelled out in full.
ExperienceSet Entry(const std::string& name, const std::string& displayName) {
    ExperienceSet entry;
    entry.name = name;
    entry.displayName = displayName;
    entry.experienceID = 5;
    return entry;
}

// Two entries under one key and one under another, with an empty display name among them, exercise
// the order of keys, the order within a key and an empty string in one value.
DictionaryStringExperienceSet Pick() {
    DictionaryStringExperienceSet map;
    // A name outside ASCII, and one outside the basic plane.
    map.Add("Hafenrundg\xC3\xA4nge", Entry("SampleTour", "Sample \xF0\x9F\x8E\xA5"));
    // The key is already known, so this entry joins the first one's list instead of making a
    // second key.
    map.Add("Hafenrundg\xC3\xA4nge", Entry("HarbourWalk", "Walk"));
    map.Add("Other", Entry("Museum", ""));
    return map;
}

// Each test gets its own data folder, engine and settings component. The component belongs to its
// scene object, so the settings pointer does not own it. Members go in reverse order, which keeps
// the folder in place until the engine and its objects are gone.
class SettingsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data path is set before the component is created, so nothing the component does can
        // touch the real data folder.
        IO::Application::SetPersistentDataPath(dir.Str());
        settings = &engine.CreateObject("Settings").AddComponent<SettingsManager>();
    }
    void TearDown() override { IO::Application::Reset(); }

    std::string ConfigPath() const { return dir.Str() + "/settings/playlistsSetting.conf"; }
    std::string ConfigText() const { return dir.Read("settings/playlistsSetting.conf"); }

    TempDir dir;
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64.0)};
    SettingsManager* settings = nullptr;
    Log::LogCapture log;
};

TEST_F(SettingsManagerTest, MapFormIsWrittenCompactInAsciiAndComesBackByteForByte) {
    ASSERT_TRUE(settings->SavePlplToConfig(Pick()));
    // A successful save is logged as a warning too, so a test that checks later warnings has to
    // clear the log first.
    EXPECT_EQ(log.Messages(Level::Warning), std::vector<std::string>{"succeded to save PlaylistSettings file"});
    EXPECT_EQ(ConfigText(),
              R"({"keys":["Hafenrundg\u00e4nge","Other"],"listOfValues":[{"s":[{"name":"SampleTour",)"
              R"("displayName":"Sample \ud83c\udfa5","experienceID":5,"screenshotURL":"","iconURL":""},)"
              R"({"name":"HarbourWalk","displayName":"Walk","experienceID":5,"screenshotURL":"","iconURL":""}]},)"
              R"({"s":[{"name":"Museum","displayName":"","experienceID":5,"screenshotURL":"","iconURL":""}]}]})");

    std::optional<DictionaryStringExperienceSet> read = settings->ReadPlplFromConfig();
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Pick());
    EXPECT_EQ(read->keys[0], "Hafenrundg\xC3\xA4nge");
    const std::string first = ConfigText();
    // Saving what was just read must give the same bytes, so repeated sessions do not change the
    // file.
    ASSERT_TRUE(settings->SavePlplToConfig(read));
    EXPECT_EQ(ConfigText(), first);
}

TEST_F(SettingsManagerTest, NewerFormCarriesTheMainExperience) {
    ASSERT_TRUE(settings->N_SavePlplToConfig(PlaylistOfPlaylists("HarbourWalk", Pick())));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the file begins with this text.
    EXPECT_EQ(ConfigText().rfind(R"({"MainExperience":"HarbourWalk","SelectedPlExp":{"keys":["Hafenrundg\u00e4nge",)", 0),
              0u);
    std::optional<PlaylistOfPlaylists> read = SettingsManager::N_ReadPlplFromConfig("/settings/playlistsSetting.conf");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, PlaylistOfPlaylists("HarbourWalk", Pick()));
    // The folder and the path are joined with one separator either way.
    EXPECT_EQ(SettingsManager::N_ReadPlplFromConfig("settings/playlistsSetting.conf"), read);
}

// Each case puts one content on disk and runs both readers on it. The two forms share a file name,
// so each reader must also cope with the other's form.
TEST_F(SettingsManagerTest, ReadingAnswersNoneAndSaysWhy) {
    // An empty warning list stands for success: the loop expects a value exactly when no warning
    // is listed.
    struct Case {
        const char* name;
        std::optional<std::string> content;  // none: no file
        std::vector<std::string> mapFormWarnings;
        std::vector<std::string> newerFormWarnings;
    };
    // The same pick is used bare and wrapped as SelectedPlExp, so the two good cases differ only
    // in form.
    const std::string mapForm = R"({"keys":["p"],"listOfValues":[{"s":[{"name":"a"}]}]})";
    const std::string newerForm = R"({"MainExperience":"a","SelectedPlExp":)" + mapForm + "}";
    // The ten-byte content is an unclosed object, yet it is expected to count as missing, not as
    // damaged, so the length must be judged before the text is parsed. Either reader meets the
    // other's form as a pick with nothing in it, and answers none with the empty warning.
    const std::vector<Case> cases = {
        {"no file", std::nullopt, {kDoesNotExist}, {kDoesNotExist}},
        {"ten bytes do not count", std::string("{\"keys\":[]"), {kDoesNotExist}, {kDoesNotExist}},
        {"nothing picked", std::string(R"({"keys":[],"listOfValues":[]})"), {kIsEmpty}, {kIsEmpty}},
        {"the lists out of step", std::string(R"({"keys":["p","q"],"listOfValues":[{"s":[]}]})"), {kIsEmpty},
         {kIsEmpty}},
        {"a null value is left out", std::string(R"({"keys":["p"],"listOfValues":[null]})"),
         {"JSON member \"listOfValues[0]\" is null; the entry is left out", kIsEmpty}, {kIsEmpty}},
        {"the newer form", newerForm, {kIsEmpty}, {}},
        {"the map form", mapForm, {}, {kIsEmpty}},
        {"damaged", std::string(R"({"keys":["p"],"listOfValues":[{"s":)"), {kWentWrong}, {kWentWrong}},
        {"wrong member type", std::string(R"({"keys":"p","listOfValues":[],"MainExperience":1})"), {kWentWrong},
         {kWentWrong}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case must go, or a case without content would read it. Removing
        // a folder that is not there is no error.
        fs::remove_all(dir.Path() / "settings");
        if (c.content)
            dir.Write("settings/playlistsSetting.conf", *c.content);

        log.Clear();
        const auto map = settings->ReadPlplFromConfig();
        EXPECT_EQ(map.has_value(), c.mapFormWarnings.empty());
        EXPECT_EQ(log.Messages(Level::Warning), c.mapFormWarnings);

        // Cleared between the readers, so each is held to its own list of warnings.
        log.Clear();
        const auto newer = SettingsManager::N_ReadPlplFromConfig("/settings/playlistsSetting.conf");
        EXPECT_EQ(newer.has_value(), c.newerFormWarnings.empty());
        EXPECT_EQ(log.Messages(Level::Warning), c.newerFormWarnings);

        // A damaged file is reported as an error as well, and stays where it is.
        if (c.content) {
            EXPECT_EQ(ConfigText(), *c.content);
        }
    }
}

// Saving nothing must not be taken as saving an empty pick: both forms refuse it, and the pick
// stored earlier stays readable.
TEST_F(SettingsManagerTest, NothingToSaveLeavesTheFileAsItWas) {
    ASSERT_TRUE(settings->SavePlplToConfig(Pick()));
    const std::string before = ConfigText();
    log.Clear();
    EXPECT_FALSE(settings->SavePlplToConfig(std::nullopt));
    EXPECT_FALSE(settings->N_SavePlplToConfig(std::nullopt));
    // One warning from each of the two calls.
    EXPECT_EQ(log.Messages(Level::Warning), (std::vector<std::string>{"PlaylistSettings object given is null",
                                                                      "PlaylistSettings object given is null"}));
    EXPECT_EQ(ConfigText(), before);
}

TEST_F(SettingsManagerTest, ASaveThatCannotBeWrittenSaysSoAndLeavesNoPartialFile) {
    // The settings folder cannot be made: a file stands in its place.
    dir.Write("settings", "not a folder");
    // A save that cannot make its folder answers false, and the file standing in the folder's
    // place keeps its content.
    EXPECT_FALSE(settings->SavePlplToConfig(Pick()));
    EXPECT_EQ(log.Messages(Level::Warning), std::vector<std::string>{"failed to save PlaylistSettings file"});
    EXPECT_EQ(dir.Read("settings"), "not a folder");

    // The folder is there but the file cannot replace what holds its name.
    fs::remove(dir.Path() / "settings");
    // The target name is now a folder with something in it, which a file cannot replace. The save
    // therefore gets as far as its last step before it fails.
    fs::create_directories(fs::path(ConfigPath()) / "kept");
    log.Clear();
    EXPECT_FALSE(settings->N_SavePlplToConfig(PlaylistOfPlaylists("a", Pick())));
    EXPECT_EQ(log.Messages(Level::Warning), std::vector<std::string>{"failed to save PlaylistSettings file"});
    EXPECT_EQ(log.Messages(Level::Error).size(), 1u) << "the reason is logged";
    // A temporary file left by the failed save would show up in this listing beside the blocked
    // name.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.Path() / "settings"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"playlistsSetting.conf"});
    EXPECT_TRUE(fs::is_directory(fs::path(ConfigPath()) / "kept"));
}

TEST_F(SettingsManagerTest, ClearingDeletesTheStoredPick) {
    ASSERT_TRUE(settings->SavePlplToConfig(Pick()));
    EXPECT_TRUE(settings->ClearPlplConfig());
    EXPECT_FALSE(fs::exists(ConfigPath()));
    EXPECT_TRUE(settings->ClearPlplConfig()) << "nothing to delete is not a failure";
    log.Clear();
    // After clearing, reading must answer just as it does when no file was ever written.
    EXPECT_FALSE(settings->ReadPlplFromConfig());
    EXPECT_EQ(log.Messages(Level::Warning), std::vector<std::string>{kDoesNotExist});
}

// A second component must not take over the instance, not even between its creation and the end of
// the frame.
TEST_F(SettingsManagerTest, TheFirstComponentLivesAndALaterOneDestroysItsObject) {
    EXPECT_EQ(SettingsManager::instance(), settings);
    SceneObject& second = engine.CreateObject("Second settings");
    second.AddComponent<SettingsManager>();
    EXPECT_EQ(SettingsManager::instance(), settings);
    // The reference is taken while the object still exists. It turns false once the object is
    // destroyed, whereas the plain C++ reference may not be used after the frame.
    Ref<SceneObject> secondRef(&second);
    // The object is freed by running a frame, so the check on the reference has to follow it.
    engine.Frame();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(SettingsManager::instance(), settings);
}

}  // namespace
}  // namespace Lumo::Testing
