#include "app/WindowRun.h"

#include <SDL2/SDL_events.h>

#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/core/Log.h"
#include "platform/input/InputState.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"
#include "player/MultiMediaController.h"

#ifdef LUMO_HAVE_MPV
#include "platform/backends/mpv/MpvVideoBackend.h"
#endif
#ifdef LUMO_HAVE_OPENAL
#include "platform/backends/openal/AudioDevice.h"
#include "platform/backends/openal/OpenALAudioBackend.h"
#endif

namespace Lumo::App {

namespace {

// Answers whether any real backend was installed, so the run knows to put the defaults back.
bool InstallMediaBackends() {
    bool installed = false;
#ifdef LUMO_HAVE_MPV
    Media::MediaBackends::SetVideoFactory([] {
        return std::make_unique<Mpv::MpvVideoBackend>(Mpv::MpvOptions{
            .output = Mpv::MpvOutput::SoftwareRender, .audioOutput = Mpv::kDesktopAudioOutputs});
    });
    installed = true;
#else
    Log::Warning("This build has no video backend; videos are not decoded");
#endif
#ifdef LUMO_HAVE_OPENAL
    Media::MediaBackends::SetAudioFactory([] { return std::make_unique<OpenAL::OpenALAudioBackend>(); });
    installed = true;
#else
    Log::Warning("This build has no audio backend; music and narration are silent");
#endif
    return installed;
}

#ifdef LUMO_HAVE_OPENAL
// Spatial sounds are heard from where the viewer looks. The default output is opened once and
// kept for the run, also while no sound plays.
void PlaceListener(const Transform& camera) {
    static const std::shared_ptr<OpenAL::AudioDevice> device = OpenAL::AudioDevice::SharedDefault();
    if (device)
        device->SetListener(camera.Position(), camera.Rotation());
}
#endif

}  // namespace

WindowedPlayer::WindowedPlayer(const PlayerSettings& settings, const WindowRunOptions& options)
    : settings_(settings),
      options_(options),
      environment_(settings),
      input_({.dragTurnsView = settings.dragTurnsView, .dragThreshold = settings.dragThreshold}),
      view_({.mouseSensitivity = settings.mouseSensitivity,
             .keyTurnSpeed = settings.keyTurnSpeed,
             .pitchLimit = settings.pitchLimit}) {}

WindowedPlayer::~WindowedPlayer() {
    // The scene goes while the window's context still lives, and the default backends come
    // back for whatever runs next in this process.
    engine_.reset();
    if (installedBackends_) {
        Media::MediaBackends::SetVideoFactory({});
        Media::MediaBackends::SetAudioFactory({});
    }
}

std::unique_ptr<WindowedPlayer> WindowedPlayer::Open(const PlayerSettings& settings,
                                                     const WindowRunOptions& options, std::string& error) {
    std::unique_ptr<WindowedPlayer> player(new WindowedPlayer(settings, options));
    player->window_ = SdlGl::Window::Open({.title = settings.windowTitle,
                                           .width = settings.windowWidth,
                                           .height = settings.windowHeight,
                                           .fullscreen = settings.fullscreen,
                                           .vsync = settings.vsync},
                                          error);
    if (!player->window_)
        return nullptr;
    player->renderer_ = SdlGl::SceneRenderer::Create(
        {.fontPath = settings.fontPath, .reticleDiameter = settings.reticleDiameter}, error);
    if (!player->renderer_) {
        error = "the renderer could not start: " + error;
        return nullptr;
    }
    if (options.installMediaBackends)
        player->installedBackends_ = InstallMediaBackends();

    const double rate =
        settings.windowFrameRate > 0 ? settings.windowFrameRate : player->window_->RefreshRate();
    player->engine_ = std::make_unique<Engine>(std::make_unique<SystemClock>(rate));
    InputState::Current().Reset();
    int width = 0, height = 0;
    player->window_->DrawableSize(width, height);
    UI::Screen::SetSize(width, height);
    UI::Screen::SetFullScreen(settings.fullscreen);

    WindowedPlayer* self = player.get();
    Engine& engine = *player->engine_;
    engine.onBeginFrame.Add([self] { self->BeginFrame(); });
    engine.RegisterScene(kPlayerSceneName, [self](Engine& e) {
        self->scene_ = BuildPlayerScene(e, self->settings_);
        self->scene_.media->OnTurnOnUi.Add([self] { ++self->setsShown_; });
    });
    engine.LoadSceneImmediately(kPlayerSceneName);
    // Added after the scene, so the video players have rendered their frame when this draws.
    engine.onRender.Add([self] { self->Render(); });
    return player;
}

void WindowedPlayer::BeginFrame() {
    int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
    window_->Size(windowWidth, windowHeight);
    window_->DrawableSize(width, height);
    input_.SetGeometry(windowWidth, windowHeight, width, height);
    UI::Screen::SetSize(width, height);

    InputState& state = InputState::Current();
    input_.BeginFrame(state);
    SDL_Event event;
    while (window_->PollEvent(event)) input_.Handle(event, state);
    if (input_.quitRequested() && !engine_->QuitRequested())
        engine_->Quit();

    const bool locked = state.cursorLockState == CursorLockMode::Locked;
    window_->SetRelativeMouse(locked);
    window_->SetCursorVisible(state.cursorVisible && !locked);
    if (UI::Camera* camera = UI::Camera::main()) {
        view_.Apply(camera->gameObject(), input_.lookDelta(), !locked, state,
                    engine_->time().unscaledDeltaTime);
#ifdef LUMO_HAVE_OPENAL
        PlaceListener(camera->transform());
#endif
    }
}

void WindowedPlayer::Render() {
    int width = 0, height = 0;
    window_->DrawableSize(width, height);
    renderer_->Draw(*engine_, width, height);
    if (captureNext_) {
        captured_ = SdlGl::ReadFramebuffer(width, height);
        captureNext_ = false;
    }
    window_->Swap();
}

bool WindowedPlayer::Frame() {
    if (engine_->HasQuit())
        return false;
    engine_->Frame();
    return !engine_->HasQuit();
}

int WindowedPlayer::Run() {
    const bool shooting = !options_.screenshotPath.empty();
    int exitCode = 0;
    std::optional<std::uint64_t> framesWhenShown;
    while (Frame()) {
        if (!shooting || engine_->QuitRequested())
            continue;
        if (captured_) {
            std::string error;
            if (SdlGl::SavePng(*captured_, options_.screenshotPath, error)) {
                Log::Info("Screenshot saved to \"" + options_.screenshotPath + "\"");
            } else {
                Log::Error("The screenshot could not be saved: " + error);
                exitCode = 1;
            }
            engine_->Quit();
            continue;
        }
        // The shot waits for a picture drawn after the UI has turned on, so the video plays
        // undimmed and the titles are there.
        if (setsShown_ > 0 && !framesWhenShown)
            framesWhenShown = renderer_->videoFramesDrawn();
        if (framesWhenShown && renderer_->videoFramesDrawn() > *framesWhenShown)
            CaptureNextFrame();
        if (engine_->time().realtimeSinceStartup > options_.screenshotTimeout) {
            Log::Error("No video frame was shown within " +
                       std::to_string(static_cast<int>(options_.screenshotTimeout)) + " s");
            exitCode = 1;
            engine_->Quit();
        }
    }
    return exitCode;
}

int RunWindowed(const PlayerSettings& settings, const WindowRunOptions& options, std::string& error) {
    std::unique_ptr<WindowedPlayer> player = WindowedPlayer::Open(settings, options, error);
    if (!player)
        return -1;
    return player->Run();
}

}  // namespace Lumo::App
