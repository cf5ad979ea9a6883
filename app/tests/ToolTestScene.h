// A fixture for the authoring tool's tests: the editor scene ("Tool") and the preview scene on
// the virtual clock with injected mouse and keyboard, a temporary working folder, cache and
// preferences, and a three-set tour file in the working folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/PlayerSettings.h"
#include "app/ToolScene.h"
#include "content/Experience.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Json.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "player/MultiMediaController.h"
#include "tool/ToolController.h"
#include "tool/ToolGazableViews.h"
#include "tool/ToolPinsController.h"

namespace Lumo::Testing {

inline constexpr double kToolStep = 1.0 / 64.0;

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        IO::Application::SetPersistentDataPath(dir.Str() + "/cache");
        IO::Preferences::SetCurrent(&preferences);
        UI::Screen::SetSize(1280, 720);
        options.workingFolder = dir.Str() + "/work";
        options.previewFolderUrl = "http://preview.test/lumo/";
        options.drives = {dir.Str() + "/"};
        dir.Write("work/.keep", "");
        App::RegisterToolScenes(engine, settings, options, [this](const App::ToolScene& s) { scene = s; });
    }

    void TearDown() override {
        engineOwner.reset();
        IO::Preferences::SetCurrent(nullptr);
        IO::Application::Reset();
    }

    // Writes "work/<name>.lumo" with sets 1..3 ("Set 1".., no video), and answers its path.
    std::string WriteTour(const std::string& name = "tour") {
        Experience tour("Tour");
        for (int i = 1; i <= 3; ++i) {
            VideoSet set("Set " + std::to_string(i), "");
            set.videoID = i;
            tour.videoSets.push_back(set);
        }
        return dir.Write("work/" + name + ".lumo", IO::Json::Write(tour, IO::JsonStyle::Pretty));
    }

    // Loads the editor, opening `file` as a return from the preview would (none: a new one).
    void Open(const std::string& file = {}) {
        if (!file.empty())
            preferences.SetString("LoadToolPreviewFileName", file);
        engine.LoadSceneImmediately("Tool");
        engine.RunFrames(4);
    }

    std::shared_ptr<Experience> Current() const {
        return MultiMediaController::instance() ? MultiMediaController::instance()->currentExperience : nullptr;
    }
    std::vector<GazableModel>& Pins() const { return Current()->CurrentSet()->gazableModels; }

    void ClickAt(Vector2 point, int button = 0) {
        input.SetMousePosition(point);
        engine.Frame();
        input.Click(button);
        engine.RunFrames(4);
    }

    // Presses at `from`, moves in `steps` frames to `to`, releases.
    void DragFromTo(Vector2 from, Vector2 to, int steps = 8) {
        input.SetMousePosition(from);
        engine.Frame();
        input.PressMouse(0);
        engine.Frame();
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            input.SetMousePosition({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            engine.Frame();
        }
        input.ReleaseMouse(0);
        engine.RunFrames(4);
    }

    Vector2 Centre() const { return {640, 360}; }

    // The screen point at a fraction of a screen-canvas element's rectangle ({0.5, 0.5}: its
    // centre); a screen canvas has its origin at the middle of the screen.
    static Vector2 PointIn(const SceneObject& object, Vector2 at = {0.5f, 0.5f}) {
        const auto c = UI::RectOf(&object)->GetWorldCorners();
        const Vector2 half{static_cast<float>(UI::Screen::width()) / 2, static_cast<float>(UI::Screen::height()) / 2};
        return {half.x + c[0].x + (c[2].x - c[0].x) * at.x, half.y + c[0].y + (c[2].y - c[0].y) * at.y};
    }

    TempDir dir;
    Log::LogCapture log;
    IO::Preferences preferences;
    App::PlayerSettings settings;
    App::ToolSceneOptions options;
    App::ToolScene scene;
    std::unique_ptr<Engine> engineOwner = std::make_unique<Engine>(std::make_unique<VirtualClock>(kToolStep));
    Engine& engine = *engineOwner;
    Headless::HeadlessInput input{engine};
};

}  // namespace Lumo::Testing
