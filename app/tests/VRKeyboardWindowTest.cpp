// The VR keyboard in a window on a private X server: an address typed with mouse clicks on the
// keys, a gaze dwell and the desktop keyboard shows in the keyboard's line, and the dwell ring
// fills over the gazed key.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "app/VRKeyboard.h"
#include "app/tests/VRKeyboardWindowHost.h"
#include "app/tests/WindowTestSupport.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIManager.h"
#include "gaze_ui/VRKeyboardController.h"
#include "platform/backends/sdl_gl/testing/SdlInput.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichInputField.h"

namespace Lumo::Testing {
namespace {

// Builds the keyboard in a real window and checks both the text it holds and the pixels it draws.
// Input goes in as SDL events, except the gaze, which calls the button directly, and takes effect
// only as frames run. Key positions are worked out from the laid-out rectangles, and the same
// points serve for aiming clicks and for sampling captured pictures. A captured picture is a frame
// of its own, so it also moves the virtual clock on.
constexpr int kWidth = 800;
constexpr int kHeight = 450;

class VRKeyboardWindowTest : public XvfbTest {
protected:

    void SetUp() override {
        XvfbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // window would still be opened.
        if (IsSkipped()) return;
        std::string error;
        host = SceneWindow::Open(kWidth, kHeight, error);
        ASSERT_TRUE(host) << error;
        Engine& engine = host->engine();
        SceneObject& gaze = engine.CreateObject("GazeUIManager");
        // The object stays inactive until its settings are assigned, so the manager never runs
        // active without them.
        gaze.SetActive(false);
        gaze.AddComponent<GazeUIManager>().settings = std::make_shared<GazeUISettings>();
        gaze.SetActive(true);
        SceneObject& events = engine.CreateObject("EventSystem");
        events.AddComponent<UI::EventSystem>();
        events.AddComponent<UI::StandaloneInputModule>();
        canvas = &engine.CreateObject("Canvas");
        canvas->AddComponent<UI::Canvas>();
        canvas->AddComponent<UI::GraphicRaycaster>();
        keyboard = App::BuildVRKeyboard(engine, *canvas);
        host->Frames(2);
    }

    // Ends the engine and window; canvas and the pointers in keyboard refer to that engine's
    // objects and must not be used afterwards.
    void TearDown() override { host.reset(); }

    // A point of an element in pixels from the bottom left, at fractions of its rectangle.
    Vector2 Point(SceneObject& element, float fx, float fy) {
        const auto corners = element.GetComponent<UI::RectTransform>()->GetCornersIn(canvas);
        // Corners are measured from the canvas centre, hence the added half size. With corners at
        // x -40 and 40, fx 0.12 gives 400 - 40 + 9.6 = 369.6.
        return {kWidth / 2.0f + corners[0].x + (corners[2].x - corners[0].x) * fx,
                kHeight / 2.0f + corners[0].y + (corners[2].y - corners[0].y) * fy};
    }
    SceneObject& KeyObject(const std::string& name) { return keyboard.buttons.at("Key " + name)->gameObject(); }

    void PushMouse(Uint32 type, Vector2 at) {
        const int x = static_cast<int>(at.x);
        // SDL counts rows from the top and Point from the bottom: y 100.7 is cut to 100 and
        // becomes row 349.
        const int y = kHeight - 1 - static_cast<int>(at.y);
        if (type == SDL_MOUSEMOTION)
            SdlGl::Testing::PushMouseMotion(host->window().handle(), x, y);
        else
            SdlGl::Testing::PushMouseButton(host->window().handle(), type, x, y);
    }

    void ClickKey(const std::string& name) {
        const Vector2 at = Point(KeyObject(name), 0.5f, 0.5f);
        PushMouse(SDL_MOUSEMOTION, at);
        // The pointer gets a frame over the key before the press. Press and release are then both
        // queued for the next frame.
        host->Frame();
        PushMouse(SDL_MOUSEBUTTONDOWN, at);
        PushMouse(SDL_MOUSEBUTTONUP, at);
        host->Frames(4);
    }

    void TypeOnDesktop(const char* text) {
        SdlGl::Testing::PushText(host->window().handle(), text);
        host->Frames(2);
    }

    // Pixels of the line that are much darker than its light background: the typed text.
    int DarkPixelsInLine(const Media::Texture& picture) {
        SceneObject& line = keyboard.input->gameObject();
        const Vector2 from = Point(line, 0, 0);
        const Vector2 to = Point(line, 1, 1);
        int dark = 0;
        // Two pixels are left off each side so the line's edge is not counted as text.
        for (int y = static_cast<int>(from.y) + 2; y < static_cast<int>(to.y) - 2; ++y) {
            for (int x = static_cast<int>(from.x) + 2; x < static_cast<int>(to.x) - 2; ++x) {
                const Rgb c = At(picture, x, y);
                // A sum under 300 means the channels average below 100.
                dark += c.r + c.g + c.b < 300 ? 1 : 0;
            }
        }
        return dark;
    }

    std::unique_ptr<SceneWindow> host;
    SceneObject* canvas = nullptr;
    App::VRKeyboard keyboard;
};

TEST_F(VRKeyboardWindowTest, AnAddressTypedWithTheMouseTheGazeAndTheDesktopKeyboardShowsInTheLine) {
    const Media::Texture empty = host->Capture();
    // The picture must match the window's size, as the sampled points are window pixels.
    ASSERT_EQ(empty.width, kWidth);
    EXPECT_EQ(DarkPixelsInLine(empty), 0);
    // A letter key shows its face colour beside its label.
    const Vector2 face = Point(KeyObject("a"), 0.12f, 0.12f);
    const Rgb key = At(empty, static_cast<int>(face.x), static_cast<int>(face.y));
    EXPECT_NEAR(key.r, 56, 12);
    EXPECT_NEAR(key.g, 107, 12);
    EXPECT_NEAR(key.b, 191, 12);

    for (const char* name : {"m", "e", "@"}) ClickKey(name);
    EXPECT_EQ(keyboard.controller->ActiveInputText(), "me@");

    // Half a dwell on "x": the ring has filled the key's right half (clockwise from the top).
    GazeUIButton& x = *keyboard.buttons.at("Key x");
    x.OnGazeEnter();
    // With the capture's own frame this makes 41 of the dwell's 64, about 0.64 of the ring: past
    // the right half, with the lower left point still bare.
    host->Frames(40);
    const Media::Texture dwelling = host->Capture();
    const Vector2 right = Point(x.gameObject(), 0.85f, 0.3f);
    const Vector2 left = Point(x.gameObject(), 0.15f, 0.3f);
    const Rgb ring = At(dwelling, static_cast<int>(right.x), static_cast<int>(right.y));
    const Rgb bare = At(dwelling, static_cast<int>(left.x), static_cast<int>(left.y));
    // Red tells the two apart: the key's face has little of it, yellow has much.
    EXPECT_GT(ring.r, bare.r + 60) << "the ring's yellow over the right half";
    EXPECT_NEAR(bare.b, 191, 12);
    // That is 81 frames in all, beyond the full dwell, yet the key must type just one x.
    host->Frames(40);
    x.OnGazeExit();
    host->Frame();
    EXPECT_EQ(keyboard.controller->ActiveInputText(), "me@x");

    TypeOnDesktop(".org");
    EXPECT_EQ(keyboard.controller->ActiveInputText(), "me@x.org");
    ClickKey("Enter");
    EXPECT_EQ(keyboard.controller->ActiveInputText(), "me@x.org");

    const Media::Texture typed = host->Capture();
    EXPECT_GT(DarkPixelsInLine(typed), 150) << "the address is drawn in the line";
}

TEST_F(VRKeyboardWindowTest, ShiftShowsTheUpperCaseKeysInTheirPlace) {
    // Taken before Shift, while the lower-case keys are the ones shown, to compare with Q's place
    // later.
    const Vector2 q = Point(KeyObject("q"), 0.5f, 0.5f);
    ClickKey("Shift");
    EXPECT_TRUE(keyboard.uppercase->activeSelf());
    ClickKey("Q");
    host->Frame();
    EXPECT_EQ(keyboard.controller->ActiveInputText(), "Q");
    // The upper-case key sits where the lower-case one was.
    const Vector2 upperQ = Point(KeyObject("Q"), 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(q.x, upperQ.x);
    EXPECT_FLOAT_EQ(q.y, upperQ.y);
}

}  // namespace
}  // namespace Lumo::Testing
