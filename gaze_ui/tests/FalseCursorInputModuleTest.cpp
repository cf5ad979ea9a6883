#include "gaze_ui/FalseCursorInputModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUISettings.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/core/LogCapture.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/tests/UiTestScene.h"

namespace Lumo::Testing {
namespace {

using UI::Testing::MakeCanvas;
using UI::Testing::MakeElement;
using UI::Testing::MakeImage;
using Notes = std::vector<std::string>;

constexpr double kStep = 1.0 / 64.0;

// "Mouse X" and "Mouse Y" are the motion times the input's sensitivity, and the module moves
// the cursor by cursorSpeed (2) times them: this much mouse motion moves it one screen pixel.
constexpr float kMotionPerPixel = 1.0f / (2.0f * Input::kMouseAxisSensitivity);

// Moves the cursor position handed to it with a rule of the test's choosing and notes what it
// was handed.
class TestRepulsor : public FalseCursorInputModule::CursorRepulsor {
public:
    TestRepulsor(std::function<Vector2(Vector2)> rule, std::vector<Vector2>& seen)
        : rule_(std::move(rule)), seen_(seen) {}
    Vector2 Repulse(Vector2 placedPosition) override {
        seen_.push_back(placedPosition);
        return rule_(placedPosition);
    }

private:
    std::function<Vector2(Vector2)> rule_;
    std::vector<Vector2>& seen_;
};

// A scene on the virtual clock with the event system and the module: an 800 x 600 screen,
// a screen canvas, and the cursor element anchored at the bottom-left corner of its parent
// (the canvas, or a panel of `parentSize` on it), so its anchored position is its place in
// canvas units.
struct CursorScene {
    explicit CursorScene(float scaleFactor = 1, Vector2 parentSize = {}) {
        canvas = &MakeCanvas(engine, "canvas");
        canvas->scaleFactor = scaleFactor;
        SceneObject* parent = &canvas->gameObject();
        if (parentSize.x > 0)
            parent = &MakeElement(engine, *parent, "panel", {0, 0}, parentSize);
        cursor = MakeElement(engine, *parent, "cursor", {0, 0}, {16, 16}).GetComponent<UI::RectTransform>();
        cursor->anchorMin = cursor->anchorMax = {0, 0};
        SceneObject& events = engine.CreateObject("events");
        events.AddComponent<UI::EventSystem>();
        module = &events.AddComponent<FalseCursorInputModule>();
        module->cursorVisual = Ref<UI::RectTransform>(cursor);
    }

    // Mouse motion that moves the cursor by `pixels` screen pixels, in the next frame.
    void MoveBy(Vector2 pixels) {
        input.MoveMouse({pixels.x * kMotionPerPixel, pixels.y * kMotionPerPixel});
        engine.Frame();
    }

    Vector2 PointerPosition() const {
        const UI::PointerEventData* data = module->FindPointerData(UI::BaseInputModule::kMouseLeftId);
        return data ? data->position : Vector2{-1, -1};
    }

    Notes notes;  // outlives the engine, whose teardown still sends exits
    Engine engine{std::make_unique<VirtualClock>(kStep)};
    Headless::HeadlessInput input{engine};
    UI::Canvas* canvas = nullptr;
    UI::RectTransform* cursor = nullptr;
    FalseCursorInputModule* module = nullptr;
};

// Screen and system cursor are process-wide: each test starts from and leaves a plain window.
class FalseCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        UI::Screen::SetSize(800, 600);
        settings.LoadSettings();
    }
    void TearDown() override {
        Reset();
        UI::Screen::SetSize(1920, 1080);
    }
    static void Reset() {
        UI::Screen::SetFullScreen(false);
        Input::SetCursorLockState(CursorLockMode::None);
        Input::SetCursorVisible(true);
    }

    Log::LogCapture log;
    GazeUISettings settings;
};

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_F(FalseCursorTest, TheCursorFollowsTheMotionScaledToItsCanvasAndNeverLeavesIt) {
    struct Case {
        const char* name;
        float scaleFactor;      // of the screen canvas
        Vector2 parentSize;     // a panel as the cursor's parent; zero: the canvas itself
        Vector2 unitsPerPixel;  // canvas units per screen pixel
    };
    const Case cases[] = {
        {"a canvas as large as the screen", 1, {}, {1, 1}},
        {"a canvas half the screen's size", 2, {}, {0.5f, 0.5f}},
        {"a rectangle of another shape", 1, {400, 150}, {0.5f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursorScene scene(c.scaleFactor, c.parentSize);
        auto onCanvas = [&](Vector2 screen) {
            return Vector2{screen.x * c.unitsPerPixel.x, screen.y * c.unitsPerPixel.y};
        };

        scene.engine.Frame();
        ExpectNear(scene.PointerPosition(), {400, 300}, "the cursor starts at the screen's centre");
        ExpectNear(scene.cursor->anchoredPosition, onCanvas({400, 300}), "and is drawn there");

        scene.MoveBy({100, -50});
        ExpectNear(scene.PointerPosition(), {500, 250}, "moved by the frame's motion");
        ExpectNear(scene.cursor->anchoredPosition, onCanvas({500, 250}), "the element moves in canvas units");
        scene.engine.Frame();
        ExpectNear(scene.PointerPosition(), {500, 250}, "no motion, no move");

        const struct {
            Vector2 push;
            Vector2 stop;
        } edges[] = {
            {{1e6f, 0}, {800, 250}}, {{0, 1e6f}, {800, 600}}, {{-1e7f, 0}, {0, 600}}, {{0, -1e7f}, {0, 0}}};
        for (const auto& edge : edges) {
            scene.MoveBy(edge.push);
            ExpectNear(scene.PointerPosition(), edge.stop, "pushed far past an edge the pointer stops at it");
            ExpectNear(scene.cursor->anchoredPosition, onCanvas(edge.stop), "and so does the element");
        }
        // Nothing of the overshoot is kept: the first motion back moves the cursor off the edge.
        scene.MoveBy({30, 20});
        ExpectNear(scene.PointerPosition(), {30, 20}, "back from the corner at once");
        ExpectNear(scene.cursor->anchoredPosition, onCanvas({30, 20}), "the element with it");
    }
}

TEST_F(FalseCursorTest, RepulsorsMoveTheCursorInTurnBeforeItIsConfined) {
    CursorScene scene;
    std::vector<Vector2> firstSaw, secondSaw, disabledSaw, inactiveSaw;
    SceneObject& guards = scene.engine.CreateObject("guards");
    // Keeps the cursor out of the band 300 < x < 500 of the canvas, on the nearer side.
    guards.AddComponent<TestRepulsor>(
        [](Vector2 p) {
            if (p.x > 300 && p.x < 500)
                p.x = p.x < 400 ? 300 : 500;
            return p;
        },
        firstSaw);
    guards.AddComponent<TestRepulsor>([](Vector2 p) { return Vector2{p.x, p.y + 1000}; }, secondSaw);
    guards.AddComponent<TestRepulsor>([](Vector2) { return Vector2{}; }, disabledSaw).SetEnabled(false);
    SceneObject& off = scene.engine.CreateObject("off");
    off.AddComponent<TestRepulsor>([](Vector2) { return Vector2{}; }, inactiveSaw);
    off.SetActive(false);

    scene.engine.Frame();
    ASSERT_EQ(firstSaw.size(), 1u);
    ExpectNear(firstSaw[0], {400, 300}, "the first repulsor is handed the placed cursor");
    ASSERT_EQ(secondSaw.size(), 1u);
    ExpectNear(secondSaw[0], {500, 300}, "the next one what the first made of it");
    ExpectNear(scene.cursor->anchoredPosition, {500, 600}, "pushed past the top, it stays on the canvas");
    ExpectNear(scene.PointerPosition(), {500, 600}, "and points where it is drawn");
    EXPECT_TRUE(disabledSaw.empty()) << "a disabled repulsor is not asked";
    EXPECT_TRUE(inactiveSaw.empty()) << "nor one on an inactive object";

    // The cursor stays where it was pushed to: from 500 a move of 150 to the left lands at 350,
    // inside the band again, and is pushed out to its left side.
    scene.MoveBy({-150, 0});
    ASSERT_EQ(firstSaw.size(), 2u);
    ExpectNear(firstSaw[1], {350, 600}, "the move starts from the pushed position");
    ExpectNear(scene.PointerPosition(), {300, 600}, "inside the band it is pushed to the nearer side");
}

TEST_F(FalseCursorTest, MovingOntoAGazeButtonEntersItAndAClickFiresItThroughTheEventSystem) {
    CursorScene scene;
    // The button's centre is at screen (600, 300); the cursor starts at (400, 300).
    SceneObject& buttonObject =
        MakeImage(scene.engine, scene.canvas->gameObject(), "button", {200, 0}, {100, 100}, scene.notes);
    auto& button = buttonObject.AddComponent<GazeUIButton>();
    int starts = 0, ends = 0, triggers = 0;
    button.OnStartGaze.Add([&] { ++starts; });
    button.OnEndGaze.Add([&] { ++ends; });
    button.OnTriggerGaze.Add([&] { ++triggers; });

    scene.engine.Frame();
    EXPECT_TRUE(scene.notes.empty());
    scene.MoveBy({200, 0});
    EXPECT_EQ(scene.notes, (Notes{"enter:button"}));
    EXPECT_EQ(starts, 1);

    scene.input.Click();
    scene.engine.RunFrames(2);
    EXPECT_EQ(scene.notes, (Notes{"enter:button", "down:button", "up:button", "click:button"}));
    EXPECT_EQ(triggers, 0);
    scene.engine.RunFrames(2);
    EXPECT_EQ(triggers, 1) << "a click fires the button long before the dwell would";
    EXPECT_TRUE(button.DidTrigger());

    scene.MoveBy({0, 100});  // to (600, 400), above the button
    EXPECT_EQ(scene.notes.back(), "exit:button");
    EXPECT_EQ(ends, 1);
    scene.engine.RunFrames(100);
    EXPECT_EQ(triggers, 1);
}

TEST_F(FalseCursorTest, TheSystemCursorIsLockedAtStartAndAgainWheneverTheFocusChanges) {
    struct Case {
        const char* name;
        bool fullScreen;
        CursorLockMode lock;
        bool visible;
    };
    const Case cases[] = {
        {"in a window the cursor is locked", false, CursorLockMode::Locked, true},
        {"full screen it is confined and hidden", true, CursorLockMode::Confined, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        UI::Screen::SetFullScreen(c.fullScreen);
        CursorScene scene;
        scene.engine.Frame();
        EXPECT_EQ(Input::cursorLockState(), c.lock);
        EXPECT_EQ(Input::cursorVisible(), c.visible);

        // Something else frees the cursor; only a change of focus makes the module take it again.
        Input::SetCursorLockState(CursorLockMode::None);
        Input::SetCursorVisible(true);
        scene.engine.Frame();
        EXPECT_EQ(Input::cursorLockState(), CursorLockMode::None);
        scene.input.SetFocus(false);
        scene.engine.Frame();
        EXPECT_EQ(Input::cursorLockState(), c.lock) << "on losing the focus";
        EXPECT_EQ(Input::cursorVisible(), c.visible);
        Input::SetCursorLockState(CursorLockMode::None);
        scene.input.SetFocus(true);
        scene.engine.Frame();
        EXPECT_EQ(Input::cursorLockState(), c.lock) << "on gaining it";
    }
}

TEST_F(FalseCursorTest, WithoutACanvasParentTheErrorIsLoggedAndTheCursorStaysOnTheScreen) {
    CursorScene scene;
    SceneObject& loose = scene.engine.CreateObject("loose cursor");
    scene.module->cursorVisual = Ref<UI::RectTransform>(&loose.AddComponent<UI::RectTransform>());
    MakeImage(scene.engine, scene.canvas->gameObject(), "box", {-350, -250}, {100, 100}, scene.notes);

    scene.engine.Frame();
    EXPECT_EQ(log.Messages(Log::Level::Error),
              (std::vector<std::string>{
                  "FalseCursorInputModule: cursorVisual must be a UI element whose parent is the canvas "
                  "rectangle; the cursor moves over the screen without a visual"}));
    scene.input.MoveMouse({-1e7f, -1e7f});
    scene.engine.Frame();
    ExpectNear(scene.PointerPosition(), {0, 0}, "confined to the screen");
    EXPECT_EQ(scene.notes, (Notes{"enter:box"})) << "and still pointing into the UI";
}

}  // namespace
}  // namespace Lumo::Testing
