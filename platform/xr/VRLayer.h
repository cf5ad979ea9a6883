// VRLayer: the switch between VR rendering with a headset and the flat screen.
//
// The player loads a VR device by name ("Oculus", "cardboard"), turns VR rendering on or off
// and re-centres the tracking through Current(). The program installs its headset layer with
// SetCurrent at start-up; without one, a FlatVRLayer stands in (desktop, no headset).
#pragma once

#include <string>

namespace Lumo::XR {

class VRLayer {
public:
    virtual ~VRLayer() = default;

    // The device in use; empty when none has been loaded.
    virtual std::string loadedDeviceName() const = 0;
    // Loading takes effect at the start of the next frame.
    virtual void LoadDeviceByName(const std::string& deviceName) = 0;

    virtual bool enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;

    // Makes the viewer's current head pose the forward direction.
    virtual void Recenter() = 0;
    virtual int recenterCount() const = 0;

    static VRLayer& Current();
    // Null restores the flat default. The layer must outlive its use as the current one.
    static void SetCurrent(VRLayer* layer);
};

}  // namespace Lumo::XR
