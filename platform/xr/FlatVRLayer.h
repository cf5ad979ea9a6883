// FlatVRLayer: the VR layer of a desktop without a headset. It renders flat whatever is asked,
// and only records the requests: the device name (in effect from the next frame on), the
// enabled flag and how often the view was re-centred.
#pragma once

#include <cstdint>
#include <string>

#include "platform/xr/VRLayer.h"

namespace Lumo::XR {

class FlatVRLayer : public VRLayer {
public:
    std::string loadedDeviceName() const override;
    void LoadDeviceByName(const std::string& deviceName) override;

    bool enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }

    void Recenter() override { ++recenterCount_; }
    int recenterCount() const override { return recenterCount_; }

    // Back to no device, disabled, never re-centred.
    void Reset() { *this = FlatVRLayer(); }

private:
    std::string loaded_;
    std::string requested_;
    bool hasRequest_ = false;
    std::int64_t requestFrame_ = 0;
    bool enabled_ = false;
    int recenterCount_ = 0;
};

}  // namespace Lumo::XR
