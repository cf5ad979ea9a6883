// The start-up screen on the virtual clock: it holds the player back until the packed assets can
// be read, then counts down and loads the player scene.
#include <gtest/gtest.h>

#include "app/PreloadScene.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Text.h"
#include "player/PreloadScreenController.h"

namespace Lumo::Testing {
namespace {

// Fixture whose resources folder starts out without content. A test decides whether the packed
// assets ever appear, and may change settings until it calls Open.
class PreloadSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.persistentDataPath = dir.Str() + "/cache";
        settings.builtInResourcesPath = dir.Str() + "/Resources";
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
    }
    void TearDown() override { IO::Application::Reset(); }

    void Open() {
        // The scene to move on to is empty, so leaving the start-up screen shows in
        // ActiveSceneName without a player being built.
        engine.RegisterScene("PlayerStandIn", [](Engine&) {});
        engine.RegisterScene(App::kPreloadSceneName, [this](Engine& e) {
            App::BuildPreloadScene(e, settings, "PlayerStandIn");
        });
        engine.LoadSceneImmediately(App::kPreloadSceneName);
    }
    std::string Countdown() {
        SceneObject* text = engine.Find("CountdownText");
        // The text goes away with its scene, so a lookup after the change finds nothing and must
        // not be dereferenced.
        return text ? text->GetComponent<UI::Text>()->text : "(gone)";
    }

    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings;
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64.0)};
};

TEST_F(PreloadSceneTest, WaitsForThePackedContentThenCountsDownAndStartsThePlayer) {
    Open();
    engine.RunFor(2);
    EXPECT_EQ(engine.ActiveSceneName(), App::kPreloadSceneName);
    SceneObject* waiting = engine.Find("ResFreeText");
    ASSERT_NE(waiting, nullptr) << "the note shows while the content cannot be read";

    // A file in the resources folder is what the screen waits for; the time is taken right after
    // it is written.
    dir.Write("Resources/TestUnit.mat", "material");
    const double written = engine.time().time;
    std::vector<std::string> shown;
    // Six seconds of frames are well above the three and a half the change may take, so a screen
    // that hangs ends the loop instead of blocking the test.
    for (int frame = 0; frame < 64 * 6 && engine.ActiveSceneName() == App::kPreloadSceneName; ++frame) {
        engine.Frame();
        const std::string now = Countdown();
        // Notes a text once when it changes, not in each frame it stays up. The scene is checked
        // again because Frame may just have left it, and "(gone)" would then be recorded.
        if (engine.ActiveSceneName() == App::kPreloadSceneName && !now.empty() && (shown.empty() || shown.back() != now))
            shown.push_back(now);
    }
    // "0" is shown in the frame that moves on.
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(engine.ActiveSceneName(), "PlayerStandIn");
    // Found at the next look (every half second), then three seconds of countdown.
    const double took = engine.time().time - written;
    EXPECT_GE(took, 3.0);
    // Half a second until the next look, the countdown and two frames of rounding allow 3.53125 s
    // at most.
    EXPECT_LE(took, 3.0 + 0.5 + 2.0 / 64.0);
}

TEST_F(PreloadSceneTest, WithoutThePackedContentThePlayerNeverStarts) {
    // With no countdown to wait for, the missing content is the one thing left that can hold the
    // player back for these ten seconds.
    settings.preloadCountdown = 0;
    Open();
    engine.RunFor(10);
    EXPECT_EQ(engine.ActiveSceneName(), App::kPreloadSceneName);
    SceneObject* waiting = engine.Find("ResFreeText");
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->GetComponent<UI::Text>()->text, App::kPreloadWaitingText);
}

}  // namespace
}  // namespace Lumo::Testing
