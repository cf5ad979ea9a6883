/*
 * Switches toggles on and off and keeps the toggles of a group exclusive. Set changes a toggle's
 * state and mark first, then has its group switch the others off, and raises the toggle's own
 * event last. Listeners of the toggles switched off therefore run before those of the one switched
 * on. Groups hold references to their toggles and skip those that no longer resolve.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace Lumo::UI {

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group_.Get())
        old->Unregister(*this);
    group_ = Ref<ToggleGroup>(newGroup);
    if (newGroup) {
        newGroup->Register(*this);
        // A toggle that joins while on wins: the others in the group go off and raise their
        // events.
        if (isOn_)
            newGroup->NotifyToggleOn(*this, true);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_)
        return;
    ToggleGroup* g = group_.Get();
    // The last toggle on in a group that needs one stays on.
    if (!on && g && !g->allowSwitchOff && g->enabled()) {
        const std::vector<Toggle*> active = g->ActiveToggles();
        if (active.size() == 1 && active.front() == this)
            return;
    }
    // Stored before the group is told, so listeners of the other toggles already see this one as
    // on.
    isOn_ = on;
    if (Graphic* mark = graphic.Get())
        mark->SetEnabled(on);
    if (on && g)
        g->NotifyToggleOn(*this, notify);
    if (notify)
        onValueChanged.Raise(on);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable())
        return;
    SetIsOn(!isOn_);
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::none_of(toggles_.begin(), toggles_.end(),
                     [&](const Ref<Toggle>& t) { return t.Get() == &toggle; }))
        toggles_.push_back(Ref<Toggle>(&toggle));
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Also drops references whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    for (const Ref<Toggle>& ref : toggles_) {
        Toggle* other = ref.Get();
        if (!other || other == &toggle || !other->isOn_)
            continue;
        // Written directly rather than through Set, so the rule about the last toggle on is not
        // applied here.
        other->isOn_ = false;
        if (Graphic* mark = other->graphic.Get())
            mark->SetEnabled(false);
        if (notify)
            other->onValueChanged.Raise(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& ref : toggles_) {
        if (Toggle* t = ref.Get(); t && t->isOn_)
            out.push_back(t);
    }
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool keep = allowSwitchOff;
    // Without this, Set would refuse to switch off the last toggle that is on. The flag is put
    // back after the loop, so callbacks run while it is still true.
    allowSwitchOff = true;
    for (const Ref<Toggle>& ref : toggles_) {
        if (Toggle* t = ref.Get())
            t->Set(false, sendCallback);
    }
    allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || AnyTogglesOn())
        return;
    // The first toggle that still exists, in order of registration, is switched on with its event;
    // an empty group stays as it is.
    for (const Ref<Toggle>& ref : toggles_) {
        if (Toggle* t = ref.Get()) {
            t->SetIsOn(true);
            return;
        }
    }
}

}  // namespace Lumo::UI
