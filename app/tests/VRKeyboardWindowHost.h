// A window for a scene that is not the player's: the engine on the virtual clock (one frame of
// 1/64 s per Frame, so dwell timings count in frames), the window's events fed into the input
// state, and every frame drawn, so a test can push SDL events, run frames and read pixels.
#pragma once

#include <SDL2/SDL_events.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/backends/sdl_gl/InputBridge.h"
#include "platform/backends/sdl_gl/SceneRenderer.h"
#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/backends/sdl_gl/Window.h"
#include "platform/input/InputState.h"
#include "platform/media/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Screen.h"

namespace Lumo::Testing {

class SceneWindow {
public:
    // Null with the reason in `error` when no window or renderer can be made.
    static std::unique_ptr<SceneWindow> Open(int width, int height, std::string& error) {
        std::unique_ptr<SceneWindow> host(new SceneWindow());
        host->window_ = SdlGl::Window::Open(
            {.title = "Lumo test", .width = width, .height = height, .vsync = false, .resizable = false}, error);
        if (!host->window_)
            return nullptr;
        host->renderer_ = SdlGl::SceneRenderer::Create({}, error);
        if (!host->renderer_)
            return nullptr;
        host->engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 64.0));
        InputState::Current().Reset();
        SceneWindow* self = host.get();
        host->engine_->onBeginFrame.Add([self] { self->BeginFrame(); });
        host->engine_->onRender.Add([self] { self->Render(); });
        return host;
    }

    ~SceneWindow() { engine_.reset(); }

    void Frame() { engine_->Frame(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // The picture of the next frame.
    Media::Texture Capture() {
        capture_ = true;
        Frame();
        return captured_ ? *captured_ : Media::Texture{};
    }

    Engine& engine() { return *engine_; }
    SdlGl::Window& window() { return *window_; }

private:
    SceneWindow() : input_({.dragTurnsView = false}) {}

    void BeginFrame() {
        int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
        window_->Size(windowWidth, windowHeight);
        window_->DrawableSize(width, height);
        input_.SetGeometry(windowWidth, windowHeight, width, height);
        UI::Screen::SetSize(width, height);
        InputState& state = InputState::Current();
        input_.BeginFrame(state);
        SDL_Event event;
        while (window_->PollEvent(event)) {
            if (!SdlGl::Window::IsWakeEvent(event))
                input_.Handle(event, state);
        }
    }

    void Render() {
        int width = 0, height = 0;
        window_->DrawableSize(width, height);
        renderer_->Draw(*engine_, width, height);
        if (capture_) {
            captured_ = SdlGl::ReadFramebuffer(width, height);
            capture_ = false;
        }
        window_->Swap();
    }

    std::unique_ptr<SdlGl::Window> window_;
    std::unique_ptr<SdlGl::SceneRenderer> renderer_;
    std::unique_ptr<Engine> engine_;
    SdlGl::InputBridge input_;
    bool capture_ = false;
    std::optional<Media::Texture> captured_;
};

}  // namespace Lumo::Testing
