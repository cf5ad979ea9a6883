/*
 * Picks the layer in use, remembers the eyes chosen for each camera, and delays a requested device
 * name until the next frame. A request is stored with its frame number and resolved when the name
 * is read, so nothing has to run at the start of a frame.
 */
#include "platform/xr/VRLayer.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/xr/FlatVRLayer.h"

namespace Lumo::XR {

namespace {
VRLayer* gCurrent = nullptr;
}

VRLayer& VRLayer::Current() {
    // One instance serves every call, so its state survives while another layer is installed.
    static FlatVRLayer flat;
    return gCurrent ? *gCurrent : flat;
}

void VRLayer::SetCurrent(VRLayer* layer) {
    gCurrent = layer;
}

void VRLayer::SetCameraEyes(const SceneObject& camera, StereoEyes eyes) {
    std::erase_if(cameraEyes_, [](const CameraEyes& entry) { return !entry.camera; });
    for (CameraEyes& entry : cameraEyes_) {
        if (entry.camera.Get() == &camera) {
            entry.eyes = eyes;
            return;
        }
    }
    cameraEyes_.push_back({Ref<const SceneObject>(&camera), eyes});
}

StereoEyes VRLayer::cameraEyes(const SceneObject& camera) const {
    for (const CameraEyes& entry : cameraEyes_) {
        if (entry.camera && entry.camera.Get() == &camera) return entry.eyes;
    }
    return StereoEyes::Both;
}

std::string FlatVRLayer::loadedDeviceName() const {
    // A request is in effect once a frame other than the one that made it has begun.
    if (state_.hasRequest && Lumo::Time().frameCount != state_.requestFrame)
        return state_.requested;
    return state_.loaded;
}

void FlatVRLayer::LoadDeviceByName(const std::string& deviceName) {
    // Settles the earlier request first: one from a past frame becomes the loaded name, while one
    // from this frame is replaced without ever taking effect.
    state_.loaded = loadedDeviceName();
    state_.requested = deviceName;
    state_.hasRequest = true;
    state_.requestFrame = Lumo::Time().frameCount;
}

}  // namespace Lumo::XR
