// SimulatedVRLayer: a headset that tests (and the headless player) drive by hand, frame by
// frame: the viewer puts it on and takes it off, and its display has refresh rates that it
// takes only from a given frame on, as a real headset's display does once its session runs.
//
//     XR::SimulatedVRLayer headset;
//     XR::VRLayer::SetCurrent(&headset);
//     headset.AttachDisplay(72, {60, 72, 90});
//     headset.Mount();     // onMounted is raised now
//     engine.RunFor(5);
//     headset.Unmount();   // onUnmounted is raised now
#pragma once

#include <cstdint>
#include <vector>

#include "platform/xr/FlatVRLayer.h"

namespace Lumo::XR {

class SimulatedVRLayer : public FlatVRLayer {
public:
    // Puts the headset on and raises onMounted; nothing when it is on already.
    void Mount();
    // Takes the headset off and raises onUnmounted; nothing when it is off already.
    void Unmount();
    bool userPresent() const override { return present_; }

    // A display at `current` Hz offering `available`; it refuses new rates until frame
    // `readyFromFrame` has begun.
    void AttachDisplay(float current, std::vector<float> available, std::int64_t readyFromFrame = 0);
    bool hasDisplay() const override { return display_.attached; }
    float displayFrequency() const override { return display_.current; }
    std::vector<float> displayFrequenciesAvailable() const override { return display_.available; }
    // Takes a rate the display offers (or its current one) once it is ready.
    bool SetDisplayFrequency(float hz) override;
    // Every request so far, taken or refused.
    int frequencyRequests() const { return display_.requests; }

private:
    struct Display {
        bool attached = false;
        float current = 0;
        std::vector<float> available;
        std::int64_t readyFromFrame = 0;
        int requests = 0;
    };
    bool present_ = false;
    Display display_;
};

}  // namespace Lumo::XR
