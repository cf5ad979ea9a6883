/*
 * Turns relative mouse motion into an absolute pointer position. Each pointer query adds the mouse
 * axes to a position kept in screen pixels, converts it to canvas units for the repulsors, the
 * clamp and the visual, then converts it back and builds the mouse state from it. Initialise takes
 * the canvas from the visual's parent and centres the cursor; a query that comes before Start runs
 * it first. The lock and visibility rule is applied there and again on focus changes.
 */
#include "gaze_ui/FalseCursorInputModule.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Screen.h"

using Lumo::Input;
using Lumo::Vector2;
using Lumo::UI::PointerButton;
using Lumo::UI::PointerEventData;
using Lumo::UI::RectTransform;
using Lumo::UI::Screen;

namespace {

// Zero where the divisor is zero, so a canvas without extent pins the cursor to its corner
// instead of filling it with NaN.
float SafeDivide(float value, float divisor) {
    return divisor != 0 ? value / divisor : 0;
}

}  // namespace

void FalseCursorInputModule::ApplyCursorRule() {
    if (Screen::fullScreen()) {
        Input::SetCursorLockState(Lumo::CursorLockMode::Confined);
        Input::SetCursorVisible(false);
    } else {
        Input::SetCursorLockState(Lumo::CursorLockMode::Locked);
    }
}

void FalseCursorInputModule::Start() {
    Initialise();
}

void FalseCursorInputModule::Update() {
    if (Input::focusChanged())
        ApplyCursorRule();
}

void FalseCursorInputModule::Initialise() {
    initialised_ = true;
    ApplyCursorRule();
    const Lumo::SceneObject* parent = cursorVisual ? cursorVisual->gameObject().parent() : nullptr;
    m_canvas = parent ? Lumo::UI::RectOf(parent) : nullptr;
    if (!m_canvas)
        Lumo::Log::Error(
            "FalseCursorInputModule: cursorVisual must be a UI element whose parent is the canvas "
            "rectangle; the cursor moves over the screen without a visual");
    m_cursorPos = {static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2};
}

// Confines the cursor to its canvas (or, without one, the screen) after the repulsors have
// had their say, places the visual there and answers the position in screen pixels.
Vector2 FalseCursorInputModule::PlaceOnCanvas(Vector2 screenPosition) {
    const auto screenWidth = static_cast<float>(Screen::width());
    const auto screenHeight = static_cast<float>(Screen::height());
    RectTransform* canvas = m_canvas.Get();
    const Vector2 canvasSize = canvas ? canvas->size() : Vector2{screenWidth, screenHeight};
    // Canvas units per screen pixel: a 960 wide canvas on a 1920 wide screen gives 0.5, so pixel
    // 1000 becomes 500 here and 1000 again on return.
    const Vector2 scale{canvasSize.x / screenWidth, canvasSize.y / screenHeight};

    Vector2 p{screenPosition.x * scale.x, screenPosition.y * scale.y};
    // Repulsors chain, each receiving the previous one's result; clamping afterwards keeps their
    // push inside the canvas.
    for (CursorRepulsor* repulsor : engine().FindObjectsOfType<CursorRepulsor>()) {
        if (repulsor->IsActiveAndEnabled())
            p = repulsor->Repulse(p);
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    p.x = std::clamp(p.x, 0.0f, std::max(canvasSize.x, 0.0f));
    p.y = std::clamp(p.y, 0.0f, std::max(canvasSize.y, 0.0f));
    if (RectTransform* visual = cursorVisual.Get(); visual && canvas)
        visual->anchoredPosition = p;
    return {SafeDivide(p.x, scale.x), SafeDivide(p.y, scale.y)};
}

Lumo::UI::MouseState& FalseCursorInputModule::GetMousePointerEventData() {
    if (!initialised_)
        Initialise();

    m_cursorPos = m_cursorPos +
                  Vector2{cursorSpeed * Input::GetAxis("Mouse X"), cursorSpeed * Input::GetAxis("Mouse Y")};
    // Storing the confined position drops motion beyond an edge, so reversing the mouse moves the
    // cursor at once.
    m_cursorPos = PlaceOnCanvas(m_cursorPos);
    return BuildMouseState(m_cursorPos);
}
