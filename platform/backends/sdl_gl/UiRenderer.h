// UiRenderer: draws canvases (their images and labels) and the gaze reticle.
//
// A world-space canvas is a flat rectangle in the scene seen through the view; a screen-space
// canvas covers the window, one canvas unit being scaleFactor pixels. Elements are drawn in
// hierarchy order, later siblings on top. An image shows its sprite (or a plain rectangle),
// tinted by its colour; a Filled image shows the fraction fillAmount of a full turn,
// clockwise from the top, as the dwell rings do. A raw image shows the part uvRect of its
// texture (or of its material's main texture) stretched over its rectangle. Labels are laid out with the Font and drawn
// in their colour; rich-text labels show their text without the markup. Everything is faded by
// the alpha of the canvas groups above it. Textures of sprites and rasterized labels are kept
// between frames and dropped when their element was not drawn in a frame.
//
// A RectMask clips what lies below it on a screen-space canvas to its rectangle (nested
// masks to their intersection), as scroll views need. A focused input field shows its caret
// after the character it stands before, a thin bar in the label's colour.
//
// A frame is collected first (BeginFrame, DrawCanvas, DrawReticle, EndFrame) and drawn by
// Flush, so the caller can tell from SameAsLastFlush whether the UI looks as it did.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/sdl_gl/Font.h"
#include "platform/backends/sdl_gl/GlProgram.h"
#include "platform/backends/sdl_gl/ViewProjection.h"
#include "platform/core/Math.h"

namespace Lumo {
class SceneObject;
}
namespace Lumo::Media {
struct Texture;
}
namespace Lumo::UI {
class Canvas;
class Image;
class RawImage;
class RectTransform;
}  // namespace Lumo::UI

namespace Lumo::SdlGl {

class UiRenderer {
public:
    // Null with the reason when the shaders do not build. A font that cannot be loaded only
    // leaves labels undrawn (logged once).
    static std::unique_ptr<UiRenderer> Create(const std::string& fontPath, std::string& error);
    ~UiRenderer();

    // The size of the picture in pixels, for screen-space canvases and the reticle.
    void BeginFrame(int screenWidth, int screenHeight);
    void DrawCanvas(const UI::Canvas& canvas, const ViewProjection& view);
    // A white dot in a dark ring, `diameter` pixels across, centred on the screen point
    // (origin bottom-left).
    void DrawReticle(Vector2 screenPoint, float diameter);
    // Drops the textures of elements that were not drawn since BeginFrame.
    void EndFrame();
    // Whether the frame collected since BeginFrame would draw what the last Flush drew.
    bool SameAsLastFlush() const { return flushed_ && quads_ == lastFlushed_; }
    // Draws the collected frame into the current framebuffer.
    void Flush();

    size_t cachedLabels() const { return labels_.size(); }
    size_t cachedSprites() const { return sprites_.size(); }

private:
    struct Corners;
    struct Label {
        std::string text;
        int pixelSize = 0, width = 0, height = 0, alignment = 0;
        bool wrap = true;
        std::unique_ptr<GlTexture> texture;
        bool used = false;
    };
    struct SpriteTexture {
        std::weak_ptr<Media::Texture> source;
        const void* pixels = nullptr;
        int width = 0, height = 0;
        std::unique_ptr<GlTexture> texture;
        bool used = false;
    };
    enum class Mode { Picture = 0, Coverage = 1, Reticle = 2 };
    // One rectangle of the frame, with everything that decides its pixels.
    struct Quad {
        std::array<float, 32> vertices{};  // four corners in strip order: clip, uv, local
        Mode mode = Mode::Picture;
        std::array<float, 4> color{};
        float fill = 1;
        const GlTexture* texture = nullptr;
        std::uint64_t textureSerial = 0;
        // The window pixels the quad may colour: left, bottom, right, top.
        std::array<float, 4> clipRect{-1e9f, -1e9f, 1e9f, 1e9f};
        bool operator==(const Quad&) const = default;
    };

    UiRenderer() = default;
    void Walk(const SceneObject& object, const Corners& space, std::array<float, 4> clipRect);
    void DrawCaret(const SceneObject& fieldObject, const Corners& space, float alpha);
    void DrawImage(const UI::Image& image, const UI::RectTransform& rect, const Corners& space, float alpha);
    void DrawRawImage(const UI::RawImage& image, const UI::RectTransform& rect, const Corners& space,
                      float alpha);
    void DrawLabel(const void* owner, const std::string& text, float fontSize, bool autoSize, float minSize,
                   float maxSize, int alignment, bool wrap, Color color, const UI::RectTransform& rect,
                   const Corners& space, float alpha);
    GlTexture* SpriteTextureFor(const std::shared_ptr<Media::Texture>& texture);
    void Submit(const std::array<std::array<float, 4>, 4>& clip, const float uv[4], Mode mode, Color color,
                float fill, const GlTexture& texture);

    std::unique_ptr<GlProgram> program_;
    std::unique_ptr<GlTexture> white_;
    std::unique_ptr<Font> font_;
    GLuint vao_ = 0, vbo_ = 0;
    int screenWidth_ = 1, screenHeight_ = 1;
    std::map<const void*, Label> labels_;
    std::map<const void*, SpriteTexture> sprites_;
    std::vector<Quad> quads_, lastFlushed_;
    std::array<float, 4> clipRect_{-1e9f, -1e9f, 1e9f, 1e9f};
    bool flushed_ = false;
};

}  // namespace Lumo::SdlGl
