// The VR keyboard as the builder makes it, on the virtual clock: keys fire on a gaze dwell and
// on a mouse click through the event system, Shift shows the other letters, Hide and the open
// button swap, and the desktop keyboard types into the same text.
#include <gtest/gtest.h>

#include "app/VRKeyboard.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIManager.h"
#include "gaze_ui/VRKeyboardController.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/core/LogCapture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichInputField.h"
#include "platform/ui/Screen.h"

namespace Lumo::Testing {
namespace {

constexpr double kStep = 1.0 / 64.0;
// A dwell of 1 s at 1/64 s a frame fills in 64 frames; the button fires two frames later.
constexpr int kDwellFrames = 64 + 2;

class BuiltVRKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        UI::Screen::SetSize(800, 450);
        SceneObject& gaze = engine.CreateObject("GazeUIManager");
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
        engine.RunFrames(1);
    }
    void TearDown() override {
        engineOwner.reset();
        UI::Screen::SetSize(1920, 1080);
    }

    GazeUIButton& Button(const std::string& name) {
        GazeUIButton* button = keyboard.buttons.at("Key " + name);
        return *button;
    }
    void Gaze(const std::string& name) {
        Button(name).OnGazeEnter();
        engine.RunFrames(kDwellFrames);
        Button(name).OnGazeExit();
        engine.RunFrames(1);
    }
    // The key's centre in screen pixels, origin at the bottom left.
    Vector2 Centre(const std::string& name) {
        const auto corners =
            Button(name).gameObject().GetComponent<UI::RectTransform>()->GetCornersIn(canvas);
        return {400 + (corners[0].x + corners[2].x) / 2, 225 + (corners[0].y + corners[2].y) / 2};
    }
    void Click(const std::string& name) {
        input.SetMousePosition(Centre(name));
        engine.RunFrames(1);
        input.Click();
        engine.RunFrames(4);
    }
    std::string Typed() { return keyboard.controller->ActiveInputText(); }

    Log::LogCapture log;
    std::unique_ptr<Engine> engineOwner = std::make_unique<Engine>(std::make_unique<VirtualClock>(kStep));
    Engine& engine = *engineOwner;
    Headless::HeadlessInput input{engine};
    SceneObject* canvas = nullptr;
    App::VRKeyboard keyboard;
};

TEST_F(BuiltVRKeyboardTest, AKeyTypesAfterAWholeDwellAndNotBefore) {
    Button("j").OnGazeEnter();
    engine.RunFrames(kDwellFrames - 1);
    EXPECT_EQ(Typed(), "");
    engine.RunFrames(1);
    EXPECT_EQ(Typed(), "j");
    // Held on, it types once per entry.
    engine.RunFrames(2 * kDwellFrames);
    EXPECT_EQ(Typed(), "j");
}

TEST_F(BuiltVRKeyboardTest, GazingKeysTypesAnAddressWithShiftAndTheFunctionKeys) {
    for (const char* key : {"Shift", "A", "Shift", "n", "n", "@", "x", "Back", "b", ".com"}) Gaze(key);
    EXPECT_EQ(Typed(), "Ann@b.com");
    EXPECT_FALSE(keyboard.uppercase->activeSelf());
    Gaze("Enter");
    // The line break Enter typed is not part of the text taken.
    EXPECT_EQ(Typed(), "Ann@b.com");
    Gaze("Clear");
    EXPECT_EQ(Typed(), "");
}

TEST_F(BuiltVRKeyboardTest, MouseClicksReachTheKeysThroughTheEventSystem) {
    for (const char* key : {"h", "i", "Space", "Shift", "Y"}) Click(key);
    EXPECT_EQ(keyboard.input->text(), "hi Y");
    EXPECT_TRUE(keyboard.uppercase->activeSelf());
    EXPECT_FALSE(keyboard.lowercase->activeSelf());
}

TEST_F(BuiltVRKeyboardTest, HideLeavesTheOpenButtonWhichBringsTheKeysBack) {
    Gaze("Hide");
    EXPECT_FALSE(keyboard.keys->activeSelf());
    EXPECT_TRUE(keyboard.openButton->activeSelf());
    Gaze("Keyboard");
    EXPECT_TRUE(keyboard.keys->activeSelf());
    EXPECT_FALSE(keyboard.openButton->activeSelf());
}

TEST_F(BuiltVRKeyboardTest, TheDesktopKeyboardTypesIntoTheSameTextWhileTheKeysAreShown) {
    Gaze("m");
    input.TypeText("e@ex\xC3\xA9");
    engine.RunFrames(1);
    input.TapKey(Key::Backspace);
    engine.RunFrames(2);
    EXPECT_EQ(Typed(), "me@ex");
    input.TapKey(Key::Return);
    engine.RunFrames(2);
    EXPECT_EQ(Typed(), "me@ex");

    keyboard.controller->HideKeyboard(true);
    input.TypeText("zzz");
    engine.RunFrames(2);
    EXPECT_EQ(Typed(), "me@ex");
}

TEST_F(BuiltVRKeyboardTest, AFocusedFieldTakesTheDesktopTypingOnceNotTwice) {
    Click("q");
    keyboard.input->ActivateInputField();
    engine.RunFrames(1);
    input.TypeText("rs");
    engine.RunFrames(2);
    EXPECT_EQ(keyboard.input->text(), "qrs");
}

}  // namespace
}  // namespace Lumo::Testing
