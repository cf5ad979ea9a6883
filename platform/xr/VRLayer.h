// VRLayer: the switch between VR rendering with a headset and the flat screen, and what the
// player needs to know about the headset itself.
//
// The player loads a VR device by name ("Oculus", "cardboard"), turns VR rendering on or off
// and re-centres the tracking through Current(). The headset tells through onMounted and
// onUnmounted when the viewer puts it on or takes it off (on the main thread, between frames),
// reports its display's refresh rates and takes a new one, and renders each camera to the eyes
// chosen for it. The program installs its headset layer with SetCurrent at start-up; without
// one, a FlatVRLayer stands in (desktop, no headset, nobody ever mounts it).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace Lumo {
class SceneObject;
}

namespace Lumo::XR {

// The eyes a camera renders to while VR is on.
enum class StereoEyes { None, Left, Right, Both };

class VRLayer {
public:
    VRLayer() = default;
    virtual ~VRLayer() = default;
    VRLayer(const VRLayer&) = delete;
    VRLayer& operator=(const VRLayer&) = delete;

    // The device in use; empty when none has been loaded.
    virtual std::string loadedDeviceName() const = 0;
    // Loading takes effect at the start of the next frame.
    virtual void LoadDeviceByName(const std::string& deviceName) = 0;

    virtual bool enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;

    // Makes the viewer's current head pose the forward direction.
    virtual void Recenter() = 0;
    virtual int recenterCount() const = 0;

    // Whether the headset is worn now.
    virtual bool userPresent() const = 0;
    Event<> onMounted;
    Event<> onUnmounted;

    // Whether there is a headset display whose refresh rate can be asked for and set.
    virtual bool hasDisplay() const = 0;
    // Hz; 0 without a display.
    virtual float displayFrequency() const = 0;
    virtual std::vector<float> displayFrequenciesAvailable() const = 0;
    // False when the rate cannot be changed yet (the display is not ready): ask again later.
    virtual bool SetDisplayFrequency(float hz) = 0;

    // Cameras that were never given eyes render to both.
    void SetCameraEyes(const SceneObject& camera, StereoEyes eyes);
    StereoEyes cameraEyes(const SceneObject& camera) const;

    // Whether the program keeps running its frames while its window or headset app has no focus.
    void SetRunInBackground(bool run) { runInBackground_ = run; }
    bool runInBackground() const { return runInBackground_; }

    static VRLayer& Current();
    // Null restores the flat default. The layer must outlive its use as the current one.
    static void SetCurrent(VRLayer* layer);

private:
    struct CameraEyes {
        Ref<const SceneObject> camera;
        StereoEyes eyes = StereoEyes::Both;
    };
    // Entries of destroyed cameras are dropped whenever the list is written.
    std::vector<CameraEyes> cameraEyes_;
    bool runInBackground_ = false;
};

}  // namespace Lumo::XR
