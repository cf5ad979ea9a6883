#include "app/ViewerMouseInputModule.h"

#include "platform/input/Input.h"
#include "platform/ui/Camera.h"

namespace Lumo::App {

void ViewerMouseInputModule::Process() {
    const bool pressed = Input::GetMouseButtonDown(0);
    const bool released = Input::GetMouseButtonUp(0);
    UI::PointerEventData& mouse = GetPointerData(kMouseLeftId);
    mouse.used = false;
    mouse.button = UI::PointerButton::Left;
    mouse.delta = Input::mousePosition() - mouse.position;
    mouse.position = Input::mousePosition();
    const bool free = Input::cursorLockState() != CursorLockMode::Locked;
    // A press that began on an element stays with the mouse until its release.
    const bool mouseHolds = static_cast<bool>(mouse.pointerPress);
    // Only a press, a held press or its release needs to know what lies under the cursor; the
    // gaze already casts its ray every frame, so the mouse does not cast a second one for nothing.
    const bool needsRay = free && (pressed || released || mouseHolds);
    // The cursor is a viewer pointer too: with the ray from the eye through it, the raycasters
    // that serve only viewer pointers (the player's overlay canvas while the viewer is on) take
    // it, so the overlay's buttons can be clicked like the pins.
    const UI::Camera* camera = needsRay || mouseHolds ? HeadCamera() : nullptr;
    mouse.hasWorldRay = camera != nullptr;
    if (camera) mouse.worldRay = camera->ScreenPointToRay(mouse.position);
    const bool onElement = needsRay && RaycastPointer(mouse).isValid();
    if (!onElement) mouse.pointerCurrentRaycast = {};
    const bool mouseTakes = (pressed && onElement) || mouseHolds;

    clickOnTrigger = !mouseTakes;
    GazeInputModule::Process();
    if (mouseTakes) ProcessPress(mouse, pressed && onElement, released);
}

}  // namespace Lumo::App
