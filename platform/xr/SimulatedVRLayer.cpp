/*
 * Keeps a worn flag and a display record that callers change by hand, and grants a refresh rate
 * only when a display is attached, ready and offers it.
 */
#include "platform/xr/SimulatedVRLayer.h"

#include <algorithm>
#include <utility>

#include "platform/core/Time.h"

namespace Lumo::XR {

void SimulatedVRLayer::Mount() {
    if (present_) return;
    // Set before raising, so a listener that reads userPresent() sees the new state.
    present_ = true;
    onMounted.Raise();
}

void SimulatedVRLayer::Unmount() {
    if (!present_) return;
    present_ = false;
    onUnmounted.Raise();
}

void SimulatedVRLayer::AttachDisplay(float current, std::vector<float> available, std::int64_t readyFromFrame) {
    // Replaces the whole record, so the request count starts again at 0.
    display_ = {.attached = true, .current = current, .available = std::move(available), .readyFromFrame = readyFromFrame};
}

bool SimulatedVRLayer::SetDisplayFrequency(float hz) {
    if (!display_.attached) return false;
    ++display_.requests;
    if (Lumo::Time().frameCount < display_.readyFromFrame) return false;
    const bool offered = hz == display_.current ||
                         std::find(display_.available.begin(), display_.available.end(), hz) != display_.available.end();
    if (!offered) return false;
    display_.current = hz;
    return true;
}

}  // namespace Lumo::XR
