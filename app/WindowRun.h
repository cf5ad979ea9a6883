// WindowRun: the player in a desktop window. The window shows the tour's 360 videos around
// the viewer with the UI and the gaze reticle, plays their sound, turns the view with the mouse
// and the arrow keys, and feeds keys, clicks and the pointer into the event system. Frames run
// on the system clock at the display's rate (or the rate the settings give).
//
//     std::string error;
//     auto player = WindowedPlayer::Open(settings, {}, error);
//     if (!player) ... // no display: run headless instead
//     return player->Run();
//
// Tests drive it frame by frame with Frame() and look at what was drawn with CaptureNextFrame.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/PlayerEnvironment.h"
#include "app/PlayerScene.h"
#include "app/PlayerSettings.h"
#include "platform/backends/sdl_gl/InputBridge.h"
#include "platform/backends/sdl_gl/SceneRenderer.h"
#include "platform/backends/sdl_gl/ViewControl.h"
#include "platform/backends/sdl_gl/Window.h"
#include "platform/media/Texture.h"
#include "platform/scene/Engine.h"

namespace Lumo::App {

struct WindowRunOptions {
    // Install the libmpv video and OpenAL audio backends where they are built; tests that bring
    // their own backends turn this off.
    bool installMediaBackends = true;
    // Save a PNG of the first frame that shows the video, then quit.
    std::string screenshotPath{};
    // Real seconds the run may wait for that frame before it fails.
    double screenshotTimeout = 30;
};

class WindowedPlayer {
public:
    // Opens the window and builds the player scene; null with the reason in `error` when no
    // window can be opened (no display, no OpenGL 3.3).
    static std::unique_ptr<WindowedPlayer> Open(const PlayerSettings& settings,
                                                const WindowRunOptions& options, std::string& error);
    ~WindowedPlayer();
    WindowedPlayer(const WindowedPlayer&) = delete;
    WindowedPlayer& operator=(const WindowedPlayer&) = delete;

    // Runs one frame; false once the player has quit (the window was closed).
    bool Frame();
    // Runs until the player quits; returns the process exit code.
    int Run();

    // Keeps the picture of the next frame drawn (read before it is shown).
    void CaptureNextFrame() { captureNext_ = true; }
    const std::optional<Media::Texture>& captured() const { return captured_; }

    Engine& engine() { return *engine_; }
    PlayerScene& scene() { return scene_; }
    SdlGl::Window& window() { return *window_; }
    SdlGl::SceneRenderer& renderer() { return *renderer_; }
    // Set changes shown so far (the UI turned on after a video started).
    int setsShown() const { return setsShown_; }

private:
    WindowedPlayer(const PlayerSettings& settings, const WindowRunOptions& options);
    void BeginFrame();
    void Render();

    PlayerSettings settings_;
    WindowRunOptions options_;
    PlayerEnvironment environment_;
    bool installedBackends_ = false;
    std::unique_ptr<SdlGl::Window> window_;
    std::unique_ptr<SdlGl::SceneRenderer> renderer_;
    std::unique_ptr<Engine> engine_;
    SdlGl::InputBridge input_;
    SdlGl::ViewControl view_;
    PlayerScene scene_;
    int setsShown_ = 0;
    bool captureNext_ = false;
    std::optional<Media::Texture> captured_;
};

// Opens the window and plays until it is closed; with a screenshot path, until the shot is
// saved. Returns the exit code, or -1 when no window could be opened (`error` says why), so
// the caller can run headless instead.
int RunWindowed(const PlayerSettings& settings, const WindowRunOptions& options, std::string& error);

}  // namespace Lumo::App
