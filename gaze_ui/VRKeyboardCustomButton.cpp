/*
 * Raises the generic custom key's event under a guard that passes listener exceptions to
 * StatusTextView.
 */
#include "gaze_ui/VRKeyboardCustomButton.h"

#include "player/StatusTextView.h"

namespace Lumo::UI::Keyboard {

void VRKeyboardCustomButtonGeneric::ActivateButton() {
    OnButtonPressed.RaiseGuarded([](const std::exception& e) { StatusTextView::LogException(e); });
}

}  // namespace Lumo::UI::Keyboard
