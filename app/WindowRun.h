// WindowRun: the player in a desktop window. The window shows the tour's 360 videos around
// the viewer with the UI and the gaze reticle, plays their sound, turns the view with the mouse
// and the arrow keys, and feeds keys, clicks and the pointer into the event system. Frames run
// on the system clock at the display's rate (or the rate the settings give) while anything
// changes; a still window (a paused video, no input) draws nothing and sleeps on its events
// until a new video picture, input or the next timed work of the engine wakes it.
//
//     std::string error;
//     auto player = WindowedPlayer::Open(settings, {}, error);
//     if (!player) ... // no display: run headless instead
//     return player->Run();
//
// Tests drive it frame by frame with Frame() and look at what was drawn with CaptureNextFrame.
// Each Frame() first waits for the time of that frame, as Run does.
#pragma once

#include <functional>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/PlayerEnvironment.h"
#include "app/PlayerScene.h"
#include "app/PlayerSettings.h"
#include "app/WindowHeadset.h"
#include "platform/backends/sdl_gl/FramePacer.h"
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
    // Save a PNG of the first frame that shows the first set's video with its UI on, then
    // quit: the first frame drawn with a new video picture after the set's UI turned on.
    std::string screenshotPath{};
    // Quit this many real seconds after the first video frame was shown on screen (0: right
    // after it), for measuring runs.
    std::optional<double> quitAfter{};
    // Real seconds a run with a screenshot or quitAfter waits for its first video frame before
    // it gives up and fails.
    double firstFrameTimeout = 60;
    // Draw and show every display frame, as a headset backend needs, instead of only the
    // frames that change the picture.
    bool drawEveryFrame = false;
    // Registers further scenes (the menus) beside the player scene before the first one loads.
    std::function<void(Engine&, const PlayerSettings&)> registerScenes{};
    // The scene the window opens with; empty: the player scene.
    std::string firstScene{};
    // Called instead of quitting when the window is asked to close; the program quits itself
    // (Engine::Quit) once it agrees.
    std::function<void()> onCloseRequested{};
    // Show the video in a headset through OpenXR as well (WindowHeadset); without one the
    // player says so once and runs flat.
    bool tryHeadset = false;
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

    // Waits until the next frame is due, then runs it; false once the player has quit (the
    // window was closed).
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
    // The headset the video is also shown in; null when the player runs flat.
    WindowHeadset* headset() { return headset_.get(); }
    // Set changes shown so far (the UI turned on after a video started).
    int setsShown() const { return setsShown_; }
    // Frames drawn and shown on screen (buffer swaps) so far.
    std::uint64_t framesPresented() const { return framesPresented_; }

private:
    WindowedPlayer(const PlayerSettings& settings, const WindowRunOptions& options);
    void BeginFrame();
    void Render();
    void WaitForFrame();
    // Real time (the engine's clock) of the run's own next deadline, infinity when none.
    double RunDeadline() const;

    PlayerSettings settings_;
    WindowRunOptions options_;
    PlayerEnvironment environment_;
    bool installedBackends_ = false;
    std::unique_ptr<SdlGl::Window> window_;
    std::unique_ptr<SdlGl::SceneRenderer> renderer_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<WindowHeadset> headset_;  // null: flat
    SdlGl::InputBridge input_;
    SdlGl::ViewControl view_;
    PlayerScene scene_;
    int setsShown_ = 0;
    bool captureNext_ = false;
    std::optional<Media::Texture> captured_;
    SdlGl::FramePacer pacer_;
    std::optional<SdlGl::FramePacer::Wait> wait_;
    bool inputThisFrame_ = false;
    bool exposed_ = true;  // the window's contents were lost (shown, uncovered, resized)
    bool drewThisFrame_ = false;
    std::uint64_t framesPresented_ = 0;
    std::optional<double> firstVideoShown_;  // real time of the first presented video frame
};

// Opens the window and plays until it is closed; with a screenshot path, until the shot is
// saved. Returns the exit code, or -1 when no window could be opened (`error` says why), so
// the caller can run headless instead.
int RunWindowed(const PlayerSettings& settings, const WindowRunOptions& options, std::string& error);

}  // namespace Lumo::App
