// Draws small scenes into a window on a private X server and reads the pixels back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/backends/sdl_gl/SceneRenderer.h"
#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/backends/sdl_gl/Window.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GazeInputModule.h"
#include "platform/ui/Image.h"
#include "platform/ui/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"

namespace Lumo::SdlGl {
namespace {

// Plain ints, so that adding channels or comparing them with a tolerance cannot wrap as bytes
// would.
struct Rgb {
    int r, g, b;
};

// A picture whose red channel is the column (u) and green the row from the top (v), so every
// direction of the sphere has its own colour.
std::shared_ptr<Media::Texture> Equirect() {
    auto t = std::make_shared<Media::Texture>();
    t->width = 256;
    t->height = 128;
    // Rows are appended from the top, four bytes a pixel. Columns run from 0 to 255 and doubled
    // rows from 0 to 254, so both fit a byte without wrapping. Blue stays at 128 as a reference
    // that does not depend on direction.
    for (int y = 0; y < t->height; ++y) {
        for (int x = 0; x < t->width; ++x) {
            t->rgba.push_back(static_cast<std::uint8_t>(x));
            t->rgba.push_back(static_cast<std::uint8_t>(y * 2));
            t->rgba.push_back(128);
            t->rgba.push_back(255);
        }
    }
    return t;
}

// The X server and the window are opened once for the whole suite, while each test gets its own
// engine, camera and renderer. Tests build a scene, call Draw and compare single pixels, with
// coordinates counted from the bottom left.
class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The server has to come first, because it sets the $DISPLAY that the window connects to.
        server_ = new Testing::XvfbServer();
        if (!server_->Running())
            return;
        std::string error;
        window_ =
            Window::Open(
                {.title = "renderer test", .width = 320, .height = 180, .vsync = false, .resizable = false},
                error)
                .release();
        // The reason is kept, so that SetUp can report it in each test.
        if (!window_)
            openError_ = error;
    }
    static void TearDownTestSuite() {
        // The window goes before the server it is connected to. Deleting a null window, as after a
        // failed start, does nothing.
        delete window_;
        window_ = nullptr;
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        // This must come before the window check: without a server there is no window either, and
        // the test would fail instead of being skipped.
        if (!server_->Running())
            GTEST_SKIP() << server_->Problem();
        ASSERT_TRUE(window_) << openError_;
        // Fills both members with the real drawable size. Screen gets the same numbers, so that UI
        // layout, drawing and reading back agree.
        window_->DrawableSize(width, height);
        UI::Screen::SetSize(width, height);
        std::string error;
        renderer = SceneRenderer::Create({}, error);
        ASSERT_TRUE(renderer) << error;
        camera.AddComponent<UI::Camera>().fieldOfView = 60;
    }

    Media::Texture Draw() {
        // Drawing and reading back use the same size, and the returned copy stays valid when the
        // next scene is drawn.
        renderer->Draw(engine, width, height);
        return ReadFramebuffer(width, height);
    }

    // The pixel at (x, y) counted from the bottom-left corner, as screen positions are.
    Rgb At(const Media::Texture& picture, int x, int y) const {
        // The rows of the picture start at the top, so y is turned round: with a height of 180, y
        // = 0 reads row 179. The factor 4 steps over whole RGBA pixels.
        const size_t i =
            (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
    }

    // Builds the object that shows the video: the player holds the picture and the material's
    // "_Color" tints it. The player is returned so that a test can take the picture away later.
    Media::VideoPlayer& Sphere(std::shared_ptr<Media::Texture> picture, Color tint = Color::White()) {
        SceneObject& sphere = engine.CreateObject("VideoSphere");
        auto& player = sphere.AddComponent<Media::VideoPlayer>();
        player.targetTexture = std::move(picture);
        auto& r = sphere.AddComponent<UI::Renderer>();
        r.sharedMaterial = std::make_shared<UI::Material>();
        r.sharedMaterial->SetColor("_Color", tint);
        return player;
    }

    SceneObject& Overlay() {
        SceneObject& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<UI::Canvas>();
        return canvas;
    }

    // An element pinned to the bottom-left corner of its parent.
    SceneObject& Element(SceneObject& parent, Vector2 position, Vector2 size) {
        SceneObject& o = engine.CreateObject("Element", &parent);
        auto& rect = o.AddComponent<UI::RectTransform>();
        // With both anchors and the pivot in the parent's corner, anchoredPosition is the
        // element's lower left corner and sizeDelta its plain size, so tests can work out by hand
        // which pixels it covers.
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.pivot = {0, 0};
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return o;
    }

    static inline Testing::XvfbServer* server_ = nullptr;
    static inline Window* window_ = nullptr;
    static inline std::string openError_;

    // The engine must be declared before camera, whose initialiser creates an object in it.
    // Members are destroyed in reverse, so the renderer goes before the engine, and both go while
    // the shared window is still open.
    Engine engine;
    SceneObject& camera = engine.CreateObject("Main Camera");
    std::unique_ptr<SceneRenderer> renderer;
    int width = 0, height = 0;
};

TEST_F(RendererTest, TheSphereShowsTheDirectionTheCameraFaces) {
    Sphere(Equirect());
    struct Case {
        const char* name;
        float yaw, pitch;
        float u, v;
    };
    // The picture spans 360 degrees across and 180 down. A turn of 90 moves u by 0.25, from 0.5 to
    // 0.75, and a pitch of 45 moves v by the same amount. Negative pitch looks up, towards the
    // smaller v of the top rows.
    const Case cases[] = {
        {"ahead: the centre of the picture", 0, 0, 0.5f, 0.5f},
        {"turned right", 90, 0, 0.75f, 0.5f},
        {"turned left", -90, 0, 0.25f, 0.5f},
        {"looking up", 0, -45, 0.5f, 0.25f},
        {"looking down", 0, 45, 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.transform.localRotation = Quaternion::Euler(c.pitch, c.yaw, 0);
        const Media::Texture shot = Draw();
        const Rgb centre = At(shot, width / 2, height / 2);
        // Red is the column itself, so u = 0.75 should read about 192; the tolerance covers
        // filtering between neighbouring columns.
        EXPECT_NEAR(centre.r, c.u * 256, 4);
        EXPECT_NEAR(centre.g, c.v * 256, 4);
        EXPECT_EQ(centre.b, 128);
    }
    camera.transform.localRotation = Quaternion::Identity();
    const Media::Texture shot = Draw();
    EXPECT_LT(At(shot, 10, height / 2).r, At(shot, width - 10, height / 2).r) << "u grows to the right";
    EXPECT_LT(At(shot, width / 2, height - 10).g, At(shot, width / 2, 10).g) << "the top row is up";
    // Five cases and the draw after them make six.
    EXPECT_EQ(renderer->videoFramesDrawn(), 6u);
}

TEST_F(RendererTest, TheSphereIsTintedAndShowsNothingWithoutAPicture) {
    auto& player = Sphere(Equirect(), Color{0.5f, 0.5f, 0.5f, 1});
    const Rgb dimmed = At(Draw(), width / 2, height / 2);
    // Red and blue are both about 128 in the middle of the picture, and a tint of 0.5 halves them
    // to 64.
    EXPECT_NEAR(dimmed.r, 64, 3);
    EXPECT_NEAR(dimmed.b, 64, 3);
    player.ReleaseTargetTexture();
    const Rgb released = At(Draw(), width / 2, height / 2);
    EXPECT_EQ(released.r + released.g + released.b, 0);
    // Two draws but one video frame: a draw without a picture is not counted.
    EXPECT_EQ(renderer->videoFramesDrawn(), 1u);
}

TEST_F(RendererTest, OverlayImagesKeepTheirColourFadeAndFill) {
    SceneObject& canvas = Overlay();
    SceneObject& solid = Element(canvas, {10, 10}, {80, 40});
    solid.AddComponent<UI::Image>().color = Color::Red();
    SceneObject& faded = Element(canvas, {100, 10}, {40, 40});
    faded.AddComponent<UI::Image>().color = Color{0, 1, 0, 1};
    faded.AddComponent<UI::CanvasGroup>().alpha = 0.5f;
    SceneObject& ring = Element(canvas, {200, 100}, {60, 60});
    auto& fill = ring.AddComponent<UI::Image>();
    fill.type = UI::Image::Type::Filled;
    fill.SetFillAmount(0.25f);

    Media::Texture shot = Draw();
    Rgb p = At(shot, 50, 30);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g + p.b, 0);
    EXPECT_EQ(At(shot, 5, 5).r, 0) << "nothing outside the image";
    EXPECT_NEAR(At(shot, 120, 30).g, 128, 2) << "half the group's alpha over black";
    // The ring covers x from 200 to 260 and y from 100 to 160, so its centre is (230, 130). The
    // three probes lie 15 pixels from it on both axes: upper right, upper left and lower right.
    EXPECT_EQ(At(shot, 245, 145).r, 255) << "a quarter filled from the top, clockwise: the upper right";
    EXPECT_EQ(At(shot, 215, 145).r, 0);
    EXPECT_EQ(At(shot, 245, 115).r, 0);

    faded.GetComponent<UI::CanvasGroup>()->alpha = 0;
    canvas.GetComponent<UI::Canvas>()->SetEnabled(false);
    shot = Draw();
    EXPECT_EQ(At(shot, 50, 30).r, 0) << "a disabled canvas draws nothing";
}

TEST_F(RendererTest, SpritesShowTheirPartOfTheTexture) {
    auto texture = std::make_shared<Media::Texture>();
    texture->width = 2;
    texture->height = 1;
    // Two pixels side by side, green and then blue, both opaque.
    texture->rgba = {0, 255, 0, 255, 0, 0, 255, 255};
    SceneObject& canvas = Overlay();
    auto& whole = Element(canvas, {0, 0}, {100, 50}).AddComponent<UI::Image>();
    whole.sprite = UI::Sprite::Create(texture);
    auto& right = Element(canvas, {150, 0}, {50, 50}).AddComponent<UI::Image>();
    right.sprite = UI::Sprite::Create(texture);
    // The rectangle starts at column 1 and is one pixel wide and high, so this sprite shows just
    // the blue half.
    right.sprite->rect = {1, 0, 1, 1};

    const Media::Texture shot = Draw();
    // The probes at 10 and 90 stay far from the middle, where filtering may blend the two colours.
    EXPECT_EQ(At(shot, 10, 25).g, 255);
    EXPECT_EQ(At(shot, 90, 25).b, 255);
    EXPECT_EQ(At(shot, 175, 25).b, 255);
    // Zero green shows that the neighbouring pixel does not bleed into the cut-out part.
    EXPECT_EQ(At(shot, 175, 25).g, 0);
    EXPECT_EQ(renderer->ui().cachedSprites(), 1u) << "one texture for both sprites";
}

TEST_F(RendererTest, LabelsAreDrawnInsideTheirRectangle) {
    SceneObject& canvas = Overlay();
    auto& label = Element(canvas, {20, 100}, {200, 50}).AddComponent<UI::Text>();
    label.text = "MMMM";
    label.fontSize = 30;
    label.color = Color::White();
    const Media::Texture shot = Draw();
    // Nothing else is drawn, so a pixel of at least 128 belongs to the label. The whole window is
    // scanned to catch ink that leaves the rectangle on any side.
    int inside = 0, outside = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (At(shot, x, y).r < 128)
                continue;
            (x >= 20 && x < 220 && y >= 100 && y < 150 ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(renderer->ui().cachedLabels(), 1u);
    label.gameObject().SetActive(false);
    // The cache is brought up to date while drawing, so the count drops after this draw; the
    // picture itself is not needed.
    Draw();
    EXPECT_EQ(renderer->ui().cachedLabels(), 0u) << "a label not drawn gives its texture up";
}

TEST_F(RendererTest, WorldCanvasesAreSeenInFrontAndNotBehind) {
    SceneObject& canvas = engine.CreateObject("WorldCanvas");
    canvas.AddComponent<UI::Canvas>().renderMode = UI::RenderMode::WorldSpace;
    canvas.AddComponent<UI::RectTransform>().sizeDelta = {100, 100};
    // A size of 100 units scaled by 0.01 makes the canvas 1 m wide and high.
    canvas.transform.localScale = {0.01f, 0.01f, 0.01f};
    canvas.transform.localPosition = {0, 0, 2};
    SceneObject& panel = engine.CreateObject("Panel", &canvas);
    auto& rect = panel.AddComponent<UI::RectTransform>();
    // Anchors in opposite corners with no extra size stretch the panel over the whole canvas.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    panel.AddComponent<UI::Image>().color = Color::White();

    Media::Texture shot = Draw();
    EXPECT_EQ(At(shot, width / 2, height / 2).r, 255);
    // A 1 m square 2 m away with a vertical field of 60 degrees spans 0.433 of the height.
    const int half =
        static_cast<int>(0.5f / (2 * std::tan(3.14159265f / 6)) * static_cast<float>(height) / 2);
    // With a height of 180, half is 0.433 * 90, cut to 38 pixels. The probes 3 pixels either side
    // of that edge leave room for rounding.
    EXPECT_EQ(At(shot, width / 2, height / 2 + half - 3).r, 255);
    EXPECT_EQ(At(shot, width / 2, height / 2 + half + 3).r, 0);
    // Now the canvas is behind the camera, which sits at the origin and faces +z. A projection
    // that did not clip it would show it mirrored at the same place.
    canvas.transform.localPosition = {0, 0, -2};
    shot = Draw();
    EXPECT_EQ(At(shot, width / 2, height / 2).r, 0);
}

TEST_F(RendererTest, TheReticleFollowsTheGazeModule) {
    SceneObject& events = engine.CreateObject("EventSystem");
    events.AddComponent<UI::EventSystem>();
    auto& gaze = events.AddComponent<UI::GazeInputModule>();
    Media::Texture shot = Draw();
    ASSERT_TRUE(renderer->reticlePosition());
    EXPECT_EQ(At(shot, width / 2, height / 2).r, 255)
        << "at the centre while the module has no reticle object";
    EXPECT_LT(At(shot, width / 2 + 6, height / 2).r, 100) << "in a dark ring";

    SceneObject& reticle = engine.CreateObject("Reticle");
    reticle.transform.localPosition = {1, 0, 2};
    gaze.reticle = &reticle;
    shot = Draw();
    ASSERT_TRUE(renderer->reticlePosition());
    // Dereferencing needs the assertion above, as the position is optional. The object is 1 to the
    // side and 2 ahead, a slope of 0.5. In a window of 320x180 the half width covers a slope of
    // 0.577 * 1.778 = 1.026, so x is 160 * (1 + 0.487), about 238.
    const Vector2 at = *renderer->reticlePosition();
    EXPECT_NEAR(at.x,
                width / 2.0f *
                    (1 + 0.5f / (std::tan(3.14159265f / 6) * UI::Screen::width() /
                                 static_cast<float>(UI::Screen::height()))),
                1);
    EXPECT_EQ(At(shot, static_cast<int>(at.x), static_cast<int>(at.y)).r, 255);
    // The middle must be dark again: the mark has moved, not been drawn twice.
    EXPECT_EQ(At(shot, width / 2, height / 2).r, 0);

    gaze.SetEnabled(false);
    Draw();
    EXPECT_FALSE(renderer->reticlePosition()) << "no gaze module, no reticle";
}

}  // namespace
}  // namespace Lumo::SdlGl
