// WindowHeadset: the headset a windowed player also shows its video in, asked for with
// `lumo-player --xr`. It is reached through OpenXR with the window's OpenGL context: while it
// is there it is the VR layer (mount changes, refresh rates, re-centring), and every frame
// the video sphere is drawn for both eyes as well as in the window. Where no headset can be
// used (no OpenXR runtime installed, no headset, a build without OpenXR) Open says why in one
// line and the player runs flat.
#pragma once

#include <memory>

namespace Lumo {
class Engine;
}
namespace Lumo::SdlGl {
class SceneRenderer;
}

namespace Lumo::App {

class WindowHeadset {
public:
    // Needs the window's context current. Null, after one warning, when no headset is usable.
    static std::unique_ptr<WindowHeadset> Open();
    ~WindowHeadset();
    WindowHeadset(const WindowHeadset&) = delete;
    WindowHeadset& operator=(const WindowHeadset&) = delete;

    // Reads the headset's events; at the start of each frame.
    void BeginFrame();
    // Draws the video sphere for both eyes through the main camera.
    void Render(const Engine& engine, SdlGl::SceneRenderer& renderer);
    // The viewer left the app from the headset.
    bool exitRequested() const;

    // What the warning says before the reason.
    static constexpr const char* kNotUsed = "Headset not used: ";

private:
    struct Impl;
    explicit WindowHeadset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Lumo::App
