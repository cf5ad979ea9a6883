/*
 * Edits text as code points in chars_, where caret_ and anchor_ are positions between characters
 * and the range between them is the selection. Insert, InsertText and DeleteSelection change only
 * these three; Commit then derives the UTF-8 text_ and the label, and onValueChanged follows it.
 * Pointer events give focus and move the caret, and LateUpdate reads the keys while the field has
 * focus. The functions at the end tell other code whether typing currently belongs to a text
 * control.
 */
#include "platform/ui/InputFieldBase.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <utility>

#include "platform/input/Clipboard.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerGeometry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Utf8.h"

namespace Lumo::UI {

namespace {

bool ShiftHeld() {
    return Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
}

bool ControlHeld() {
    return Input::GetKey(Key::LeftControl) || Input::GetKey(Key::RightControl);
}

}  // namespace

void InputFieldBase::Replace(std::string_view text, bool notify) {
    const std::string before = text_;
    chars_.clear();
    caret_ = anchor_ = 0;
    // Text set from code passes the same checks as typed text: "12a45" in an IntegerNumber field
    // with a limit of 3 becomes "124".
    for (char32_t ch : DecodeUtf8(text)) Insert(ch);
    anchor_ = caret_;
    Commit();
    if (notify && text_ != before)
        onValueChanged.Raise(text_);
}

// Moves caret_ but not anchor_, so a caller must bring anchor_ along afterwards or the new text
// counts as selected. A limit of 0 or less means none; it counts code points, not bytes.
bool InputFieldBase::Insert(char32_t ch) {
    if (characterLimit > 0 && chars_.size() >= static_cast<size_t>(characterLimit))
        return false;
    if (!AcceptsCharacter(contentType, chars_, caret_, ch))
        return false;
    chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(caret_), ch);
    ++caret_;
    return true;
}

bool InputFieldBase::DeleteSelection() {
    if (!hasSelection())
        return false;
    // The caret may lie on either side of the anchor: in "hello", anchor 4 and caret 1 remove
    // "ell" and leave "ho" with both at 1.
    const size_t start = std::min(anchor_, caret_), end = std::max(anchor_, caret_);
    chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(start), chars_.begin() + static_cast<std::ptrdiff_t>(end));
    caret_ = anchor_ = start;
    return true;
}

bool InputFieldBase::InsertText(std::string_view text) {
    // A character the field refuses (a letter in a number field) leaves the selection alone.
    const std::u32string before = chars_;
    const size_t caretBefore = caret_, anchorBefore = anchor_;
    // Removed before inserting, so the freed room counts towards the limit and the character rules
    // see the text without the selection.
    const bool removed = DeleteSelection();
    bool inserted = false;
    // Insert stands first so that it runs for each character; the other way round, the first
    // accepted one would end the inserting. Refused characters are skipped.
    for (char32_t ch : DecodeUtf8(text)) inserted = Insert(ch) || inserted;
    if (!inserted && removed) {
        chars_ = before;
        caret_ = caretBefore;
        anchor_ = anchorBefore;
        return false;
    }
    anchor_ = caret_;
    return inserted;
}

std::string InputFieldBase::SelectedText() const {
    return EncodeUtf8(chars_.substr(std::min(anchor_, caret_), std::max(anchor_, caret_) - std::min(anchor_, caret_)));
}

void InputFieldBase::Copy() {
    // A password stays in its field.
    if (hasSelection() && contentType != ContentType::Password)
        Clipboard::Current().SetText(SelectedText());
}

// Needed after each edit of chars_; text_ is rebuilt first because UpdateLabel shows it.
void InputFieldBase::Commit() {
    text_ = EncodeUtf8(chars_);
    caret_ = std::min(caret_, chars_.size());
    anchor_ = std::min(anchor_, chars_.size());
    UpdateLabel();
}

void InputFieldBase::UpdateLabel() {
    ShowText(contentType == ContentType::Password ? EncodeUtf8(std::u32string(chars_.size(), asteriskChar))
                                                  : text_);
    if (Graphic* shown = placeholder.Get())
        shown->SetEnabled(chars_.empty());
}

void InputFieldBase::SetCaretPosition(int position) {
    caret_ = anchor_ = static_cast<size_t>(std::clamp(position, 0, static_cast<int>(chars_.size())));
}

void InputFieldBase::SetSelection(int anchor, int caret) {
    const int length = static_cast<int>(chars_.size());
    anchor_ = static_cast<size_t>(std::clamp(anchor, 0, length));
    caret_ = static_cast<size_t>(std::clamp(caret, 0, length));
}

void InputFieldBase::SelectAll() {
    anchor_ = 0;
    caret_ = chars_.size();
}

void InputFieldBase::MoveCaret(size_t position, bool extend) {
    // Callers may pass a position past the end, as the right arrow does with caret_ + 1.
    caret_ = std::min(position, chars_.size());
    if (!extend)
        anchor_ = caret_;
}

void InputFieldBase::ActivateInputField() {
    if (focused_ || !IsInteractable())
        return;
    // Set before Select below, so a selection listener that calls back in here returns at once.
    focused_ = true;
    // Text typed in the frame of the click went to whatever had the focus before.
    focusFrame_ = engine().time().frameCount;
    textAtFocus_ = text_;
    caret_ = anchor_ = chars_.size();
    EventSystem* events = EventSystem::current();
    // Focus needs the selection as well: LateUpdate drops the focus of a field that is not the
    // selected object.
    if (events && events->currentSelectedGameObject.Get() != &gameObject())
        Select();
}

void InputFieldBase::DeactivateInputField() {
    if (!focused_)
        return;
    // Cleared before the event, so a listener that deactivates the field again does not raise
    // onEndEdit twice.
    focused_ = false;
    anchor_ = caret_;
    onEndEdit.Raise(text_);
}

bool InputFieldBase::CharacterIndexAt(const PointerEventData& eventData, size_t& index) const {
    const RectTransform* rect = LabelRect();
    if (!rect)
        return false;
    const std::optional<Vector2> local = PointerToLocalPoint(*rect, eventData);
    if (!local)
        return false;
    // Labels of fields are laid out from their left edge, as the caret is drawn.
    const float x = local->x - rect->rect().x;
    const float fontSize = LabelFontSize();
    // Measures what is drawn, so a password is measured by its asterisks.
    const std::u32string shown =
        contentType == ContentType::Password ? std::u32string(chars_.size(), asteriskChar) : chars_;
    // Finds the gap between characters nearest to x. With gaps at 0, 10 and 20 and x at 14, the
    // distances 14, 4 and 6 give index 1; a tie keeps the earlier gap.
    index = 0;
    float best = std::fabs(x);
    for (size_t i = 1; i <= shown.size(); ++i) {
        const float distance = std::fabs(TextWidth(std::u32string_view(shown).substr(0, i), fontSize) - x);
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    return true;
}

void InputFieldBase::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    // pressIndex_ is stored even when the field has no focus, because a drag that follows starts
    // from it.
    if (eventData.button != PointerButton::Left || !CharacterIndexAt(eventData, pressIndex_))
        return;
    // A press in a focused field puts the caret there (Shift: extends the selection to it); a
    // field without the focus gets it, with the caret at the end, from the click.
    if (focused_)
        MoveCaret(pressIndex_, ShiftHeld());
}

void InputFieldBase::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left)
        ActivateInputField();
}

void InputFieldBase::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable())
        return;
    // Read before activating, which sets focused_; otherwise a Shift-drag into an unfocused field
    // would extend from the end of the text.
    const bool extend = focused_ && ShiftHeld();
    ActivateInputField();
    // The selection starts where the button went down, not where the pointer was once the drag
    // began. It must follow the activation, which puts the caret at the end, and is cut to the
    // text in case that became shorter.
    if (!extend)
        anchor_ = caret_ = std::min(pressIndex_, chars_.size());
    OnDrag(eventData);
}

void InputFieldBase::OnDrag(PointerEventData& eventData) {
    size_t index = 0;
    if (eventData.button == PointerButton::Left && focused_ && CharacterIndexAt(eventData, index))
        MoveCaret(index, true);
}

void InputFieldBase::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputFieldBase::LateUpdate() {
    if (!focused_)
        return;
    const EventSystem* events = EventSystem::current();
    // Selecting another object is what takes the focus away. Without an event system, only losing
    // interactability ends it here.
    if (!IsInteractable() || (events && events->currentSelectedGameObject.Get() != &gameObject())) {
        DeactivateInputField();
        return;
    }
    if (engine().time().frameCount == focusFrame_)
        return;
    ProcessKeys();
}

void InputFieldBase::ProcessKeys() {
    if (Input::GetKeyDown(Key::Escape)) {
        // Compared before Replace overwrites text_. The change is announced before deactivating,
        // so onEndEdit comes last and carries the restored text.
        const bool changed = text_ != textAtFocus_;
        Replace(textAtFocus_, false);
        if (changed)
            onValueChanged.Raise(text_);
        DeactivateInputField();
        return;
    }
    // Edits of one frame are gathered here and lead to a single Commit and a single event.
    bool changed = false;
    if (!Input::inputString().empty())
        changed = InsertText(Input::inputString());
    const bool shift = ShiftHeld();
    if (ControlHeld()) {
        if (Input::GetKeyDown(Key::A))
            SelectAll();
        if (Input::GetKeyDown(Key::C))
            Copy();
        // Copy does nothing for a password, so cutting would delete the text without keeping it.
        if (Input::GetKeyDown(Key::X) && contentType != ContentType::Password) {
            Copy();
            changed = DeleteSelection() || changed;
        }
        if (Input::GetKeyDown(Key::V))
            changed = InsertText(Clipboard::Current().GetText()) || changed;
    }
    if (Input::GetKeyDown(Key::Backspace)) {
        if (DeleteSelection()) {
            changed = true;
        } else if (caret_ > 0) {
            chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(caret_ - 1));
            anchor_ = --caret_;
            changed = true;
        }
    }
    if (Input::GetKeyDown(Key::Delete)) {
        if (DeleteSelection()) {
            changed = true;
        } else if (caret_ < chars_.size()) {
            chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(caret_));
            changed = true;
        }
    }
    // Without Shift, an arrow collapses a selection to its edge: from anchor 1 and caret 4, left
    // goes to 1 and right to 4. The check for 0 matters because caret_ is unsigned: 0 - 1 would
    // wrap round and be cut to the end of the text.
    if (Input::GetKeyDown(Key::LeftArrow)) {
        if (hasSelection() && !shift)
            MoveCaret(std::min(anchor_, caret_), false);
        else if (caret_ > 0)
            MoveCaret(caret_ - 1, shift);
    }
    if (Input::GetKeyDown(Key::RightArrow)) {
        if (hasSelection() && !shift)
            MoveCaret(std::max(anchor_, caret_), false);
        else
            MoveCaret(caret_ + 1, shift);
    }
    if (Input::GetKeyDown(Key::Home))
        MoveCaret(0, shift);
    if (Input::GetKeyDown(Key::End))
        MoveCaret(chars_.size(), shift);
    if (changed) {
        Commit();
        onValueChanged.Raise(text_);
    }
    // Handled last, so text typed in the same frame is part of what onEndEdit reports.
    if (Input::GetKeyDown(Key::Return))
        DeactivateInputField();
}

namespace {

// Created on first use, so registering works even while other static objects are still being set
// up.
std::vector<std::pair<const void*, std::function<bool()>>>& KeyboardTakers() {
    static std::vector<std::pair<const void*, std::function<bool()>>> takers;
    return takers;
}

}  // namespace

void AddKeyboardTaker(const void* owner, std::function<bool()> takes) {
    // Keeps one entry per owner; adding again replaces the earlier callback.
    RemoveKeyboardTaker(owner);
    KeyboardTakers().emplace_back(owner, std::move(takes));
}

// The owner is only compared by address, and an unknown one is ignored. Its callback keeps being
// asked until this is called, so it must be removed before anything it uses goes away.
void RemoveKeyboardTaker(const void* owner) {
    auto& takers = KeyboardTakers();
    std::erase_if(takers, [owner](const auto& taker) { return taker.first == owner; });
}

bool TextFieldHasKeyboard() {
    const EventSystem* events = EventSystem::current();
    const SceneObject* selected = events ? events->currentSelectedGameObject.Get() : nullptr;
    const auto* field = selected ? selected->GetComponent<InputFieldBase>() : nullptr;
    // Being selected is not enough, since a field stays selected after Return or Escape ends its
    // editing.
    if (field && field->isFocused())
        return true;
    // Empty callbacks are skipped, as calling an empty std::function throws.
    return std::any_of(KeyboardTakers().begin(), KeyboardTakers().end(),
                       [](const auto& taker) { return taker.second && taker.second(); });
}

}  // namespace Lumo::UI
