// Screen: the size of the window (or, headless, of the pretend screen) in pixels.
//
// Cameras, screen-space canvases and the pointer modules read it; the window backend sets it
// when the window opens or is resized, and tests set it to whatever they need.
#pragma once

namespace Lumo::UI {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Sizes below one pixel are raised to one, so aspect ratios never divide by zero.
    static void SetSize(int w, int h) {
        width_ = w < 1 ? 1 : w;
        height_ = h < 1 ? 1 : h;
    }
    static bool fullScreen() { return fullScreen_; }
    static void SetFullScreen(bool on) { fullScreen_ = on; }

private:
    static inline int width_ = 1920;
    static inline int height_ = 1080;
    static inline bool fullScreen_ = false;
};

}  // namespace Lumo::UI
