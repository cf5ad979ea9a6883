// InterestsInterface: what the interests controller needs of the home screen's interface (the
// interests panel, the e-mail entry with its windows, the other menus) and of the VR keyboard,
// as calls the scene connects. A call left empty is skipped, as a missing scene object is.
//
// The scene connects them to the interface elements controller and the keyboard, for example
//     ui.toggleInterestsPanel = [](bool on) { UIElementsController::instance()->ToggleInterestsPanelItems(on); };
#pragma once

#include <functional>
#include <string>

namespace Lumo::Interests {

struct SingleUserInterests;

struct InterestsInterface {
    // Shows or hides the interests panel.
    std::function<void(bool)> toggleInterestsPanel;
    // Shows or hides the e-mail entry: its objects, its fading group (opacity, input and
    // blocking) and the keyboard.
    std::function<void(bool)> toggleEmailInput;
    std::function<void(bool)> toggleNoEmailWindow;
    std::function<void(bool)> toggleBadlyFormattedEmailWarning;
    // Shows or hides every menu except the keyboard's.
    std::function<void(bool)> toggleMenusButKeyboard;
    // Refreshes the panel from the record: the e-mail or its placeholder, the number of unsent
    // likes, and the send button (inactive without names or without an e-mail, else send).
    std::function<void(const SingleUserInterests&)> updatePanel;
    // The send button: 1 send, 2 sending, 3 inactive, 4 none shown.
    std::function<void(int)> setSendButtonStatus;
    // The keyboard's active input text, read and set.
    std::function<std::string()> keyboardText;
    std::function<void(const std::string&)> setKeyboardText;
    // Whether the keyboard takes input.
    std::function<void(bool)> setKeyboardInputEnabled;
};

}  // namespace Lumo::Interests
