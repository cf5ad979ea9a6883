/*
 * Turns canvases and the reticle into a flat list of textured quads, then draws that list in order
 * with one shader program. DrawCanvas walks the object tree; the drawing methods find corners in
 * clip space through Corners and pass them to Submit, which appends a Quad carrying the current
 * clipRect_. Label and sprite textures live in two caches whose entries are marked used while a
 * frame is collected. The calls go BeginFrame, the drawing, EndFrame, then Flush, since quads
 * point at cached textures without owning them.
 */
#include "platform/backends/sdl_gl/UiRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/media/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace Lumo::SdlGl {

namespace {

// Positions arrive in clip space already, so there is no matrix here. World-space corners keep
// their w, which lets the GPU interpolate the texture coordinates in perspective.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 aClip;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
out vec2 vUv;
out vec2 vLocal;
void main() {
    gl_Position = aClip;
    vUv = aUv;
    vLocal = aLocal;
}
)";

// uMode takes the values of UiRenderer::Mode. The clip test compares window pixels with uClip, so
// it works for a quad of any shape. For uFill the angle is measured from the top towards the
// right, in fractions of the rectangle: 0.25 keeps just the top right quarter. In the reticle mode
// r is 1 at the edge of the quad, the dot ends at 0.55 and the dark ring fills the rest.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
out vec4 oColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uMode;
uniform float uFill;
uniform vec4 uClip;
const float TURN = 6.28318530718;
void main() {
    if (gl_FragCoord.x < uClip.x || gl_FragCoord.y < uClip.y || gl_FragCoord.x > uClip.z || gl_FragCoord.y > uClip.w)
        discard;
    vec4 c;
    if (uMode == 1) {
        c = vec4(uColor.rgb, uColor.a * texture(uTexture, vUv).r);
    } else if (uMode == 2) {
        float r = length(vLocal - vec2(0.5)) * 2.0;
        if (r > 1.0) discard;
        c = r < 0.55 ? uColor : vec4(0.0, 0.0, 0.0, 0.75 * uColor.a);
    } else {
        c = texture(uTexture, vUv) * uColor;
    }
    if (uFill < 1.0) {
        vec2 d = vLocal - vec2(0.5);
        float a = atan(d.x, d.y);
        if (a < 0.0) a += TURN;
        if (a > uFill * TURN) discard;
    }
    if (c.a <= 0.0) discard;
    oColor = c;
}
)";

// Eight floats without padding. Four of these are copied byte for byte into Quad::vertices, and
// the attribute pointers set in Create follow this layout, so the three must change together.
struct Vertex {
    float clip[4];
    float uv[2];
    float local[2];
};

// Label textures are rasterized at about the size they appear on screen, in steps of a power
// of two so that turning the view does not rasterize them again every frame.
float QuantizedDensity(float density) {
    // Written as a negation so that NaN ends up here too, along with zero and negative values.
    if (!(density > 0))
        return 1;
    // A density of 1.3 rounds to 1 and 2.5 rounds to 2; the texture is only redone when the
    // rounded value changes.
    const float step = std::exp2(std::round(std::log2(density)));
    return std::clamp(step, 0.25f, 8.0f);
}

// The longest side of a label's bitmap in pixels. Dividing it by a side in canvas units gives the
// highest density allowed: a label 4096 units wide gets at most 0.5.
constexpr int kMaxLabelSide = 2048;

}  // namespace

// How corners of elements below one canvas reach clip space.
struct UiRenderer::Corners {
    // World space uses `view`; screen space uses canvasObject, canvasMin and scale instead.
    bool world = true;
    const SceneObject* canvasObject = nullptr;
    // The canvas's lower left corner in its own coordinates. Subtracting it moves the origin to
    // the window's bottom left.
    Vector2 canvasMin;
    float scale = 1;
    const ViewProjection* view = nullptr;
    int screenWidth = 1, screenHeight = 1;

    // The corners (bottom-left, top-left, top-right, bottom-right) of the part [s0, s1] ×
    // [t0, t1] of the element's rectangle, as fractions of its width and height.
    std::array<std::array<float, 4>, 4> Clip(const UI::RectTransform& rect, float s0 = 0, float t0 = 0,
                                             float s1 = 1, float t1 = 1) const {
        const std::array<Vector3, 4> c = world ? rect.GetWorldCorners() : rect.GetCornersIn(canvasObject);
        // Walks along the bottom edge by s and the left edge by t, so rotated and slanted elements
        // work as well as upright ones.
        auto at = [&](float s, float t) { return c[0] + (c[3] - c[0]) * s + (c[1] - c[0]) * t; };
        const Vector3 points[4] = {at(s0, t0), at(s0, t1), at(s1, t1), at(s1, t0)};
        std::array<std::array<float, 4>, 4> out{};
        for (size_t i = 0; i < 4; ++i) {
            if (world) {
                out[i] = view->ToClip(points[i]);
            } else {
                const float x = (points[i].x - canvasMin.x) * scale;
                const float y = (points[i].y - canvasMin.y) * scale;
                // Pixels 0 to screenWidth become -1 to 1, so x = 960 in a window 1920 wide gives
                // 0. With w = 1 there is no perspective.
                out[i] = {2 * x / static_cast<float>(screenWidth) - 1,
                          2 * y / static_cast<float>(screenHeight) - 1, 0, 1};
            }
        }
        return out;
    }

    // Screen pixels per canvas unit along the element's height.
    float Density(const UI::RectTransform& rect) const {
        // One canvas unit is `scale` pixels everywhere on a screen-space canvas, so nothing needs
        // projecting.
        if (!world)
            return scale;
        const auto clip = Clip(rect);
        auto toScreenY = [&](const std::array<float, 4>& p) {
            // A corner at or behind the eye has no usable projection and counts as 0.
            return p[3] > 1e-4f ? (p[1] / p[3]) * 0.5f * static_cast<float>(screenHeight) : 0.0f;
        };
        // Measures the left edge, from its bottom to its top corner. Screen heights of -125 and
        // 125 give 250 pixels, which over 100 units is a density of 2.5.
        const float pixels = std::fabs(toScreenY(clip[1]) - toScreenY(clip[0]));
        const float units = rect.size().y;
        return units > 0 ? pixels / units : 1;
    }
};

// Needs a current GL context. Only a failed shader build returns null and fills `error`; a missing
// font leaves font_ empty, which DrawLabel and DrawCaret check for.
std::unique_ptr<UiRenderer> UiRenderer::Create(const std::string& fontPath, std::string& error) {
    std::unique_ptr<UiRenderer> renderer(new UiRenderer());
    renderer->program_ = GlProgram::Build(kVertex, kFragment, error);
    if (!renderer->program_)
        return nullptr;
    std::string fontError;
    renderer->font_ = Font::Load(fontPath, fontError);
    if (!renderer->font_)
        Log::Warning("UI labels are not drawn: " + fontError);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // A single white pixel, so that plain rectangles go through the same shader path as pictures:
    // white times uColor is uColor.
    renderer->white_ = std::make_unique<GlTexture>();
    renderer->white_->Upload(1, 1, 4, white);

    glGenVertexArrays(1, &renderer->vao_);
    glGenBuffers(1, &renderer->vbo_);
    glBindVertexArray(renderer->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, renderer->vbo_);
    // Room for one quad only; Flush overwrites it before each draw.
    glBufferData(GL_ARRAY_BUFFER, sizeof(Vertex) * 4, nullptr, GL_STREAM_DRAW);
    // The vertex array records these formats together with the buffer bound above, so Flush only
    // has to bind it.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, clip)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, local)));
    glBindVertexArray(0);
    return renderer;
}

// The GL context must still be current. The ids are 0 when Create gave up before making them,
// hence the checks.
UiRenderer::~UiRenderer() {
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
}

void UiRenderer::BeginFrame(int screenWidth, int screenHeight) {
    // Both sizes are divisors in the conversion to clip space, so they stay at least 1 even for a
    // minimized window.
    screenWidth_ = std::max(1, screenWidth);
    screenHeight_ = std::max(1, screenHeight);
    // Drawing a label or sprite sets its mark again; whatever is still unmarked at EndFrame is
    // dropped.
    for (auto& [key, label] : labels_) label.used = false;
    for (auto& [key, sprite] : sprites_) sprite.used = false;
    quads_.clear();
}

// Call it after all drawing of the frame. Every cached texture the collected quads point at was
// marked when its quad was submitted, so it outlives this and is there for Flush.
void UiRenderer::EndFrame() {
    std::erase_if(labels_, [](const auto& entry) { return !entry.second.used; });
    std::erase_if(sprites_, [](const auto& entry) { return !entry.second.used; });
}

void UiRenderer::Flush() {
    glEnable(GL_BLEND);
    // Colour blends by straight alpha, while the alpha channel adds up coverage: 0.5 drawn over
    // 0.5 leaves 0.5 + 0.5 * 0.5 = 0.75. Using the source alpha as the factor for both would leave
    // 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The order of the list alone decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    program_->Use();
    glUniform1i(program_->Uniform("uTexture"), 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    for (const Quad& quad : quads_) {
        glUniform4f(program_->Uniform("uColor"), quad.color[0], quad.color[1], quad.color[2], quad.color[3]);
        glUniform1i(program_->Uniform("uMode"), static_cast<int>(quad.mode));
        glUniform1f(program_->Uniform("uFill"), quad.fill);
        glUniform4f(program_->Uniform("uClip"), quad.clipRect[0], quad.clipRect[1], quad.clipRect[2],
                    quad.clipRect[3]);
        quad.texture->Bind(GL_TEXTURE0);
        // GL carries out its commands in order, so rewriting the same four vertices does not
        // disturb the quads already drawn.
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float) * quad.vertices.size(), quad.vertices.data());
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // A copy, not a move: quads_ stays until BeginFrame, so the same frame can be flushed again
    // and still compares equal.
    lastFlushed_ = quads_;
    // Until the first Flush there is nothing to compare with, and SameAsLastFlush answers false.
    flushed_ = true;
}

// Works on the size given to BeginFrame. Canvases land in the list in the order of the calls, so a
// later one covers an earlier one.
void UiRenderer::DrawCanvas(const UI::Canvas& canvas, const ViewProjection& view) {
    const SceneObject& root = canvas.gameObject();
    if (!canvas.enabled() || !root.activeInHierarchy())
        return;
    Corners space;
    space.world = canvas.renderMode == UI::RenderMode::WorldSpace;
    space.view = &view;
    space.screenWidth = screenWidth_;
    space.screenHeight = screenHeight_;
    space.canvasObject = &root;
    if (!space.world) {
        // A scale of zero or less would collapse or mirror the canvas, so it counts as 1.
        space.scale = canvas.scaleFactor > 0 ? canvas.scaleFactor : 1;
        if (const UI::RectTransform* rect = UI::RectOf(&root))
            space.canvasMin = rect->rect().min();
    }
    // Bounds this wide clip nothing; masks further down narrow them.
    Walk(root, space, {-1e9f, -1e9f, 1e9f, 1e9f});
}

// Draws the object, then its children, then its caret. clipRect is passed by value, so a mask
// narrows its own subtree and leaves its siblings alone.
void UiRenderer::Walk(const SceneObject& object, const Corners& space, std::array<float, 4> clipRect) {
    // Checking the object's own flag is enough: DrawCanvas has checked the ancestors of the root,
    // and an inactive parent stops the walk before its children.
    if (!object.activeSelf())
        return;
    const UI::RectTransform* ownRect = UI::RectOf(&object);
    if (ownRect && !space.world && object.GetComponent<UI::RectMask>()) {
        // The mask's rectangle in window pixels, cut down by the masks above it.
        const auto corners = space.Clip(*ownRect);
        // Takes clip space back to pixels: 0 becomes 960 in a window 1920 wide. The shader
        // compares these values with gl_FragCoord, which also counts from the bottom left.
        const float left = (corners[0][0] + 1) * 0.5f * static_cast<float>(screenWidth_);
        const float bottom = (corners[0][1] + 1) * 0.5f * static_cast<float>(screenHeight_);
        const float right = (corners[2][0] + 1) * 0.5f * static_cast<float>(screenWidth_);
        const float top = (corners[2][1] + 1) * 0.5f * static_cast<float>(screenHeight_);
        // Masks that do not overlap end up with left beyond right or bottom beyond top, and then
        // the shader discards every pixel.
        clipRect = {std::max(clipRect[0], left), std::max(clipRect[1], bottom), std::min(clipRect[2], right),
                    std::min(clipRect[3], top)};
    }
    // Submit reads the member, so it has to be set before the object's own components are drawn.
    clipRect_ = clipRect;
    const UI::InputFieldBase* focusedField = nullptr;
    if (const UI::RectTransform* rect = ownRect) {
        const float groups = UI::GroupAlpha(object);
        // Skips only this object's components. The children are still visited and ask for their
        // own group alpha.
        if (groups > 0) {
            for (const auto& component : object.components()) {
                if (!component->enabled())
                    continue;
                if (const auto* image = dynamic_cast<const UI::Image*>(component.get())) {
                    DrawImage(*image, *rect, space, groups);
                } else if (const auto* raw = dynamic_cast<const UI::RawImage*>(component.get())) {
                    DrawRawImage(*raw, *rect, space, groups);
                } else if (const auto* text = dynamic_cast<const UI::Text*>(component.get())) {
                    // The component's address is the key of its cached label. Plain text has no
                    // automatic sizing, so its bounds are 0 and unused.
                    DrawLabel(text, text->text, static_cast<float>(text->fontSize), false, 0, 0,
                              static_cast<int>(text->alignment), true, text->color, *rect, space, groups);
                } else if (const auto* rich = dynamic_cast<const UI::RichText*>(component.get())) {
                    DrawLabel(rich, rich->richText ? rich->GetParsedText() : rich->text, rich->fontSize,
                              rich->enableAutoSizing, rich->fontSizeMin, rich->fontSizeMax,
                              static_cast<int>(rich->alignment), rich->enableWordWrapping, rich->color, *rect,
                              space, groups);
                } else if (const auto* field = dynamic_cast<const UI::InputFieldBase*>(component.get());
                           field && field->isFocused()) {
                    // Only remembered here: the caret is drawn after the children, so that it lies
                    // over a text label among them.
                    focusedField = field;
                }
            }
        }
    }
    for (const SceneObject* child : object.children()) Walk(*child, space, clipRect);
    // The children left their own rectangle in clipRect_; the caret must be clipped by this
    // object's.
    clipRect_ = clipRect;
    if (focusedField)
        DrawCaret(object, space, UI::GroupAlpha(object));
}

// Draws nothing unless the object has an InputField whose text label is active and has an area,
// and a font is loaded to measure with.
void UiRenderer::DrawCaret(const SceneObject& fieldObject, const Corners& space, float alpha) {
    const auto* field = fieldObject.GetComponent<UI::InputField>();
    const UI::Text* label = field ? field->textComponent.Get() : nullptr;
    const UI::RectTransform* rect = label ? UI::RectOf(&label->gameObject()) : nullptr;
    if (!font_ || !rect || !label->gameObject().activeInHierarchy())
        return;
    const Vector2 size = rect->size();
    if (size.x <= 0 || size.y <= 0)
        return;
    // The same density as in DrawLabel, so that the measured text is as wide as the rasterized
    // one. Change both together.
    const float density = std::min({QuantizedDensity(space.Density(*rect)), kMaxLabelSide / size.x,
                                    kMaxLabelSide / size.y});
    const std::u32string shown = UI::DecodeUtf8(label->text);
    // Decoding first makes the caret count code points, not bytes. A position outside the text is
    // brought back to its start or end.
    const size_t caret = std::min(shown.size(), static_cast<size_t>(std::max(0, field->caretPosition())));
    const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(label->fontSize) * density)));
    // Measured in bitmap pixels and divided back into canvas units: 60 pixels at density 2 put the
    // caret 30 units from the left edge.
    const float x = static_cast<float>(font_->MeasureLine(std::u32string_view(shown).substr(0, caret), pixelSize)) /
                    density;
    const float width = 1.5f;
    // The bar stays inside the label. Once the text reaches past the right edge, both ends become
    // 1 and the bar has no width.
    const float s0 = std::clamp(x / size.x, 0.0f, 1.0f);
    const float s1 = std::clamp((x + width) / size.x, 0.0f, 1.0f);
    // As tall as a line, in the middle of the label.
    const float lineHeight = std::min(size.y, static_cast<float>(label->fontSize) * 1.3f);
    // For a label 40 units high with font size 20 the line is 26 units, so the bar runs from 0.175
    // to 0.825 of the height.
    const float t0 = 0.5f - lineHeight / size.y / 2;
    Color color = label->color;
    color.a *= alpha;
    const float uv[4] = {0, 1, 1, 0};
    Submit(space.Clip(*rect, s0, t0, s1, 1 - t0), uv, Mode::Picture, color, 1, *white_);
}

void UiRenderer::DrawImage(const UI::Image& image, const UI::RectTransform& rect, const Corners& space,
                           float alpha) {
    Color color = image.color;
    color.a *= alpha;
    if (color.a <= 0)
        return;
    // Stays in use when there is no sprite or its pixels cannot be uploaded, which gives a plain
    // rectangle in the image's colour.
    const GlTexture* texture = white_.get();
    float uv[4] = {0, 1, 1, 0};  // left, bottom, right, top in texture coordinates
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
    const UI::Sprite* sprite = image.sprite.get();
    if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
        if (GlTexture* t = SpriteTextureFor(sprite->texture)) {
            texture = t;
            const float w = static_cast<float>(sprite->texture->width);
            const float h = static_cast<float>(sprite->texture->height);
            // Sprite rectangles count rows from the bottom; the texture's rows run from the top.
            uv[0] = sprite->rect.x / w;
            uv[2] = (sprite->rect.x + sprite->rect.width) / w;
            // In a texture 100 rows high, a sprite at y = 20 with height 30 has its bottom at 0.8
            // and its top at 0.5.
            uv[1] = 1 - sprite->rect.y / h;
            uv[3] = 1 - (sprite->rect.y + sprite->rect.height) / h;
            const Vector2 size = rect.size();
            if (image.preserveAspect && sprite->rect.width > 0 && sprite->rect.height > 0 && size.x > 0 &&
                size.y > 0) {
                const float spriteAspect = sprite->rect.width / sprite->rect.height;
                const float rectAspect = size.x / size.y;
                // The sprite is wider than the rectangle, so it keeps the full width and is
                // centred in height: a 2:1 sprite in a square takes 0.25 to 0.75. The other branch
                // does the same across the width.
                if (spriteAspect > rectAspect) {
                    const float used = rectAspect / spriteAspect;
                    t0 = (1 - used) / 2;
                    t1 = 1 - t0;
                } else {
                    const float used = spriteAspect / rectAspect;
                    s0 = (1 - used) / 2;
                    s1 = 1 - s0;
                }
            }
        }
    }
    // For the other image types fillAmount has no effect. A full 1 also skips the angle test in
    // the shader.
    const float fill = image.type == UI::Image::Type::Filled ? image.fillAmount : 1;
    if (fill <= 0)
        return;
    Submit(space.Clip(rect, s0, t0, s1, t1), uv, Mode::Picture, color, fill, *texture);
}

void UiRenderer::DrawRawImage(const UI::RawImage& image, const UI::RectTransform& rect, const Corners& space,
                              float alpha) {
    Color color = image.color;
    color.a *= alpha;
    if (color.a <= 0)
        return;
    const GlTexture* texture = white_.get();
    float uv[4] = {0, 1, 1, 0};  // left, bottom, right, top in texture coordinates
    const std::shared_ptr<Media::Texture> picture = image.mainTexture();
    if (picture && picture->width > 0 && picture->height > 0) {
        // Shares the cache with DrawImage, so a texture shown by both kinds of image is uploaded
        // once.
        if (GlTexture* t = SpriteTextureFor(picture)) {
            texture = t;
            // uvRect counts from the bottom; the texture's rows run from the top.
            uv[0] = image.uvRect.x;
            uv[2] = image.uvRect.x + image.uvRect.width;
            // The whole picture, uvRect (0, 0, 1, 1), gives back the starting values 0, 1, 1, 0.
            uv[1] = 1 - image.uvRect.y;
            uv[3] = 1 - (image.uvRect.y + image.uvRect.height);
        }
    }
    Submit(space.Clip(rect), uv, Mode::Picture, color, 1, *texture);
}

// Rasterizes the text into a bitmap as large as the element's box at the chosen density, then
// stretches that bitmap over the element. The bitmap is reused until something that shapes it
// changes.
void UiRenderer::DrawLabel(const void* owner, const std::string& text, float fontSize, bool autoSize,
                           float minSize, float maxSize, int alignment, bool wrap, Color color,
                           const UI::RectTransform& rect, const Corners& space, float alpha) {
    color.a *= alpha;
    if (!font_ || text.empty() || color.a <= 0)
        return;
    const Vector2 size = rect.size();
    if (size.x <= 0 || size.y <= 0)
        return;
    float density = QuantizedDensity(space.Density(rect));
    // Lowering the density, not cutting the box, keeps the whole text visible on very large
    // labels, only coarser.
    density = std::min({density, kMaxLabelSide / size.x, kMaxLabelSide / size.y});
    // A box of 200 by 50 units at density 2 becomes 400 by 100 pixels. Tiny boxes still get one
    // pixel.
    const int width = std::max(1, static_cast<int>(std::lround(size.x * density)));
    const int height = std::max(1, static_cast<int>(std::lround(size.y * density)));

    TextLayout layout;
    layout.boxWidth = width;
    layout.boxHeight = height;
    layout.alignment = static_cast<UI::TextAnchor>(alignment);
    layout.wrap = wrap;
    const int requested = std::max(1, static_cast<int>(std::lround(fontSize * density)));

    Label& label = labels_[owner];
    label.used = true;
    // Colour and fading are not compared: the bitmap holds coverage only and the shader tints it,
    // so a label can fade without being rasterized again.
    const bool same = label.texture && label.text == text && label.width == width && label.height == height &&
                      label.alignment == alignment && label.wrap == wrap &&
                      (autoSize || label.pixelSize == requested);
    if (!same) {
        int pixelSize = requested;
        if (autoSize) {
            // The largest size between the bounds at which the text fits.
            const int low = std::max(1, static_cast<int>(std::lround(minSize * density)));
            const int high = std::max(low, static_cast<int>(std::lround(maxSize * density)));
            pixelSize = low;
            // The steps shrink towards `low`: from 50 with low 10 it tries 50, 45, 41, 38 and so
            // on. This saves layouts at the cost of passing over some sizes. `low` itself is not
            // tried; it is the answer when nothing larger fits.
            for (int s = high; s > low; s -= std::max(1, (s - low) / 8)) {
                layout.pixelSize = s;
                if (font_->Fits(text, layout)) {
                    pixelSize = s;
                    break;
                }
            }
        }
        layout.pixelSize = pixelSize;
        const TextBitmap bitmap = font_->Render(text, layout);
        if (!label.texture)
            label.texture = std::make_unique<GlTexture>();
        // One channel per pixel, which the Coverage mode reads as red and multiplies into the
        // alpha.
        label.texture->Upload(bitmap.width, bitmap.height, 1, bitmap.coverage.data());
        label.text = text;
        label.width = width;
        label.height = height;
        label.alignment = alignment;
        label.wrap = wrap;
        // Keeps the size asked for, not the one found by automatic sizing, because the comparison
        // above is made with `requested`.
        label.pixelSize = requested;
    }
    const float uv[4] = {0, 1, 1, 0};
    Submit(space.Clip(rect), uv, Mode::Coverage, color, 1, *label.texture);
}

// Returns the cached GL texture for the picture, uploading it when needed. The cache owns the
// result; callers must not keep it past the frame.
GlTexture* UiRenderer::SpriteTextureFor(const std::shared_ptr<Media::Texture>& texture) {
    const Media::Texture& source = *texture;
    // The upload reads width * height * 4 bytes, so a shorter buffer is refused: 64 by 64 needs
    // 16384. Widening before multiplying avoids int overflow.
    if (source.rgba.size() < static_cast<size_t>(source.width) * static_cast<size_t>(source.height) * 4)
        return nullptr;
    SpriteTexture& entry = sprites_[texture.get()];
    entry.used = true;
    // The address alone is not enough as a key, since a new texture may be allocated where a freed
    // one was; the weak pointer tells them apart without keeping the old one alive. A new pixel
    // buffer or size also leads to an upload.
    const bool same = entry.texture && entry.source.lock() == texture && entry.pixels == source.rgba.data() &&
                      entry.width == source.width && entry.height == source.height;
    if (!same) {
        if (!entry.texture)
            entry.texture = std::make_unique<GlTexture>();
        entry.texture->Upload(source.width, source.height, 4, source.rgba.data());
        entry.source = texture;
        entry.pixels = source.rgba.data();
        entry.width = source.width;
        entry.height = source.height;
    }
    return entry.texture.get();
}

// Call it after the canvases if it should lie on top of them, as quads are drawn in the order they
// were submitted.
void UiRenderer::DrawReticle(Vector2 screenPoint, float diameter) {
    // The last canvas walked may have left a mask's rectangle here, which would cut the reticle.
    clipRect_ = {-1e9f, -1e9f, 1e9f, 1e9f};
    const float r = diameter / 2;
    auto clip = [&](float x, float y) -> std::array<float, 4> {
        return {2 * x / static_cast<float>(screenWidth_) - 1, 2 * y / static_cast<float>(screenHeight_) - 1,
                0, 1};
    };
    // The same corner order as Corners::Clip returns, because Submit assigns texture and local
    // coordinates by position.
    const std::array<std::array<float, 4>, 4> corners = {
        clip(screenPoint.x - r, screenPoint.y - r), clip(screenPoint.x - r, screenPoint.y + r),
        clip(screenPoint.x + r, screenPoint.y + r), clip(screenPoint.x + r, screenPoint.y - r)};
    const float uv[4] = {0, 1, 1, 0};
    Submit(corners, uv, Mode::Reticle, Color::White(), 1, *white_);
}

// Appends one quad and draws nothing yet. `clip` runs bottom-left, top-left, top-right,
// bottom-right; `uv` is left, bottom, right, top. The texture must stay alive until Flush.
void UiRenderer::Submit(const std::array<std::array<float, 4>, 4>& clip, const float uv[4], Mode mode,
                        Color color, float fill, const GlTexture& texture) {
    // Strip order: bottom-left, bottom-right, top-left, top-right.
    const size_t order[4] = {0, 3, 1, 2};
    // Indexed by corner like uvs, not by strip position. (0, 0) is the bottom left, which the fill
    // angle and the reticle's circle depend on.
    const float locals[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float uvs[4][2] = {{uv[0], uv[1]}, {uv[0], uv[3]}, {uv[2], uv[3]}, {uv[2], uv[1]}};
    Vertex vertices[4];
    for (size_t i = 0; i < 4; ++i) {
        const size_t c = order[i];
        Vertex& v = vertices[i];
        std::copy(clip[c].begin(), clip[c].end(), v.clip);
        v.uv[0] = uvs[c][0];
        v.uv[1] = uvs[c][1];
        v.local[0] = locals[c][0];
        v.local[1] = locals[c][1];
    }
    Quad& quad = quads_.emplace_back();
    // Catches a change to Vertex that no longer matches the 32 floats of Quad, before the copy
    // below could go wrong.
    static_assert(sizeof(vertices) == sizeof(quad.vertices));
    std::memcpy(quad.vertices.data(), vertices, sizeof(vertices));
    quad.mode = mode;
    quad.color = {color.r, color.g, color.b, color.a};
    quad.fill = fill;
    quad.texture = &texture;
    // Stored beside the pointer so that SameAsLastFlush compares the serial too, not just the
    // address.
    quad.textureSerial = texture.serial();
    quad.clipRect = clipRect_;
}

}  // namespace Lumo::SdlGl
