// OculusHMDCustomEventManager: relays the headset's mount and unmount notifications to the
// scene. The general events always fire; besides them one named state entry (a screen, a step
// of the tour) can be selected whose own events fire too, so a mount change means what the
// scene is showing at the time.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace Lumo::XR {
class VRLayer;
}

namespace Lumo::Player::CustomOculusEvents {

struct CustomStatedEvents {
    std::string stateName;
    Event<> Mounted;
    Event<> Unmounted;
};

class OculusHMDCustomEventManager : public Component {
public:
    Event<> GeneralMounted;
    Event<> GeneralUnmounted;
    std::vector<CustomStatedEvents> StatedEvents;

    void OnEnable() override;
    void OnDisable() override;

    // Selects the entry at that index; an index outside the entries clears the selection.
    void ActivateState(int stateIndex);
    // Selects the first entry of that name; no entry of that name clears the selection.
    void ActivateState(const std::string& stateName);

    // The selected entry; null when none is.
    const CustomStatedEvents* currentState() const;

private:
    CustomStatedEvents* Selected();
    void HandleMounted();
    void HandleUnmounted();

    // An index rather than a pointer: the entries may be added to after a selection.
    int currentStateEvents = -1;
    XR::VRLayer* layer_ = nullptr;
    ListenerToken mounted_ = 0;
    ListenerToken unmounted_ = 0;
};

}  // namespace Lumo::Player::CustomOculusEvents
