/*
 * Checks how sequences of session states read as the headset being put on and taken off. A table
 * drives the batch function, which begins every row from a headset not worn, while a second test
 * steps one tracker and reads its flag between states. Just enum values go in, so no runtime or
 * headset is needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/openxr/OpenXRSessionStates.h"

namespace Lumo::XR::OpenXR {
namespace {

// Short forms, so a row's expected changes can be read position by position against its states.
constexpr MountChange N = MountChange::None;
constexpr MountChange M = MountChange::Mounted;
constexpr MountChange U = MountChange::Unmounted;

// `changes` needs one entry per state, in the same order; a list of another length compares
// unequal and fails the row.
struct Case {
    const char* what;
    std::vector<XrSessionState> states;
    std::vector<MountChange> changes;
};

TEST(OpenXRSessionStatesTest, StatesReadAsPuttingTheHeadsetOnAndTakingItOff) {
    // In the exiting row, focused after exiting mounts again: the tracker treats no state as
    // final.
    const Case cases[] = {
        {"the way in: worn once our frames are visible",
         {XR_SESSION_STATE_IDLE, XR_SESSION_STATE_READY, XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_VISIBLE,
          XR_SESSION_STATE_FOCUSED},
         {N, N, N, M, N}},
        {"losing and regaining focus (a system menu) is still worn",
         {XR_SESSION_STATE_FOCUSED, XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_FOCUSED},
         {M, N, N}},
        {"taken off: the runtime idles the session",
         {XR_SESSION_STATE_FOCUSED, XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_STOPPING,
          XR_SESSION_STATE_IDLE},
         {M, N, N, U, N}},
        {"put back on after an idle spell",
         {XR_SESSION_STATE_FOCUSED, XR_SESSION_STATE_IDLE, XR_SESSION_STATE_READY, XR_SESSION_STATE_SYNCHRONIZED,
          XR_SESSION_STATE_VISIBLE},
         {M, U, N, N, M}},
        {"leaving the app or losing the runtime ends the wearing",
         {XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_EXITING, XR_SESSION_STATE_FOCUSED, XR_SESSION_STATE_LOSS_PENDING},
         {M, U, M, U}},
        {"stopping before anything was shown tells nothing",
         {XR_SESSION_STATE_READY, XR_SESSION_STATE_STOPPING, XR_SESSION_STATE_IDLE, XR_SESSION_STATE_EXITING},
         {N, N, N, N}},
        {"an unknown state keeps what was", {XR_SESSION_STATE_FOCUSED, XR_SESSION_STATE_UNKNOWN}, {M, N}},
        {"nothing happened", {}, {}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure's output, since all rows share the one check below.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MountChangesOf(c.states), c.changes);
    }
}

TEST(OpenXRSessionStatesTest, PresenceFollowsTheChanges) {
    SessionPresence presence;
    EXPECT_FALSE(presence.mounted());
    presence.Enter(XR_SESSION_STATE_VISIBLE);
    EXPECT_TRUE(presence.mounted());
    presence.Enter(XR_SESSION_STATE_SYNCHRONIZED);
    EXPECT_TRUE(presence.mounted());
    presence.Enter(XR_SESSION_STATE_STOPPING);
    EXPECT_FALSE(presence.mounted());
}

}  // namespace
}  // namespace Lumo::XR::OpenXR
