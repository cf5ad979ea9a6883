// FalseCursorInputModule: drives the UI with a software cursor moved by the mouse's relative
// motion, for a window whose system cursor is locked or hidden (a kiosk, a mirrored headset
// view). The cursor is a UI element placed on its canvas; it never leaves the canvas, and the
// pointer notifications go wherever it points. Everything but building the mouse's pointer
// data is the standard mouse module.
//
// Scene setup: cursorVisual is anchored at the bottom-left corner of its parent, which must be
// the canvas's rectangle, so its anchored position is the cursor's place in canvas units. A
// CursorRepulsor anywhere in the scene may move the cursor before it is confined.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StandaloneInputModule.h"

class FalseCursorInputModule : public Lumo::UI::StandaloneInputModule {
public:
    // A scene component that adjusts where the cursor is about to be placed (canvas units,
    // before confinement). The base leaves the position unchanged; a derived repulsor pushes
    // the cursor away from what it guards.
    class CursorRepulsor : public Lumo::Component {
    public:
        virtual Lumo::Vector2 Repulse(Lumo::Vector2 placedPosition) { return placedPosition; }
    };

    Lumo::Ref<Lumo::UI::RectTransform> cursorVisual;
    float cursorSpeed = 2.0f;

    void Start() override;
    void Update() override;

    // The cursor in screen pixels, origin bottom-left.
    Lumo::Vector2 CursorPosition() const { return m_cursorPos; }

protected:
    Lumo::UI::MouseState& GetMousePointerEventData() override;

private:
    // The software cursor stands in for the system one, which must neither show nor wander
    // off the window while the mouse drives it.
    static void ApplyCursorRule();
    void Initialise();
    Lumo::Vector2 PlaceOnCanvas(Lumo::Vector2 screenPosition);

    Lumo::Vector2 m_cursorPos;
    Lumo::Ref<Lumo::UI::RectTransform> m_canvas;
    bool initialised_ = false;
};
