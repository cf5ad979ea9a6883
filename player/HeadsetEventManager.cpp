/*
 * Forwards the layer's mount changes to two sets of listeners: the general ones first, then those
 * of the one selected state. Selection is an index into StatedEvents, with -1 meaning none, in
 * which case just the general events are raised. Listeners are registered on enable and removed on
 * disable by their stored tokens.
 */
#include "player/HeadsetEventManager.h"

#include <utility>

#include "platform/core/Ref.h"
#include "platform/xr/VRLayer.h"

namespace Lumo::Player::CustomOculusEvents {

void OculusHMDCustomEventManager::OnEnable() {
    layer_ = &XR::VRLayer::Current();
    Ref<OculusHMDCustomEventManager> self(this);
    mounted_ = layer_->onMounted.Add([self] {
        if (self) self->HandleMounted();
    });
    unmounted_ = layer_->onUnmounted.Add([self] {
        if (self) self->HandleUnmounted();
    });
}

void OculusHMDCustomEventManager::OnDisable() {
    // A layer that is no longer the current one may be gone; its listeners are inert anyway.
    if (layer_ && layer_ == &XR::VRLayer::Current()) {
        layer_->onMounted.Remove(mounted_);
        layer_->onUnmounted.Remove(unmounted_);
    }
    layer_ = nullptr;
}

void OculusHMDCustomEventManager::ActivateState(int stateIndex) {
    if (StatedEvents.empty()) return;
    // With 3 states, index 2 is accepted, while 3 or -5 clears the selection.
    const bool inside = stateIndex >= 0 && stateIndex < static_cast<int>(StatedEvents.size());
    currentStateEvents = inside ? stateIndex : -1;
}

void OculusHMDCustomEventManager::ActivateState(const std::string& stateName) {
    if (StatedEvents.empty() || stateName.empty()) return;
    // Cleared before the search so that an unknown name leaves no state selected; an empty name
    // has already returned and keeps the old one. Among duplicate names the first wins.
    currentStateEvents = -1;
    for (size_t i = 0; i < StatedEvents.size(); ++i) {
        if (StatedEvents[i].stateName == stateName) {
            currentStateEvents = static_cast<int>(i);
            return;
        }
    }
}

const CustomStatedEvents* OculusHMDCustomEventManager::currentState() const {
    // The index is checked again at each read, so one left past the end of a shortened list gives
    // null.
    if (currentStateEvents < 0 || currentStateEvents >= static_cast<int>(StatedEvents.size())) return nullptr;
    return &StatedEvents[static_cast<size_t>(currentStateEvents)];
}

CustomStatedEvents* OculusHMDCustomEventManager::Selected() {
    return const_cast<CustomStatedEvents*>(std::as_const(*this).currentState());
}

void OculusHMDCustomEventManager::HandleMounted() {
    GeneralMounted.Raise();
    // Looked up after the general listeners ran: one of them may have changed the state.
    if (CustomStatedEvents* state = Selected()) state->Mounted.Raise();
}

void OculusHMDCustomEventManager::HandleUnmounted() {
    GeneralUnmounted.Raise();
    if (CustomStatedEvents* state = Selected()) state->Unmounted.Raise();
}

}  // namespace Lumo::Player::CustomOculusEvents
