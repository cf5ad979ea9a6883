// How the OpenXR session's states read as the headset being worn or not. The runtime shows our
// frames to the viewer while the session is visible or focused; once it turns idle, stopping
// or is being lost the viewer no longer sees them (the headset was taken off, the app left).
// Ready and synchronized come and go on the way in and change nothing.
#pragma once

#include <openxr/openxr.h>

#include <span>
#include <vector>

namespace Lumo::XR::OpenXR {

enum class MountChange { None, Mounted, Unmounted };

// Whether the headset counts as worn, fed with each state the session enters.
class SessionPresence {
public:
    MountChange Enter(XrSessionState state);
    bool mounted() const { return mounted_; }

private:
    bool mounted_ = false;
};

// The changes a sequence of states makes, starting from a headset not worn; one per state.
std::vector<MountChange> MountChangesOf(std::span<const XrSessionState> states);

const char* SessionStateName(XrSessionState state);

}  // namespace Lumo::XR::OpenXR
