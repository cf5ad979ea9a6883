// Window: the desktop window the player is shown in, an SDL2 window with an OpenGL 3.3 core
// context, and the process-wide SDL video subsystem that it needs.
//
//     std::string error;
//     auto window = SdlGl::Window::Open({.title = "Lumo", .width = 1280, .height = 720}, error);
//     if (!window) ... // no display: run without a window
//
// The window owns its context, which is current on the main thread from Open until the window
// is destroyed. Events are read with PollEvent; the renderer draws into DrawableSize() and
// Swap() shows the picture (waiting for the display's refresh when vsync is on). A frame loop
// with nothing to draw sleeps in WaitForEvent; Wake, callable from any thread, ends that
// sleep (a decoder with a new picture calls it).
#pragma once

#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace Lumo::SdlGl {

class SdlClipboard;

struct WindowOptions {
    std::string title = "Lumo";
    int width = 1280;
    int height = 720;
    // A borderless window covering the whole desktop, for kiosks.
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
};

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether a display server is named in the environment ($DISPLAY or $WAYLAND_DISPLAY).
    static bool DisplayNamed();
    // Opens the window and its context; on failure answers null with the reason in `error`.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);

    bool PollEvent(SDL_Event& event);
    // Sleeps until an event is there (it stays in the queue) or `seconds` have passed; true
    // when an event is there.
    bool WaitForEvent(double seconds);
    // Makes WaitForEvent return; thread-safe, and several calls before the wait ends are one.
    static void Wake();
    // The event Wake sends, which PollEvent hands out like any other; it carries nothing.
    static bool IsWakeEvent(const SDL_Event& event);
    void Swap();

    // Looks up an OpenGL function of the current context, for libraries that draw in it.
    static void* LookUpGlFunction(void* unused, const char* name);
    // The X11 display of the window; null on other window systems.
    void* X11Display() const;
    // Whether OpenGL is drawn by the CPU (Mesa's llvmpipe or softpipe, as under Xvfb).
    bool SoftwareRendered() const;

    // The size of the window in screen coordinates (mouse positions use these).
    void Size(int& width, int& height) const;
    // The size of the picture in pixels (larger than Size on high-density screens).
    void DrawableSize(int& width, int& height) const;
    // The display's refresh rate; 60 when the display does not tell.
    double RefreshRate() const;

    void SetTitle(const std::string& title);
    // Hides the pointer and reports only relative motion while on (for mouse look).
    void SetRelativeMouse(bool on);
    void SetCursorVisible(bool visible);
    bool fullscreen() const { return fullscreen_; }
    // Covers the whole desktop without a border, or goes back to the window it was; false
    // with the window unchanged when the window system refuses.
    bool SetFullscreen(bool on);

    SDL_Window* handle() const { return window_; }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool relativeMouse_ = false;
    int cursorShown_ = -1;
    // Text fields copy to and paste from the system clipboard while the window is open.
    std::unique_ptr<SdlClipboard> clipboard_;
};

}  // namespace Lumo::SdlGl
