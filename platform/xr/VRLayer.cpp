#include "platform/xr/VRLayer.h"

#include "platform/core/Time.h"
#include "platform/xr/FlatVRLayer.h"

namespace Lumo::XR {

namespace {
VRLayer* gCurrent = nullptr;
}

VRLayer& VRLayer::Current() {
    static FlatVRLayer flat;
    return gCurrent ? *gCurrent : flat;
}

void VRLayer::SetCurrent(VRLayer* layer) {
    gCurrent = layer;
}

std::string FlatVRLayer::loadedDeviceName() const {
    // A request is in effect once a frame other than the one that made it has begun.
    if (hasRequest_ && Lumo::Time().frameCount != requestFrame_)
        return requested_;
    return loaded_;
}

void FlatVRLayer::LoadDeviceByName(const std::string& deviceName) {
    loaded_ = loadedDeviceName();
    requested_ = deviceName;
    hasRequest_ = true;
    requestFrame_ = Lumo::Time().frameCount;
}

}  // namespace Lumo::XR
