/*
 * Exercises Preferences on files in a temporary directory and on memory-only instances. Where
 * persistence matters, a test writes through one object and builds another on the same path, so
 * the values it reads must have come from disk. Expected warnings and errors are read from a
 * LogCapture, which is created before the object whose loading or saving logs them.
 */
#include "platform/io/Preferences.h"

#include <gtest/gtest.h>

#include "platform/core/LogCapture.h"
#include "platform/io/Files.h"
#include "platform/testing/TempDir.h"

namespace {

using Lumo::IO::Preferences;
using Lumo::Log::Level;
using Lumo::Log::LogCapture;
using Lumo::Testing::TempDir;
namespace Files = Lumo::IO::Files;

TEST(PreferencesTest, EveryChangeIsPersistedAtOnce) {
    TempDir dir;
    // Nothing here creates "settings", so the first save has to make the missing directory itself.
    const auto file = dir.Path() / "settings" / "prefs.json";
    {
        Preferences prefs(file);
        prefs.SetString("LangSwitchExperienceName", "Museum tour – é");
        prefs.SetInt("MaxEnabledExperiences", -7);
        prefs.SetFloat("ToolMouseSensitivity", 0.1f);
        prefs.SetString("gone", "x");
        prefs.DeleteKey("gone");
    }
    Preferences reloaded(file);
    EXPECT_EQ(reloaded.GetString("LangSwitchExperienceName"), "Museum tour – é");
    EXPECT_EQ(reloaded.GetInt("MaxEnabledExperiences"), -7);
    // Compared exactly: 0.1f has no finite binary form, so the stored number needs enough digits
    // to read back as the same float.
    EXPECT_EQ(reloaded.GetFloat("ToolMouseSensitivity"), 0.1f);
    EXPECT_FALSE(reloaded.HasKey("gone"));
    EXPECT_TRUE(reloaded.HasKey("MaxEnabledExperiences"));

    reloaded.DeleteAll();
    // `reloaded` is still alive here, so DeleteAll must have written the file itself and not left
    // that to the destructor.
    EXPECT_FALSE(Preferences(file).HasKey("MaxEnabledExperiences"));
}

TEST(PreferencesTest, AKeyHoldsOneTypeAndOtherTypesReadAsTheDefault) {
    Preferences prefs;
    prefs.SetInt("k", 5);
    EXPECT_EQ(prefs.GetInt("k", 1), 5);
    // Stored numbers are not converted: the int 5 read as a float gives the default 2.5, not 5.0.
    EXPECT_EQ(prefs.GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("k", "def"), "def");
    prefs.SetString("k", "text");
    EXPECT_EQ(prefs.GetInt("k", 1), 1);
    EXPECT_EQ(prefs.GetString("k"), "text");
    EXPECT_EQ(prefs.GetString("missing"), "");
    EXPECT_EQ(prefs.GetInt("missing"), 0);
    EXPECT_EQ(prefs.GetFloat("missing"), 0.0f);
}

TEST(PreferencesTest, ADamagedFileIsReportedIgnoredAndKeptAsideOnTheNextSave) {
    TempDir dir;
    // The text breaks off after "strings", yet "ints" is complete; the check of "a" below proves
    // that no readable part is salvaged.
    const std::string file = dir.Write("prefs.json", R"({"ints": {"a": 1}, "strings": )");
    LogCapture log;
    Preferences prefs(file);
    ASSERT_EQ(log.Messages(Level::Warning).size(), 1u);
    EXPECT_EQ(log.Messages(Level::Warning)[0].rfind(
                  "Preferences file \"" + file + "\" is damaged and was ignored: ", 0),
              0u);
    EXPECT_FALSE(prefs.HasKey("a"));
    // Loading leaves the damaged file in place; it is set aside only when the next save would
    // overwrite it.
    EXPECT_EQ(dir.Read("prefs.json"), R"({"ints": {"a": 1}, "strings": )");

    prefs.SetInt("b", 2);
    EXPECT_EQ(dir.Read("prefs.json.damaged"), R"({"ints": {"a": 1}, "strings": )");
    EXPECT_TRUE(
        log.Contains(Level::Warning, "The damaged preferences file was kept as \"" + file + ".damaged\""));
    EXPECT_EQ(Preferences(file).GetInt("b"), 2);
}

TEST(PreferencesTest, AFileOfTheWrongShapeCountsAsDamaged) {
    TempDir dir;
    const std::string file = dir.Write("prefs.json", R"({"ints": {"a": "not a number"}})");
    LogCapture log;
    Preferences prefs(file);
    EXPECT_TRUE(
        log.Contains(Level::Warning, "Preferences file \"" + file +
                                         "\" is damaged and was ignored: JSON member \"ints.a\" must be an "
                                         "integer"));
    EXPECT_FALSE(prefs.HasKey("a"));
}

TEST(PreferencesTest, AFailedSaveIsLoggedAndKeepsTheValuesInMemory) {
    TempDir dir;
    // A plain file occupies the name needed as a directory, so the save fails whatever the user's
    // permissions.
    dir.Write("blocker", "a file where a directory is needed");
    const auto file = dir.Path() / "blocker" / "prefs.json";
    LogCapture log;
    Preferences prefs(file);
    prefs.SetString("k", "v");
    EXPECT_EQ(prefs.GetString("k"), "v");
    EXPECT_FALSE(prefs.Save());
    // An assertion, because the next check reads element 0.
    ASSERT_FALSE(log.Messages(Level::Error).empty());
    EXPECT_EQ(
        log.Messages(Level::Error)[0].rfind("Could not save preferences to \"" + file.string() + "\": ", 0),
        0u);
}

TEST(PreferencesTest, CurrentIsMemoryOnlyUntilOneIsInstalled) {
    TempDir dir;
    Preferences::Current().SetInt("shared", 1);
    Preferences mine(dir.Path() / "p.json");
    Preferences::SetCurrent(&mine);
    EXPECT_FALSE(Preferences::Current().HasKey("shared"));
    Preferences::Current().SetInt("installed", 2);
    EXPECT_EQ(mine.GetInt("installed"), 2);
    // Current() refers to the local `mine`, so it must be uninstalled before `mine` goes out of
    // scope. The memory-only instance then returns with its earlier value.
    Preferences::SetCurrent(nullptr);
    EXPECT_EQ(Preferences::Current().GetInt("shared"), 1);
    EXPECT_TRUE(Preferences::Current().file().empty());
    EXPECT_TRUE(Files::FileExists(dir.Path() / "p.json"));
}

}  // namespace
