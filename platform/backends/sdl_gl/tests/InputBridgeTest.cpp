/*
 * Feeds hand-made SDL events through InputBridge and checks what the frame's InputState and the
 * bridge itself then report. Each simulated frame begins with BeginFrame, which drops what
 * belonged to the previous frame, and then handles its events in order. Held buttons, a pending
 * press and fingers that are down live on between frames, so the order of the frames within a test
 * matters. SDL counts y downwards from the top in window units, while the results count upwards
 * from the bottom in pixels. No window or display is opened, since the events are plain structs.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_touch.h>

#include <cstring>

#include "platform/backends/sdl_gl/InputBridge.h"
#include "platform/backends/sdl_gl/KeyMap.h"

namespace Lumo::SdlGl {
namespace {

SDL_Event MouseButton(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e;
    // SDL_Event is a union, so clearing all of it gives the fields not set here a defined zero.
    std::memset(&e, 0, sizeof(e));
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Position and relative motion are passed separately and nothing ties them together, so a test has
// to keep them consistent with its earlier events.
SDL_Event Motion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.which = which;
    return e;
}

// The symbol is what the layout produces and the scancode is the physical place; both are passed
// because key mapping looks at the pair.
SDL_Event KeyEvent(bool down, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event WindowEvent(Uint8 kind) {
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    return e;
}

class InputBridgeTest : public ::testing::Test {
protected:
    // Window and drawable have the same size, so one window unit is one pixel and only y changes,
    // to 480 - y.
    void SetUp() override { bridge.SetGeometry(640, 480, 640, 480); }

    // Plays one whole frame. An empty list is a frame without input, which shows what BeginFrame
    // clears by itself. Both state and bridge carry over to the next call.
    void Frame(std::initializer_list<SDL_Event> events) {
        bridge.BeginFrame(state);
        for (const SDL_Event& e : events) bridge.Handle(e, state);
    }

    InputState state;
    InputBridge bridge;
};

TEST_F(InputBridgeTest, APressReleasedInPlaceIsOneClickSeenInTheFrameOfTheRelease) {
    Frame({MouseButton(true, SDL_BUTTON_LEFT, 100, 100)});
    EXPECT_FALSE(state.MousePressed(0)) << "the press waits until it is known not to be a drag";
    EXPECT_FALSE(state.MouseHeld(0));
    // The pointer moved just 2 across and 1 down since the press, so the release settles it as a
    // click. Press and release are then reported in the same frame, which is why the button never
    // counts as held.
    Frame({Motion(102, 101, 2, 1), MouseButton(false, SDL_BUTTON_LEFT, 102, 101)});
    EXPECT_TRUE(state.MousePressed(0));
    EXPECT_TRUE(state.MouseReleased(0));
    EXPECT_FALSE(state.MouseHeld(0));
    EXPECT_EQ(bridge.lookDelta(), (Vector2{0, 0})) << "jitter below the threshold turns nothing";
    Frame({});
    EXPECT_FALSE(state.MousePressed(0));
    EXPECT_FALSE(state.MouseReleased(0));
}

TEST_F(InputBridgeTest, ADragTurnsTheViewAndNeverReachesTheUi) {
    Frame({MouseButton(true, SDL_BUTTON_LEFT, 100, 100)});
    // 3 px stays below the threshold; the next 7 px make it a drag that counts from the press.
    Frame({Motion(103, 100, 3, 0), Motion(110, 95, 7, -5)});
    EXPECT_TRUE(bridge.dragging());
    // The 3 pixels held back are not lost: 3 + 7 gives 10 across, and SDL's -5 becomes 5 upwards.
    EXPECT_EQ(bridge.lookDelta(), (Vector2{10, 5})) << "y grows upwards";
    Frame({Motion(120, 95, 10, 0)});
    // The delta belongs to one frame, so this is the latest 10 and not the 20 since the press.
    EXPECT_EQ(bridge.lookDelta(), (Vector2{10, 0}));
    Frame({MouseButton(false, SDL_BUTTON_LEFT, 120, 95)});
    EXPECT_FALSE(bridge.dragging());
    // The press was withheld while undecided and the drag used it up, so the release must stay
    // hidden too; otherwise the UI would see a release without a press.
    EXPECT_FALSE(state.MousePressed(0));
    EXPECT_FALSE(state.MouseReleased(0));
    EXPECT_EQ(state.mousePosition(), (Vector2{120, 480 - 95})) << "the pointer still moves for hover";
    Frame({Motion(130, 95, 10, 0)});
    EXPECT_EQ(bridge.lookDelta(), (Vector2{0, 0})) << "without a button the pointer only moves";
}

TEST_F(InputBridgeTest, WithTheCursorLockedMotionLooksAndTheButtonPassesAtOnce) {
    state.cursorLockState = CursorLockMode::Locked;
    // Motion counts as looking without any button, with y flipped from -2 to 2. The left button
    // does not wait for a drag decision here, so its press shows in the same frame.
    Frame({Motion(0, 0, 4, -2), MouseButton(true, SDL_BUTTON_LEFT, 0, 0)});
    EXPECT_EQ(bridge.lookDelta(), (Vector2{4, 2}));
    EXPECT_EQ(state.mouseMotion(), (Vector2{4, 2}));
    EXPECT_TRUE(state.MousePressed(0));
    EXPECT_FALSE(bridge.dragging());
}

TEST_F(InputBridgeTest, OtherButtonsPassAtOnceAndPositionsAreBottomLeftPixels) {
    struct Case {
        int windowW, windowH, pixelW, pixelH;
        int x, y;
        Vector2 expected;
    };
    // Window units are scaled to pixels first and then flipped: at double density (100, 80)
    // becomes (200, 160), and 960 - 160 gives 800. The top edge maps to the full height, 480, not
    // to 479.
    const Case cases[] = {
        {640, 480, 640, 480, 0, 0, {0, 480}},
        {640, 480, 640, 480, 640, 480, {640, 0}},
        {640, 480, 1280, 960, 100, 80, {200, 960 - 160}},  // a high-density screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixelW << "x" << c.pixelH << " at " << c.x << "," << c.y);
        // Each case has its own state and bridge, so a press left from the case before cannot
        // satisfy the checks.
        InputState s;
        InputBridge b;
        b.SetGeometry(c.windowW, c.windowH, c.pixelW, c.pixelH);
        b.BeginFrame(s);
        // SDL numbers the middle button 2 and the right one 3, whereas the state has right as 1
        // and middle as 2, so the two orders are crossed.
        b.Handle(MouseButton(true, SDL_BUTTON_RIGHT, c.x, c.y), s);
        EXPECT_TRUE(s.MousePressed(1));
        EXPECT_EQ(s.mousePosition(), c.expected);
        b.Handle(MouseButton(true, SDL_BUTTON_MIDDLE, c.x, c.y), s);
        EXPECT_TRUE(s.MousePressed(2));
    }
}

TEST_F(InputBridgeTest, LosingTheFocusForgetsAHeldPress) {
    Frame({MouseButton(true, SDL_BUTTON_LEFT, 10, 10)});
    Frame({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(state.hasFocus());
    EXPECT_TRUE(state.focusChanged());
    // This release is at the very place of the press and would complete a click if the pending
    // press had survived the loss of focus.
    Frame({MouseButton(false, SDL_BUTTON_LEFT, 10, 10)});
    EXPECT_FALSE(state.MousePressed(0)) << "a release after the focus came back is no click";
    EXPECT_FALSE(state.MouseReleased(0));
}

TEST_F(InputBridgeTest, ClosingTheWindowAsksToQuit) {
    Frame({WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)});
    EXPECT_TRUE(bridge.resized());
    EXPECT_FALSE(bridge.quitRequested());
    // The resize flag lasts for one frame, so this frame, which has no size event, must report it
    // as false.
    Frame({WindowEvent(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_FALSE(bridge.resized());
    EXPECT_TRUE(bridge.quitRequested());
}

TEST_F(InputBridgeTest, KeysArePressedOnceAndRepeatsIgnored) {
    Frame({KeyEvent(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)});
    EXPECT_TRUE(state.KeyPressed(Key::Escape));
    // The repeat flag marks a key down that the system generates while the key stays down. It must
    // neither count as a new press nor end the hold.
    Frame({KeyEvent(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true)});
    EXPECT_FALSE(state.KeyPressed(Key::Escape));
    EXPECT_TRUE(state.KeyHeld(Key::Escape));
    Frame({KeyEvent(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)});
    EXPECT_TRUE(state.KeyReleased(Key::Escape));
    EXPECT_FALSE(state.KeyHeld(Key::Escape));
}

TEST(KeyMapTest, LettersFollowTheLayoutOtherKeysTheirPlace) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Key expected;
    };
    // The first row is the one where symbol and scancode name different keys, and the symbol wins.
    // Keypad Enter shares Return with the main key, and a key without a counterpart gives None.
    const Case cases[] = {
        {SDLK_q, SDL_SCANCODE_A, Key::Q},  // an AZERTY keyboard's Q sits where QWERTY has A
        {SDLK_z, SDL_SCANCODE_Z, Key::Z},
        {SDLK_0, SDL_SCANCODE_0, Key::Alpha0},
        {SDLK_9, SDL_SCANCODE_9, Key::Alpha9},
        {SDLK_F12, SDL_SCANCODE_F12, Key::F12},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::LeftArrow},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::Return},
        {SDLK_LALT, SDL_SCANCODE_LALT, Key::LeftAlt},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, Key::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        SDL_Keysym keysym{};
        keysym.sym = c.sym;
        keysym.scancode = c.scancode;
        EXPECT_EQ(MapKey(keysym), c.expected);
    }
}

TEST_F(InputBridgeTest, TouchesArriveOnceAsTouches) {
    SDL_Event down;
    std::memset(&down, 0, sizeof(down));
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 77;
    // Finger positions are fractions of the window, with y from the top: 0.25 * 640 is 160 and (1
    // - 0.5) * 480 is 240.
    down.tfinger.x = 0.25f;
    down.tfinger.y = 0.5f;
    // SDL can send a mouse event alongside a touch and marks it with SDL_TOUCH_MOUSEID. Handling
    // both would report a single tap twice.
    Frame({down, MouseButton(true, SDL_BUTTON_LEFT, 160, 240, SDL_TOUCH_MOUSEID)});
    ASSERT_EQ(state.touches().size(), 1u);
    EXPECT_EQ(state.touches()[0].position, (Vector2{160, 240}));
    EXPECT_EQ(state.touches()[0].phase, TouchPhase::Began);
    EXPECT_FALSE(state.MousePressed(0)) << "SDL's mouse copy of the touch is ignored";
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    Frame({up});
    // A lifted finger stays listed for the frame of its release so that readers can see the Ended
    // phase; the next BeginFrame removes it.
    ASSERT_EQ(state.touches().size(), 1u);
    EXPECT_EQ(state.touches()[0].phase, TouchPhase::Ended);
    Frame({});
    EXPECT_TRUE(state.touches().empty());
}

TEST_F(InputBridgeTest, FingerIdsStaySmallAndAreReused) {
    auto finger = [](Uint32 type, SDL_FingerID id) {
        SDL_Event e;
        std::memset(&e, 0, sizeof(e));
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = e.tfinger.y = 0.5f;
        return e;
    };
    // SDL's ids can be any number, so they are mapped to the lowest free small ones: 900 becomes 0
    // and 901 becomes 1.
    Frame({finger(SDL_FINGERDOWN, 900), finger(SDL_FINGERDOWN, 901)});
    ASSERT_EQ(state.touches().size(), 2u);
    EXPECT_EQ(state.touches()[0].fingerId, 0);
    EXPECT_EQ(state.touches()[1].fingerId, 1);
    Frame({finger(SDL_FINGERUP, 900)});
    Frame({finger(SDL_FINGERDOWN, 902)});
    // Finger 900 left the list when this frame began, so 901 moved to index 0 and kept id 1.
    // Finger 902 is appended at index 1 and takes the freed id 0, so index and id differ.
    ASSERT_EQ(state.touches().size(), 2u);
    EXPECT_EQ(state.touches()[1].fingerId, 0) << "the lifted finger's id is free again";
    Frame({finger(SDL_FINGERMOTION, 555), finger(SDL_FINGERUP, 556)});
    EXPECT_EQ(state.touches().size(), 2u) << "unknown fingers are ignored";
}

}  // namespace
}  // namespace Lumo::SdlGl
