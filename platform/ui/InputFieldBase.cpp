#include "platform/ui/InputFieldBase.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Utf8.h"

namespace Lumo::UI {

void InputFieldBase::Replace(std::string_view text, bool notify) {
    const std::string before = text_;
    chars_.clear();
    caret_ = 0;
    for (char32_t ch : DecodeUtf8(text)) Insert(ch);
    Commit();
    if (notify && text_ != before)
        onValueChanged.Raise(text_);
}

bool InputFieldBase::Insert(char32_t ch) {
    if (characterLimit > 0 && chars_.size() >= static_cast<size_t>(characterLimit))
        return false;
    if (!AcceptsCharacter(contentType, chars_, caret_, ch))
        return false;
    chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(caret_), ch);
    ++caret_;
    return true;
}

void InputFieldBase::Commit() {
    text_ = EncodeUtf8(chars_);
    caret_ = std::min(caret_, chars_.size());
    UpdateLabel();
}

void InputFieldBase::UpdateLabel() {
    ShowText(contentType == ContentType::Password ? EncodeUtf8(std::u32string(chars_.size(), asteriskChar))
                                                  : text_);
    if (Graphic* shown = placeholder.Get())
        shown->SetEnabled(chars_.empty());
}

void InputFieldBase::SetCaretPosition(int position) {
    caret_ = static_cast<size_t>(std::clamp(position, 0, static_cast<int>(chars_.size())));
}

void InputFieldBase::ActivateInputField() {
    if (focused_ || !IsInteractable())
        return;
    focused_ = true;
    // Text typed in the frame of the click went to whatever had the focus before.
    focusFrame_ = engine().time().frameCount;
    textAtFocus_ = text_;
    caret_ = chars_.size();
    EventSystem* events = EventSystem::current();
    if (events && events->currentSelectedGameObject.Get() != &gameObject())
        Select();
}

void InputFieldBase::DeactivateInputField() {
    if (!focused_)
        return;
    focused_ = false;
    onEndEdit.Raise(text_);
}

void InputFieldBase::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left)
        ActivateInputField();
}

void InputFieldBase::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputFieldBase::LateUpdate() {
    if (!focused_)
        return;
    const EventSystem* events = EventSystem::current();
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
        const bool changed = text_ != textAtFocus_;
        Replace(textAtFocus_, false);
        if (changed)
            onValueChanged.Raise(text_);
        DeactivateInputField();
        return;
    }
    bool changed = false;
    for (char32_t ch : DecodeUtf8(Input::inputString())) changed = Insert(ch) || changed;
    if (Input::GetKeyDown(Key::Backspace) && caret_ > 0) {
        chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(caret_ - 1));
        --caret_;
        changed = true;
    }
    if (Input::GetKeyDown(Key::Delete) && caret_ < chars_.size()) {
        chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(caret_));
        changed = true;
    }
    if (Input::GetKeyDown(Key::LeftArrow) && caret_ > 0)
        --caret_;
    if (Input::GetKeyDown(Key::RightArrow) && caret_ < chars_.size())
        ++caret_;
    if (Input::GetKeyDown(Key::Home))
        caret_ = 0;
    if (Input::GetKeyDown(Key::End))
        caret_ = chars_.size();
    if (changed) {
        Commit();
        onValueChanged.Raise(text_);
    }
    if (Input::GetKeyDown(Key::Return))
        DeactivateInputField();
}

}  // namespace Lumo::UI
