/*
 * Tests the paths and platform that Application reports, by default and after its setters, and the
 * sleep flag of Screen. Application and the environment are shared by the whole process, so the
 * path tests change variables, call Application::Reset and only then read the path.
 */
#include "platform/io/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Lumo::IO::Application;
using Lumo::IO::PlatformKind;
using Lumo::IO::Screen;

class ApplicationTest : public ::testing::Test {
protected:
    // Runs even after a failed expectation, so an overridden path or platform does not reach the
    // next test.
    void TearDown() override { Application::Reset(); }
};

// Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values all fall back to
// ".local/share" under HOME.
TEST_F(ApplicationTest, PersistentDataFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg/lumo"},
        {nullptr, "/home/u", "/home/u/.local/share/lumo"},
        {"", "/home/u", "/home/u/.local/share/lumo"},
        {"relative/dir", "/home/u", "/home/u/.local/share/lumo"},
    };
    const char* savedHome = std::getenv("HOME");
    // Copied at once, because the pointer from getenv may not survive the setenv calls below.
    const std::string home = savedHome ? savedHome : "";
    for (const auto& c : cases) {
        if (c.xdg) {
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        ::setenv("HOME", c.home, 1);
        Application::Reset();
        // The cases share this line, so the message names the one that failed.
        EXPECT_EQ(Application::persistentDataPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(ApplicationTest, ConfigPathFollowsTheXdgRules) {
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    ::setenv("HOME", "/home/u", 1);
    ::setenv("XDG_CONFIG_HOME", "/etc/xdg-user", 1);
    Application::Reset();
    EXPECT_EQ(Application::configPath(), "/etc/xdg-user/lumo");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    Application::Reset();
    EXPECT_EQ(Application::configPath(), "/home/u/.config/lumo");
    // XDG_CONFIG_HOME is still "relative" here, so the explicit path has to win over the fallback
    // just checked.
    Application::SetConfigPath("/srv/lumo-config");
    EXPECT_EQ(Application::configPath(), "/srv/lumo-config");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", home.c_str(), 1);
    Application::Reset();
}

TEST_F(ApplicationTest, SettersOverrideAndResetRestores) {
    EXPECT_EQ(Application::platform(), PlatformKind::Linux);
    // The default depends on where the test runs, so it is remembered rather than spelled out.
    const std::string defaultData = Application::dataPath();
    EXPECT_FALSE(defaultData.empty());
    EXPECT_EQ(Application::streamingAssetsPath(), defaultData + "/StreamingAssets");

    Application::SetPersistentDataPath("/tmp/cache-root");
    // Set before the data path on purpose of the check below: changing the data path afterwards
    // must not turn this into "/opt/lumo/StreamingAssets".
    Application::SetStreamingAssetsPath("/opt/lumo/packed");
    Application::SetDataPath("/opt/lumo");
    Application::SetPlatform(PlatformKind::Android);
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/cache-root");
    EXPECT_EQ(Application::streamingAssetsPath(), "/opt/lumo/packed");
    EXPECT_EQ(Application::dataPath(), "/opt/lumo");
    EXPECT_EQ(Application::platform(), PlatformKind::Android);

    Application::Reset();
    EXPECT_EQ(Application::platform(), PlatformKind::Linux);
    EXPECT_EQ(Application::dataPath(), defaultData);
}

// Setting both values makes the result independent of the flag's initial state, and leaves it off.
TEST_F(ApplicationTest, NeverSleepIsARecordedFlag) {
    Screen::SetNeverSleep(true);
    EXPECT_TRUE(Screen::neverSleep());
    Screen::SetNeverSleep(false);
    EXPECT_FALSE(Screen::neverSleep());
}

}  // namespace
