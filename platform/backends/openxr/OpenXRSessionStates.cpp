/*
 * Turns the stream of session states into flips of one worn flag. Each state maps to shown, not
 * shown or no opinion, and a change is reported just when the flag flips. The batch function
 * replays a list through a fresh tracker, so its result depends on that list alone.
 */
#include "platform/backends/openxr/OpenXRSessionStates.h"

namespace Lumo::XR::OpenXR {

MountChange SessionPresence::Enter(XrSessionState state) {
    bool shown = mounted_;
    switch (state) {
        case XR_SESSION_STATE_VISIBLE:
        case XR_SESSION_STATE_FOCUSED:
            shown = true;
            break;
        case XR_SESSION_STATE_IDLE:
        case XR_SESSION_STATE_STOPPING:
        case XR_SESSION_STATE_LOSS_PENDING:
        case XR_SESSION_STATE_EXITING:
            shown = false;
            break;
        // Values this switch does not list also keep the flag, so a state added by a newer runtime
        // cannot flip it.
        default:
            break;
    }
    // Repeats report None: visible then focused gives Mounted once.
    if (shown == mounted_) return MountChange::None;
    mounted_ = shown;
    return shown ? MountChange::Mounted : MountChange::Unmounted;
}

std::vector<MountChange> MountChangesOf(std::span<const XrSessionState> states) {
    SessionPresence presence;
    std::vector<MountChange> changes;
    changes.reserve(states.size());
    for (XrSessionState state : states) changes.push_back(presence.Enter(state));
    return changes;
}

const char* SessionStateName(XrSessionState state) {
    switch (state) {
        case XR_SESSION_STATE_IDLE: return "idle";
        case XR_SESSION_STATE_READY: return "ready";
        case XR_SESSION_STATE_SYNCHRONIZED: return "synchronized";
        case XR_SESSION_STATE_VISIBLE: return "visible";
        case XR_SESSION_STATE_FOCUSED: return "focused";
        case XR_SESSION_STATE_STOPPING: return "stopping";
        case XR_SESSION_STATE_LOSS_PENDING: return "loss pending";
        case XR_SESSION_STATE_EXITING: return "exiting";
        default: return "unknown";
    }
}

}  // namespace Lumo::XR::OpenXR
