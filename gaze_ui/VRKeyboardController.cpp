/*
 * Edits one target text on behalf of the keyboard's keys and shows or hides the key sets.
 * VRKeyboardType selects the target, and TargetText and SetActiveInputText are the pair through
 * which edits read and write it. TypeSymbols and PerformFunction build the complete new text and
 * write it back whole, after TargetTakesTyping has let the kind through. No copy of the text is
 * kept here, so changes made to the target elsewhere are picked up by the next key.
 */
#include "gaze_ui/VRKeyboardController.h"

namespace Lumo::UI::Keyboard {

namespace {

// Continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80, while a lead byte such as 0xC3
// gives 0xC0.
bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The number of bytes a UTF-8 sequence with this lead byte has; 0 for no lead byte.
size_t SequenceLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte < 0x80)
        return 1;
    // Each mask keeps the length bits and the zero after them: 0xC3 & 0xE0 is 0xC0, so two bytes;
    // 0xE2 fails here and matches the next test, so three.
    if ((byte & 0xE0) == 0xC0)
        return 2;
    if ((byte & 0xF0) == 0xE0)
        return 3;
    if ((byte & 0xF8) == 0xF0)
        return 4;
    return 0;
}

}  // namespace

void EraseLastCharacter(std::string& text) {
    if (text.empty())
        return;
    // Walks back to the lead byte, over at most four bytes, the longest UTF-8 sequence. For "é"
    // (C3 A9) start goes from 1 to 0, the length 2 matches the 2 bytes left, and both go. For "a"
    // followed by a stray A9, start also reaches 0, but "a" has length 1, so only the last byte is
    // removed.
    size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && IsContinuation(text[start])) --start;
    if (SequenceLength(text[start]) == text.size() - start)
        text.erase(start);
    else
        text.pop_back();
}

void VRKeyboardController::Start() {
    ClaimInstance();
    // The first target that is set wins, so a rich input field comes before a label; if none is
    // set, the configured kind stays.
    if (determineTypeOnStart) {
        if (richInputField)
            VRKeyboardType = Keyboard::VRKeyboardType::RichInputField;
        else if (plainInputField)
            VRKeyboardType = Keyboard::VRKeyboardType::PlainInputField;
        else if (richTextLabel)
            VRKeyboardType = Keyboard::VRKeyboardType::RichTextLabel;
        else if (plainTextLabel)
            VRKeyboardType = Keyboard::VRKeyboardType::PlainTextLabel;
        else if (richWorldText)
            VRKeyboardType = Keyboard::VRKeyboardType::RichWorldText;
    }
    if (!parentCanvasGroup)
        parentCanvasGroup = Ref<CanvasGroup>(gameObject().GetComponent<CanvasGroup>());
}

std::string VRKeyboardController::TargetText() const {
    switch (VRKeyboardType) {
        case Keyboard::VRKeyboardType::RichInputField:
            return richInputField ? richInputField->text() : std::string();
        case Keyboard::VRKeyboardType::PlainInputField:
            return plainInputField ? plainInputField->text() : std::string();
        case Keyboard::VRKeyboardType::RichTextLabel:
            return richTextLabel ? richTextLabel->text : std::string();
        case Keyboard::VRKeyboardType::PlainTextLabel:
            return plainTextLabel ? plainTextLabel->text : std::string();
        case Keyboard::VRKeyboardType::RichWorldText:
            return richWorldText ? richWorldText->text : std::string();
    }
    return {};
}

// Trims a copy and leaves the target untouched: "a\nb\n\n" is returned as "a\nb", with the inner
// break kept.
std::string VRKeyboardController::ActiveInputText() const {
    std::string text = TargetText();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// Does not ask TargetTakesTyping, so plain and world texts can be set too; a missing target is
// skipped silently.
void VRKeyboardController::SetActiveInputText(std::string_view text) {
    switch (VRKeyboardType) {
        case Keyboard::VRKeyboardType::RichInputField:
            if (richInputField)
                richInputField->SetText(text);
            break;
        case Keyboard::VRKeyboardType::PlainInputField:
            if (plainInputField)
                plainInputField->SetText(text);
            break;
        case Keyboard::VRKeyboardType::RichTextLabel:
            if (richTextLabel)
                richTextLabel->text = std::string(text);
            break;
        case Keyboard::VRKeyboardType::PlainTextLabel:
            if (plainTextLabel)
                plainTextLabel->text = std::string(text);
            break;
        case Keyboard::VRKeyboardType::RichWorldText:
            if (richWorldText)
                richWorldText->text = std::string(text);
            break;
    }
}

bool VRKeyboardController::TargetTakesTyping() const {
    return VRKeyboardType == Keyboard::VRKeyboardType::RichInputField ||
           VRKeyboardType == Keyboard::VRKeyboardType::RichTextLabel;
}

void VRKeyboardController::TypeSymbols(std::string_view symbols) {
    // Starts from TargetText, not ActiveInputText, which would drop trailing breaks: "a\n" plus
    // "b" must become "a\nb".
    if (TargetTakesTyping() && !symbols.empty())
        SetActiveInputText(TargetText() + std::string(symbols));
}

void VRKeyboardController::PerformFunction(KeyboardButtonType type) {
    auto show = [](const Ref<SceneObject>& set, bool shown) {
        if (SceneObject* object = set.Get())
            object->SetActive(shown);
    };
    // The shift keys come before the typing check because they only switch key sets and must work
    // for every kind of target.
    switch (type) {
        case KeyboardButtonType::Shift:
            // Each set flips from its own state, so the two alternate only if exactly one was
            // active before. ShiftToUp and ShiftToLow set a definite state instead.
            if (SceneObject* upper = UppercaseLettersParent.Get())
                upper->SetActive(!upper->activeSelf());
            if (SceneObject* lower = LowercaseLettersParent.Get())
                lower->SetActive(!lower->activeSelf());
            return;
        case KeyboardButtonType::ShiftToUp:
            show(UppercaseLettersParent, true);
            show(LowercaseLettersParent, false);
            return;
        case KeyboardButtonType::ShiftToLow:
            show(UppercaseLettersParent, false);
            show(LowercaseLettersParent, true);
            return;
        default:
            break;
    }
    if (!TargetTakesTyping())
        return;
    switch (type) {
        case KeyboardButtonType::Backspace: {
            std::string text = TargetText();
            if (text.empty())
                return;
            EraseLastCharacter(text);
            SetActiveInputText(text);
            return;
        }
        case KeyboardButtonType::Enter:
            TypeSymbols(kLineBreak);
            return;
        case KeyboardButtonType::ClearAllText:
            SetActiveInputText("");
            return;
        default:
            return;
    }
}

void VRKeyboardController::ShowKeyboard(bool shouldHideActivationButton) {
    if (SceneObject* keys = KeyboardContentContainer.Get())
        keys->SetActive(true);
    // With the flag false the button keeps its present state. The event below is raised in either
    // case, even if the keys were already shown.
    if (SceneObject* button = ActivateKeyboardButton.Get(); button && shouldHideActivationButton)
        button->SetActive(false);
    OnKeyboardShow.Raise();
}

void VRKeyboardController::HideKeyboard(bool shouldShowActivationButton) {
    if (SceneObject* keys = KeyboardContentContainer.Get())
        keys->SetActive(false);
    if (SceneObject* button = ActivateKeyboardButton.Get(); button && shouldShowActivationButton)
        button->SetActive(true);
    OnKeyboardHide.Raise();
}

void VRKeyboardController::ToggleInputAbility(bool shouldInteract) {
    if (CanvasGroup* group = parentCanvasGroup.Get())
        group->blocksRaycasts = shouldInteract;
}

bool VRKeyboardController::IsShown() const {
    const SceneObject* keys = KeyboardContentContainer.Get();
    // Uses the hierarchy state, so keys under an inactive parent count as not shown.
    return keys != nullptr && keys->activeInHierarchy();
}

bool VRKeyboardController::TargetIsEditingItself() const {
    switch (VRKeyboardType) {
        case Keyboard::VRKeyboardType::RichInputField:
            return richInputField && richInputField->isFocused();
        case Keyboard::VRKeyboardType::PlainInputField:
            return plainInputField && plainInputField->isFocused();
        // Labels and world text have no focus to check, so they never count as editing themselves.
        default:
            return false;
    }
}

}  // namespace Lumo::UI::Keyboard
