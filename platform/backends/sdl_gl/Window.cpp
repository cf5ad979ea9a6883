/*
 * Wraps one SDL window, its OpenGL context and the event queue behind the frame loop. Open brings
 * the parts up in order and the destructor takes them down in reverse, also when Open fails
 * halfway. Two process-wide atomics connect Wake, on whatever thread, with PollEvent: Wake queues
 * at most one event and PollEvent allows the next. Events must therefore be read through
 * PollEvent, or later wakes are held back.
 */
#include "platform/backends/sdl_gl/Window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include "platform/backends/sdl_gl/Gl.h"
#include "platform/backends/sdl_gl/SdlClipboard.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Lumo::SdlGl {

namespace {

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Set by the first Open; (Uint32)-1 until then, which no event has.
std::atomic<Uint32> gWakeEventType{static_cast<Uint32>(-1)};
// A wake event is queued and not yet read: more would only fill the queue.
std::atomic<bool> gWakeQueued{false};

}  // namespace

// The clipboard goes while SDL's video is still up, and the context before its window. SDL counts
// subsystem starts, so this quit balances the one start made in Open.
Window::~Window() {
    clipboard_.reset();
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::DisplayNamed() {
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!DisplayNamed()) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    // The player keeps running when the window loses focus in full screen (kiosks switch to
    // the on-screen keyboard).
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video could not start: ") + SDL_GetError();
        return nullptr;
    }
    // The event type is registered once per process and reused by later windows.
    if (gWakeEventType.load() == static_cast<Uint32>(-1))
        gWakeEventType.store(SDL_RegisterEvents(1));
    // Made only after SDL video has started, since from here on every early return runs the
    // destructor and its quit.
    std::unique_ptr<Window> window(new Window());
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Nothing is depth-tested (the sphere goes first, then canvases far to near), so the
    // window has no depth buffer to clear every frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int width = options.width > 0 ? options.width : 1280;
    const int height = options.height > 0 ? options.height : 720;
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       width, height, flags);
    if (!window->window_) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // Adaptive vsync where the driver has it, plain vsync otherwise; without either the
    // engine's clock still holds the frame rate.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    if (!options.vsync)
        SDL_GL_SetSwapInterval(0);
    window->fullscreen_ = options.fullscreen;
    window->clipboard_ = std::make_unique<SdlClipboard>();
    return window;
}

bool Window::SetFullscreen(bool on) {
    // fullscreen_ follows only a change that SDL accepted, so after a refusal the same request is
    // tried again.
    if (on == fullscreen_)
        return true;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    fullscreen_ = on;
    return true;
}

bool Window::PollEvent(SDL_Event& event) {
    if (SDL_PollEvent(&event) == 0)
        return false;
    // Cleared as the event leaves the queue, so a Wake from now on queues a new one.
    if (IsWakeEvent(event))
        gWakeQueued.store(false);
    return true;
}

bool Window::WaitForEvent(double seconds) {
    // Written as a negation so that NaN, too, checks the queue without sleeping.
    if (!(seconds > 0))
        return SDL_PollEvent(nullptr) != 0;
    // Rounded up, so that 0.0004 s waits 1 ms and not 0, which would make the frame loop spin. The
    // cap of an hour, 3,600,000 ms, keeps the value within int.
    const double milliseconds = std::ceil(std::min(seconds, 3600.0) * 1000.0);
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds)) != 0;
}

void Window::Wake() {
    const Uint32 type = gWakeEventType.load();
    // The type is tested first, so a Wake before the first Open leaves the flag alone. The
    // exchange lets just one of several threads go on to push.
    if (type == static_cast<Uint32>(-1) || gWakeQueued.exchange(true))
        return;
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    // Without an event in the queue nothing would clear the flag, so a failed or filtered push
    // takes it back.
    if (SDL_PushEvent(&event) <= 0)
        gWakeQueued.store(false);
}

bool Window::IsWakeEvent(const SDL_Event& event) {
    return event.type == gWakeEventType.load();
}

void* Window::LookUpGlFunction(void* /*unused*/, const char* name) {
    return SDL_GL_GetProcAddress(name);
}

bool Window::SoftwareRendered() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // OpenGL gives null without a current context; that counts as not software.
    if (!renderer)
        return false;
    const std::string name = renderer;
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("Software Rasterizer") != std::string::npos;
}

void* Window::X11Display() const {
    SDL_SysWMinfo info;
    // SDL checks this version to know the layout of the structure, so it must be filled in before
    // the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info))
        return nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    // The connection belongs to SDL: callers may use it while the window lives but must not close
    // it.
    if (info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.display;
#endif
    return nullptr;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::Size(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void Window::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

double Window::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL reports 0 for an unspecified rate, which falls through to 60 like a failed query.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::SetRelativeMouse(bool on) {
    if (on == relativeMouse_)
        return;
    relativeMouse_ = on;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void Window::SetCursorVisible(bool visible) {
    const int wanted = visible ? 1 : 0;
    // cursorShown_ starts at -1, which matches neither state, so the first call always reaches
    // SDL.
    if (wanted == cursorShown_)
        return;
    cursorShown_ = wanted;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace Lumo::SdlGl
