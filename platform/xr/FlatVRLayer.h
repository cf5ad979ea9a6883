// FlatVRLayer: the VR layer of a desktop without a headset. It renders flat whatever is asked,
// and only records the requests: the device name (in effect from the next frame on), the
// enabled flag and how often the view was re-centred. Nobody wears it and it has no display.
#pragma once

#include <cstdint>
#include <string>

#include "platform/xr/VRLayer.h"

namespace Lumo::XR {

class FlatVRLayer : public VRLayer {
public:
    std::string loadedDeviceName() const override;
    void LoadDeviceByName(const std::string& deviceName) override;

    bool enabled() const override { return state_.enabled; }
    void SetEnabled(bool enabled) override { state_.enabled = enabled; }

    void Recenter() override { ++state_.recenterCount; }
    int recenterCount() const override { return state_.recenterCount; }

    bool userPresent() const override { return false; }
    bool hasDisplay() const override { return false; }
    float displayFrequency() const override { return 0; }
    std::vector<float> displayFrequenciesAvailable() const override { return {}; }
    bool SetDisplayFrequency(float) override { return false; }

    // Back to no device, disabled, never re-centred.
    void Reset() { state_ = {}; }

private:
    struct State {
        std::string loaded;
        std::string requested;
        bool hasRequest = false;
        std::int64_t requestFrame = 0;
        bool enabled = false;
        int recenterCount = 0;
    };
    State state_;
};

}  // namespace Lumo::XR
