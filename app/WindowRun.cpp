/*
 * Runs the player in an SDL window, one engine frame at a time. Open creates the window, renderer,
 * optional backends and headset, then the engine, whose onBeginFrame and onRender events call back
 * into BeginFrame and Render. Each Frame waits as the pacer decided, runs the engine, and then
 * turns what happened into the next wait. The two callbacks report through flags such as
 * drewThisFrame_ and inputThisFrame_, which Frame reads once the engine returns. Run repeats this
 * and decides when a timed or screenshot run ends.
 */
#include "app/WindowRun.h"

#include <SDL2/SDL_events.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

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

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Answers whether any real backend was installed, so the run knows to put the defaults back.
bool InstallMediaBackends([[maybe_unused]] const SdlGl::Window& window) {
    bool installed = false;
#ifdef LUMO_HAVE_MPV
    // libmpv draws on the graphics card in the window's context and wakes the window when it
    // has a new picture or an event.
    int width = 0, height = 0;
    window.DrawableSize(width, height);
    // Zero when the graphics card draws; under software rendering the limit is the window's pixel
    // count, 1280 x 720 giving 921600. The cast comes before the product so that it is computed in
    // 64 bits.
    const long long mostPixels = window.SoftwareRendered() ? static_cast<long long>(width) * height : 0;
    // A machine without a sound device has been told so once, by the audio output; libmpv would
    // try every sound system again for each video and print their errors.
    std::string audioOutput = Mpv::kDesktopAudioOutputs;
#ifdef LUMO_HAVE_OPENAL
    if (const auto device = OpenAL::AudioDevice::SharedDefault(); !device || device->IsSilent())
        audioOutput = "null";
#endif
    // The factory runs later, when a video player needs a backend, so it captures its values by
    // copy; the locals here are gone by then.
    Media::MediaBackends::SetVideoFactory([display = window.X11Display(), mostPixels, audioOutput] {
        return std::make_unique<Mpv::MpvVideoBackend>(
            Mpv::MpvOptions{.output = Mpv::MpvOutput::OpenGL,
                            .audioOutput = audioOutput,
                            .gl = {.lookup = &SdlGl::Window::LookUpGlFunction,
                                   .x11Display = display,
                                   .maxPicturePixels = mostPixels},
                            .wakeup = &SdlGl::Window::Wake});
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
    // Looked up on the first call only. A null result is kept too, so a machine without a device
    // is not asked again every frame.
    static const std::shared_ptr<OpenAL::AudioDevice> device = OpenAL::AudioDevice::SharedDefault();
    if (device)
        device->SetListener(camera.Position(), camera.Rotation());
}
#endif

}  // namespace

// The 60 frames per second hold only until Open replaces the pacer with one built from the
// window's real rate.
WindowedPlayer::WindowedPlayer(const PlayerSettings& settings, const WindowRunOptions& options)
    : settings_(settings),
      options_(options),
      environment_(settings),
      input_({.dragTurnsView = settings.dragTurnsView, .dragThreshold = settings.dragThreshold}),
      view_({.mouseSensitivity = settings.mouseSensitivity,
             .keyTurnSpeed = settings.keyTurnSpeed,
             .pitchLimit = settings.pitchLimit}),
      pacer_({.frameRate = 60, .drawEveryFrame = options.drawEveryFrame}) {}

WindowedPlayer::~WindowedPlayer() {
    // The scene goes while the window's context still lives, and the default backends come
    // back for whatever runs next in this process.
    engine_.reset();
    // Only a run that installed backends removes them, so factories a caller set up for itself
    // survive.
    if (installedBackends_) {
        Media::MediaBackends::SetVideoFactory({});
        Media::MediaBackends::SetAudioFactory({});
    }
}

std::unique_ptr<WindowedPlayer> WindowedPlayer::Open(const PlayerSettings& settings,
                                                     const WindowRunOptions& options, std::string& error) {
    // The constructor is private, which rules out make_unique. From here each early return
    // destroys a half-built player, so the destructor has to cope with a null engine_ and with
    // installedBackends_ still false.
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
    // Needs the open window: the video factory takes its display and the picture limit from it.
    if (options.installMediaBackends)
        player->installedBackends_ = InstallMediaBackends(*player->window_);

    // Opened while the window's context exists, and before the pacer below, which draws every
    // frame if there is a headset.
    if (options.tryHeadset)
        player->headset_ = WindowHeadset::Open();

    // A rate of zero or less in the settings means the display's own refresh rate.
    const double rate =
        settings.windowFrameRate > 0 ? settings.windowFrameRate : player->window_->RefreshRate();
    // The window holds the frame rate itself (WaitForFrame), sleeping longer while still; a
    // headset needs every display frame.
    player->pacer_ = SdlGl::FramePacer(
        {.frameRate = rate, .drawEveryFrame = options.drawEveryFrame || player->headset_ != nullptr});
    player->engine_ = std::make_unique<Engine>(std::make_unique<SystemClock>());
    // The input state is reached through a static accessor and outlives a player, so keys left
    // from an earlier run are cleared.
    InputState::Current().Reset();
    int width = 0, height = 0;
    player->window_->DrawableSize(width, height);
    UI::Screen::SetSize(width, height);
    // Set to match the window just opened; BeginFrame compares the two and would otherwise switch
    // the mode on the first frame.
    UI::Screen::SetFullScreen(settings.fullscreen);

    // The callbacks may keep this raw pointer because the player owns the engine that holds them,
    // and a player can be neither copied nor moved.
    WindowedPlayer* self = player.get();
    Engine& engine = *player->engine_;
    engine.onBeginFrame.Add([self] { self->BeginFrame(); });
    engine.RegisterScene(kPlayerSceneName, [self](Engine& e) {
        self->scene_ = BuildPlayerScene(e, self->settings_);
        self->scene_.media->OnTurnOnUi.Add([self] { ++self->setsShown_; });
    });
    // Must precede the load below, since firstScene may name one of these scenes.
    if (options.registerScenes)
        options.registerScenes(engine, self->settings_);
    engine.LoadSceneImmediately(options.firstScene.empty() ? std::string(kPlayerSceneName) : options.firstScene);
    // Added after the scene, so the video players have rendered their frame when this draws.
    engine.onRender.Add([self] { self->Render(); });
    return player;
}

// Runs at the start of each engine frame, in a fixed order: window mode and sizes, events, quit
// requests, and last the cursor and view, which depend on the input just read.
void WindowedPlayer::BeginFrame() {
    // The scene asks for full screen through the screen's flag (the F key); the window follows
    // it here, or the flag follows a window system that refuses.
    if (UI::Screen::fullScreen() != window_->fullscreen()) {
        if (window_->SetFullscreen(UI::Screen::fullScreen())) {
            exposed_ = true;
        } else {
            Log::Warning("The window could not switch full screen " + std::string(UI::Screen::fullScreen() ? "on" : "off"));
            UI::Screen::SetFullScreen(window_->fullscreen());
        }
    }
    int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
    window_->Size(windowWidth, windowHeight);
    window_->DrawableSize(width, height);
    // The two sizes can differ on a dense display, for example a 1280 x 720 window with a 2560 x
    // 1440 drawable, so the bridge gets both.
    input_.SetGeometry(windowWidth, windowHeight, width, height);
    UI::Screen::SetSize(width, height);

    InputState& state = InputState::Current();
    input_.BeginFrame(state);
    SDL_Event event;
    inputThisFrame_ = false;
    while (window_->PollEvent(event)) {
        // A wake event only ends the wait. It is skipped before inputThisFrame_ is set, so a new
        // video picture does not count as input to the pacer.
        if (SdlGl::Window::IsWakeEvent(event))
            continue;
        inputThisFrame_ = true;
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
             event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
            exposed_ = true;
        const bool closing = event.type == SDL_QUIT ||
                             (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
        // With a handler the close event stops here and never reaches input_, so it cannot raise
        // quitRequested by itself.
        if (closing && options_.onCloseRequested) {
            options_.onCloseRequested();
            continue;
        }
        input_.Handle(event, state);
    }
    if (headset_)
        headset_->BeginFrame();
    // The requests may stay true over several frames; the last test keeps Quit from being called
    // again.
    if ((input_.quitRequested() || (headset_ && headset_->exitRequested())) && !engine_->QuitRequested())
        engine_->Quit();

    const bool locked = state.cursorLockState == CursorLockMode::Locked;
    window_->SetRelativeMouse(locked);
    // A locked cursor is hidden even when the scene has left cursorVisible on.
    window_->SetCursorVisible(state.cursorVisible && !locked);
    if (UI::Camera* camera = UI::Camera::main()) {
        // Unscaled time lets the viewer keep turning the view while the game's time scale is zero.
        view_.Apply(camera->gameObject(), input_.lookDelta(), !locked, state,
                    engine_->time().unscaledDeltaTime);
#ifdef LUMO_HAVE_OPENAL
        PlaceListener(camera->transform());
#endif
    }
}

void WindowedPlayer::Render() {
    // Comes before the window's draw and its early return, so the headset gets its frame even when
    // the window skips one.
    if (headset_)
        headset_->Render(*engine_, *renderer_);
    int width = 0, height = 0;
    window_->DrawableSize(width, height);
    // A requested capture, lost window contents or a run that draws every frame overrides the
    // renderer's option to skip an unchanged picture.
    const bool force = captureNext_ || exposed_ || pacer_.drawEveryFrame();
    drewThisFrame_ = renderer_->Draw(*engine_, width, height, !force);
    if (!drewThisFrame_)
        return;
    // The flags are cleared only after a real draw; a skipped frame leaves the request standing
    // for the next one.
    exposed_ = false;
    if (captureNext_) {
        // Read before the swap, because the back buffer's contents are undefined afterwards.
        captured_ = SdlGl::ReadFramebuffer(width, height);
        captureNext_ = false;
    }
    window_->Swap();
    ++framesPresented_;
    for (Media::VideoPlayer* player : engine_->FindObjectsOfType<Media::VideoPlayer>()) player->FramePresented();
    // Set once, after the swap, so it marks a video picture that was presented and not merely
    // decoded. Run and RunDeadline both count from it.
    if (!firstVideoShown_ && renderer_->videoFramesDrawn() > 0)
        firstVideoShown_ = engine_->time().realtimeSinceStartup;
}

// Lets a still window wake in time for the checks in Run. With quitAfter 10 and the first video
// shown at 2.5 s the deadline is 12.5 s; before any video it is firstFrameTimeout. A screenshot
// run whose video has appeared has no deadline here.
double WindowedPlayer::RunDeadline() const {
    if (engine_->QuitRequested())
        return kInfinity;
    const bool waitsForVideo = !options_.screenshotPath.empty() || options_.quitAfter;
    if (waitsForVideo && !firstVideoShown_)
        return options_.firstFrameTimeout;
    if (options_.quitAfter && firstVideoShown_)
        return *firstVideoShown_ + *options_.quitAfter;
    return kInfinity;
}

// Returns at once on the first frame, when wait_ is still empty, and for a pending capture, which
// should not sit out a still window's long sleep.
void WindowedPlayer::WaitForFrame() {
    // A quit is carried out at once: the frame interval is for frames that show something.
    if (!wait_ || captureNext_ || engine_->QuitRequested())
        return;
    const double remaining = wait_->until - engine_->clock().Now();
    if (remaining <= 0)
        return;
    // A wait that ends on events is cut short by input or by Window::Wake from the video backend;
    // the other kind sleeps its full time.
    if (wait_->endsOnEvent)
        window_->WaitForEvent(remaining);
    else
        std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
}

bool WindowedPlayer::Frame() {
    if (engine_->HasQuit())
        return false;
    WaitForFrame();
    engine_->Frame();
    const FrameTime& time = engine_->time();
    const Scheduler::Upcoming due = engine_->scheduler().NextDue();
    // Converts game time to real time: work due at 13 with the game at 10 and a scale of 0.5 is 6
    // real seconds away. A stopped game never reaches it, hence infinity, which also avoids
    // dividing by zero.
    const double untilGameDue =
        time.timeScale > 0 ? (due.gameTime - time.time) / static_cast<double>(time.timeScale) : kInfinity;
    // The earliest of the scheduler's real-time work, its converted game-time work and the run's
    // deadline limits the sleep. A pending quit asks for every frame so that it is carried out
    // promptly.
    SdlGl::FrameReport report{.start = time.realtimeSinceStartup,
                              .drew = drewThisFrame_,
                              .input = inputThisFrame_,
                              .everyFrame = due.everyFrame || engine_->QuitRequested(),
                              .nextDue = std::min({due.realTime, time.realtimeSinceStartup + untilGameDue,
                                                   RunDeadline()})};
    // Cleared after the report has read it, so the next frame starts as not drawn even if Render
    // does not run.
    drewThisFrame_ = false;
    wait_ = pacer_.After(report);
    return !engine_->HasQuit();
}

int WindowedPlayer::Run() {
    const bool shooting = !options_.screenshotPath.empty();
    const bool waitsForVideo = shooting || options_.quitAfter;
    int exitCode = 0;
    std::optional<std::uint64_t> framesWhenShown;
    while (Frame()) {
        // Quit takes effect in a later Frame. Until then the checks below are skipped, so a run
        // that is already ending cannot fail on the timeout.
        if (engine_->QuitRequested())
            continue;
        const double now = engine_->time().realtimeSinceStartup;
        if (waitsForVideo && !firstVideoShown_ && now > options_.firstFrameTimeout) {
            Log::Error("No video frame was shown within " +
                       std::to_string(static_cast<int>(options_.firstFrameTimeout)) + " s");
            exitCode = 1;
            engine_->Quit();
            continue;
        }
        // With quitAfter 0 this holds in the same pass that recorded the first video frame, since
        // both times come from the same engine frame.
        if (options_.quitAfter && firstVideoShown_ && now >= *firstVideoShown_ + *options_.quitAfter) {
            engine_->Quit();
            continue;
        }
        if (!shooting)
            continue;
        if (captured_) {
            std::string error;
            if (SdlGl::SavePng(*captured_, options_.screenshotPath, error)) {
                Log::Info("Screenshot saved to \"" + options_.screenshotPath + "\"");
            } else {
                Log::Error("The screenshot could not be saved: " + error);
                exitCode = 1;
            }
            // Ends the run whether or not the file was written; exitCode carries the failure.
            engine_->Quit();
            continue;
        }
        // The shot waits for a picture drawn after the UI has turned on, so the video plays
        // undimmed and the titles are there.
        if (setsShown_ > 0 && !framesWhenShown)
            framesWhenShown = renderer_->videoFramesDrawn();
        // Strictly more than the count noted: if 40 video frames were drawn when the UI came on,
        // the capture is requested at 41 and taken from the next frame drawn. The request repeats
        // harmlessly until captured_ is set.
        if (framesWhenShown && renderer_->videoFramesDrawn() > *framesWhenShown)
            CaptureNextFrame();
    }
    return exitCode;
}

// A failed Open gives -1, distinct from the 0 or 1 of Run, so the caller can tell a missing window
// from a failed run.
int RunWindowed(const PlayerSettings& settings, const WindowRunOptions& options, std::string& error) {
    std::unique_ptr<WindowedPlayer> player = WindowedPlayer::Open(settings, options, error);
    if (!player)
        return -1;
    return player->Run();
}

}  // namespace Lumo::App
