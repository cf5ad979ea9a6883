// VRKeyboardController: the on-screen keyboard inside the headset. Its keys (VRKeyboardButton)
// type their symbols into one target text, or perform their function: the shift keys switch
// between the lower-case and the upper-case set of letter keys, Backspace removes the last
// character, Enter adds a line break, ClearAllText empties the text.
//
// The target is one of five kinds of text (VRKeyboardType); typing, Backspace, Enter and
// ClearAllText act on the rich input field and the rich-text label only, while ActiveInputText
// reads and replaces the text of every kind. Text is edited by character (code point), so
// Backspace after "é" or "€" removes the whole character, never a byte of it.
//
// The first controller to start registers itself as instance(), which the keys type through; a
// later one does not take over, and the registration ends when the registered one is destroyed.
#pragma once

#include <string>
#include <string_view>

#include "gaze_ui/VRKeyboardTypes.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RichInputField.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace Lumo::UI::Keyboard {

class VRKeyboardController : public Component,
                             public Singleton<VRKeyboardController, SingletonPolicy::FirstLives> {
public:
    Keyboard::VRKeyboardType VRKeyboardType = Keyboard::VRKeyboardType::RichInputField;
    bool determineTypeOnStart = false;
    Ref<RichInputField> richInputField;
    Ref<InputField> plainInputField;
    Ref<RichText> richTextLabel;
    Ref<Text> plainTextLabel;
    // Rich text placed in the 3-D scene: a rich-text label on a world-space canvas.
    Ref<RichText> richWorldText;
    Ref<CanvasGroup> parentCanvasGroup;
    Event<> OnKeyboardShow;
    Event<> OnKeyboardHide;
    Ref<SceneObject> KeyboardContentContainer;
    Ref<SceneObject> LowercaseLettersParent;
    Ref<SceneObject> UppercaseLettersParent;
    Ref<SceneObject> ActivateKeyboardButton;

    // The target's text as it is taken for use: without the line breaks that Enter left at its
    // end. Empty when the target is missing.
    std::string ActiveInputText() const;
    // The target's whole text, as shown.
    std::string TargetText() const;
    // Replaces the target's whole text, for every kind.
    void SetActiveInputText(std::string_view text);

    // Appends the symbols to a rich target; other kinds ignore typing.
    void TypeSymbols(std::string_view symbols);
    // Performs a function key (see the class comment); keys without a function do nothing.
    void PerformFunction(KeyboardButtonType type);

    void ShowKeyboard(bool shouldHideActivationButton);
    void HideKeyboard(bool shouldShowActivationButton);
    // The keyboard receives pointer and gaze rays exactly when shouldInteract.
    void ToggleInputAbility(bool shouldInteract);

    bool IsShown() const;
    bool TargetIsEditingItself() const;

    void Start() override;

    // The line break Enter types.
    static constexpr std::string_view kLineBreak = "\n";

private:
    // Whether typing and the editing keys reach the target's kind.
    bool TargetTakesTyping() const;
};

// Removes the last character (code point) of UTF-8 text; a malformed last byte goes alone.
void EraseLastCharacter(std::string& text);

}  // namespace Lumo::UI::Keyboard
