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
// taken first, then the Control shortcuts, then the editing keys, then Return or Escape.
//
// Part of the text may be selected, from the selection's anchor to the caret: Shift with the
// arrows, Home or End moves the caret and keeps the anchor, Control+A selects everything, and
// a drag with the left button selects from where it was pressed to where the pointer is (on a
// field without the focus the drag gives it). Typed or pasted text replaces the selection,
// Backspace and Delete remove it, an arrow without Shift ends it at its start or end.
// Control+C copies the selection to the Clipboard, Control+X cuts it, Control+V pastes; a
// Password field copies nothing.
//
// onValueChanged is raised once per frame in which the text changed, and by SetText;
// onEndEdit with the text whenever the editing ends. Lengths, limits, the caret and the
// selection count characters (code points), not bytes. The label shows the text (an asterisk
// per character for Password); the placeholder is shown while the text is empty.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/ContentType.h"
#include "platform/ui/Selectable.h"

namespace Lumo::UI {

class RectTransform;

class InputFieldBase : public Selectable,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler {
public:
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    char32_t asteriskChar = U'*';
    Ref<Graphic> placeholder;
    // The highlight behind the selected characters.
    Color selectionColor{0.2f, 0.45f, 0.85f, 0.7f};

    const std::string& text() const { return text_; }
    // Keeps the characters the content type accepts, up to the limit.
    void SetText(std::string_view text) { Replace(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Replace(text, false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // The caret sits before the character at this index (the length: after the last one).
    // Setting it ends the selection.
    int caretPosition() const { return static_cast<int>(caret_); }
    void SetCaretPosition(int position);
    // The selection runs between the anchor and the caret (empty when they meet).
    int selectionAnchorPosition() const { return static_cast<int>(anchor_); }
    void SetSelection(int anchor, int caret);
    void SelectAll();
    bool hasSelection() const { return anchor_ != caret_; }
    int selectionStart() const { return static_cast<int>(std::min(anchor_, caret_)); }
    int selectionEnd() const { return static_cast<int>(std::max(anchor_, caret_)); }
    std::string SelectedText() const;

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void Start() override { UpdateLabel(); }
    void LateUpdate() override;
    void OnDisable() override;

protected:
    // Puts the text to show (already masked for passwords) into the label.
    virtual void ShowText(const std::string& shown) = 0;
    // The label's rectangle and font size, to find the character under the pointer.
    virtual const RectTransform* LabelRect() const = 0;
    virtual float LabelFontSize() const = 0;
    void UpdateLabel();

private:
    void Replace(std::string_view text, bool notify);
    bool Insert(char32_t ch);
    // Puts the text in place of the selection; false (nothing changed) when no character of
    // it is accepted.
    bool InsertText(std::string_view text);
    bool DeleteSelection();
    void Copy();
    void Commit();
    void ProcessKeys();
    // Moves the caret; with `extend` the anchor stays, else the selection ends there.
    void MoveCaret(size_t position, bool extend);
    // The character boundary nearest the pointer, if it is over the label's plane.
    bool CharacterIndexAt(const PointerEventData& eventData, size_t& index) const;

    std::u32string chars_;
    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    size_t pressIndex_ = 0;
    bool focused_ = false;
    std::int64_t focusFrame_ = -1;
    std::string textAtFocus_;
};

// True while the selected object is a text field that has the keyboard, or while a registered
// keyboard taker types the desktop's keys into text: keys then type, and shortcuts leave them
// alone.
bool TextFieldHasKeyboard();
// A taker is something that types the desktop's keys into text while no field has the focus (an
// on-screen keyboard that mirrors the desktop's); `takes` tells whether it does now. An owner
// has one registration; it removes it before it goes.
void AddKeyboardTaker(const void* owner, std::function<bool()> takes);
void RemoveKeyboardTaker(const void* owner);

}  // namespace Lumo::UI
