/*
 * Raises onClick for left-button clicks; Press applies the interactable check to clicks and direct
 * calls alike.
 */
#include "platform/ui/Button.h"

namespace Lumo::UI {

void Button::Press() {
    if (!IsInteractable())
        return;
    onClick.Raise();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left)
        return;
    Press();
}

}  // namespace Lumo::UI
