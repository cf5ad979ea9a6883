// SceneRenderer: draws what the engine's scene shows, once per frame, into the current
// OpenGL context: the 360 video sphere, the world-space canvases, the screen-space canvases
// and the gaze reticle, seen through the main camera.
//
// The sphere is the first active video player whose object also has a Renderer; it is tinted
// by that renderer's material "_Color" (the video dimmer). Canvases are drawn by sortingOrder,
// world-space canvases at equal order from the farthest to the nearest, screen-space ones over
// them. The reticle is drawn while a gaze input module is enabled: at its reticle object when
// that is active and in front of the camera, else at the centre of the screen.
//
// A window that draws only when needed asks for a frame with `onlyIfChanged`: the frame is
// then collected, compared with the last one drawn (the video picture, the view, the tint and
// every UI rectangle with its texture) and left undrawn when nothing differs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backends/sdl_gl/UiRenderer.h"
#include "platform/backends/sdl_gl/VideoSphereRenderer.h"
#include "platform/core/Math.h"

namespace Lumo {
class Engine;
}

namespace Lumo::SdlGl {

struct SceneRendererOptions {
    std::string fontPath = Font::kDefaultPath;
    float reticleDiameter = 14;  // pixels
};

class SceneRenderer {
public:
    // Needs the context current; null with the reason when the shaders do not build.
    static std::unique_ptr<SceneRenderer> Create(const SceneRendererOptions& options, std::string& error);

    // Draws the frame into the window's framebuffer at that size (pixels) and answers true;
    // with `onlyIfChanged`, draws nothing and answers false when the frame would show what the
    // last drawn one showed. The OpenGL state is left at its defaults, as libmpv's renderer
    // expects it.
    bool Draw(const Engine& engine, int width, int height, bool onlyIfChanged = false);

    // Draws only the video sphere through `view` into the framebuffer bound now, at that size
    // (pixels): a headset draws each eye this way. False while there is no picture to show.
    bool DrawSphere(const Engine& engine, const ViewProjection& view, int width, int height);

    // Video pictures drawn so far; a test waits for the first one before it looks.
    std::uint64_t videoFramesDrawn() const { return videoFramesDrawn_; }
    // Where the reticle was drawn in the last frame (pixels, origin bottom-left), if it was.
    std::optional<Vector2> reticlePosition() const { return reticle_; }

    UiRenderer& ui() { return *ui_; }

private:
    // Everything but the UI that decides the frame's pixels.
    struct FrameKey {
        int width = 0, height = 0;
        VideoSphereRenderer::PictureKey picture;
        std::array<float, 4> tint{};
        std::array<float, 9> rays{};
        std::array<float, 4> sphereRotation{};
        bool operator==(const FrameKey&) const = default;
    };

    SceneRenderer() = default;
    static void ResetGlState();
    // Takes the picture of the scene's video sphere (the first enabled player with a renderer)
    // with its tint and rotation; false when there is none or it has no picture.
    bool UpdateSphere(const Engine& engine, Color& tint, Quaternion& sphereRotation);

    SceneRendererOptions options_;
    std::optional<FrameKey> drawn_;
    std::unique_ptr<VideoSphereRenderer> sphere_;
    std::unique_ptr<UiRenderer> ui_;
    std::uint64_t videoFramesDrawn_ = 0;
    std::optional<Vector2> reticle_;
};

}  // namespace Lumo::SdlGl
