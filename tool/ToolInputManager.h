// ToolInputManager: the mouse and keyboard of the editor. With the middle button (or the
// navigation key) held the mouse turns the view; otherwise clicks on nothing (no UI element,
// and pins are UI elements, under the mouse at press and at release) are announced: a left
// click adds a pin, a right click opens the right-click menu. It also runs the shortcuts:
// Ctrl+S save, Ctrl+Shift+S save as, Ctrl+N new, Ctrl+O open, Ctrl+Z undo, Ctrl+Shift+Z and
// Ctrl+Y redo, Delete removes the pin whose menu is open, Escape closes the menus (or the
// question or the browser that is open). No shortcut runs while a text field has the focus.
// The shortcuts take the left Control key (or the left Command key).
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/input/Key.h"
#include "platform/scene/Component.h"

namespace Lumo::Tool {

using ClickedEvent = Event<Vector3>;

class ToolInputManager : public Component {
public:
    Key navigationKey = Key::None;
    bool invertAxis = false;
    ClickedEvent leftClickedOnNothingEvent;
    ClickedEvent rightClickedOnNothingEvent;
    bool didStartClickingOnNothing = false;
    Vector3 camEulers;
    Vector2 lastMouseAxis;
    Vector3 mouseAxis;
    Vector2 offset;

    static ToolInputManager* instance() { return instance_; }

    float MouseSensitivity() const { return _mouseSensitivity; }
    void SetMouseSensitivity(float value);
    float ScrollSensitivity() const { return _scrollSensitivity; }
    // Also gives every active scroll view this sensitivity.
    void SetScrollSensitivity(float value);

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void RotateView();
    // Whether a UI element lies under the screen point.
    static bool IsOverUI(Vector2 screenPoint);

private:
    void TestClicks();
    void RunShortcuts();

    float _mouseSensitivity = 100;
    float _scrollSensitivity = 20;
    static inline ToolInputManager* instance_ = nullptr;
};

}  // namespace Lumo::Tool
