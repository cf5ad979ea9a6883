// A fixture for widget tests: an engine on the virtual clock with headless input, an event
// system with the mouse module, an 800x600 screen and one overlay canvas, whose centre is the
// screen's centre (400, 300). Pointer helpers move, click and drag the mouse frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/backends/headless/HeadlessInput.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/Screen.h"
#include "platform/ui/tests/UiTestScene.h"

namespace Lumo::UI::Testing {

class PointerScene : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(800, 600);
        SceneObject& events = engine.CreateObject("events");
        events.AddComponent<EventSystem>();
        events.AddComponent<StandaloneInputModule>();
        canvas = &MakeCanvas(engine, "canvas").gameObject();
    }

    // An element with an image, so rays stop on it.
    SceneObject& MakePanel(SceneObject& parent, const std::string& name, Vector2 position, Vector2 size) {
        SceneObject& object = MakeElement(engine, parent, name, position, size);
        object.AddComponent<Image>();
        return object;
    }

    void MoveTo(Vector2 point) {
        input.SetMousePosition(point);
        engine.Frame();
    }

    void ClickAt(Vector2 point) {
        MoveTo(point);
        input.Click();
        engine.RunFrames(2);
    }

    void Press(Vector2 point) {
        MoveTo(point);
        input.PressMouse();
        engine.Frame();
    }

    void Release() {
        input.ReleaseMouse();
        engine.Frame();
    }

    Engine engine;
    Headless::HeadlessInput input{engine};
    SceneObject* canvas = nullptr;
};

}  // namespace Lumo::UI::Testing
