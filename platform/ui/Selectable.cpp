/*
 * Tracks whether the pointer is inside and pressed, and makes a left press on an interactable
 * control the event system's selection.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace Lumo::UI {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

void Selectable::Select() {
    EventSystem* events = EventSystem::current();
    // A selection change already under way is not entered a second time.
    if (!events || events->alreadySelecting)
        return;
    events->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left)
        return;
    if (IsInteractable())
        Select();
    // Recorded even when the control is not interactable.
    pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left)
        pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}

// Clears both flags so that a control enabled again does not still count as hovered or pressed.
void Selectable::OnDisable() {
    pointerInside_ = false;
    pointerDown_ = false;
}

}  // namespace Lumo::UI
