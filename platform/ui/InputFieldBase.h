// InputFieldBase: the editing behaviour shared by the single-line text fields (InputField with
// a plain label, RichInputField with a rich-text one).
//
// A click on the interactable field gives it the focus (and selects it); from the next frame
// on, the text typed on the keyboard (Input::inputString) goes in at the caret, character by
// character, as far as characterLimit (0: no limit) and contentType allow. Backspace and
// Delete remove the character before or after the caret, the arrows, Home and End move it.
// Return ends the editing and keeps the text; Escape ends it and restores the text the field
// had when it got the focus. Editing also ends when the field loses the selection (a press
// elsewhere), stops being interactable or is disabled. Within one frame the typed text is
// taken first, then the editing keys, then Return or Escape.
//
// onValueChanged is raised once per frame in which the text changed, and by SetText;
// onEndEdit with the text whenever the editing ends. Lengths, limits and the caret count
// characters (code points), not bytes. The label shows the text (an asterisk per character for
// Password); the placeholder is shown while the text is empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/ContentType.h"
#include "platform/ui/Selectable.h"

namespace Lumo::UI {

class InputFieldBase : public Selectable, public IPointerClickHandler {
public:
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    char32_t asteriskChar = U'*';
    Ref<Graphic> placeholder;

    const std::string& text() const { return text_; }
    // Keeps the characters the content type accepts, up to the limit.
    void SetText(std::string_view text) { Replace(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Replace(text, false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // The caret sits before the character at this index (the length: after the last one).
    int caretPosition() const { return static_cast<int>(caret_); }
    void SetCaretPosition(int position);

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    void OnPointerClick(PointerEventData& eventData) override;
    void Start() override { UpdateLabel(); }
    void LateUpdate() override;
    void OnDisable() override;

protected:
    // Puts the text to show (already masked for passwords) into the label.
    virtual void ShowText(const std::string& shown) = 0;
    void UpdateLabel();

private:
    void Replace(std::string_view text, bool notify);
    bool Insert(char32_t ch);
    void Commit();
    void ProcessKeys();

    std::u32string chars_;
    std::string text_;
    size_t caret_ = 0;
    bool focused_ = false;
    std::int64_t focusFrame_ = -1;
    std::string textAtFocus_;
};

}  // namespace Lumo::UI
