/*
 * Adds the device-specific steps to the shared mount handling. One controller polls from Update
 * until the display accepts its highest refresh rate; the other switches the camera's eyes on each
 * mount change. After the app start, both update the countdown through onHMDMounted or
 * onHMDUnmounted before raising the regular event, so listeners run with the countdown already
 * cancelled or started.
 */
#include "player/HeadsetControllers.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Camera.h"
#include "platform/xr/VRLayer.h"

namespace Lumo::Player {

void OculusGoCustomBehaviourController::OnControllerStart() {
    // Without a headset display the flat screen keeps the size, mode and rate it has.
    if (XR::VRLayer::Current().hasDisplay()) SetMaxDisplayFrequency();
}

void OculusGoCustomBehaviourController::Update() {
    // While no display is present the flag stays false, so this keeps checking and catches a
    // display that appears later.
    if (!ovrFrequencyIsSet) SetMaxDisplayFrequency();
}

void OculusGoCustomBehaviourController::SetMaxDisplayFrequency() {
    XR::VRLayer& vr = XR::VRLayer::Current();
    if (!vr.hasDisplay()) {
        // Said once: a desktop without a headset would otherwise repeat it every frame.
        if (!noDisplayNoted_) Log::Info("No headset display: the refresh rate stays as it is");
        noDisplayNoted_ = true;
        return;
    }
    std::vector<float> rates = vr.displayFrequenciesAvailable();
    // Adding the current rate keeps the list from being empty, which max_element could not be
    // dereferenced on. With 60 and 72 offered and 60 current, 72 is requested.
    rates.push_back(vr.displayFrequency());
    const float highest = *std::max_element(rates.begin(), rates.end());
    if (!vr.SetDisplayFrequency(highest)) return;  // not ready yet: the next frame tries again
    ovrFrequencyIsSet = true;
    std::ostringstream line;
    line << highest << "hz";
    Log::Info(line.str());
}

void OculusGoCustomBehaviourController::PostStartMounted() {
    Log::Info("OculusGo HMD Mounted - detected");
    onHMDMounted();
    OnRegularOculusHMDMounted.Raise();
    Log::Info("OculusGo HMD Mounted - detected - END");
}

void OculusGoCustomBehaviourController::PostStartUnmounted() {
    Log::Info("OculusGo HMD Unmounted - detected");
    onHMDUnmounted();
    OnRegularOculusHMDUnmounted.Raise();
    Log::Info("OculusGo HMD Unmounted - detected -END");
}

void OculusRiftCustomBehaviourController::OnControllerStart() {
    XR::VRLayer::Current().SetRunInBackground(true);
    IO::Screen::SetNeverSleep(true);
}

void OculusRiftCustomBehaviourController::onStartAppPressed() {
    // The base method swaps the handlers but leaves a running countdown alone; one begun before
    // the start could otherwise run out afterwards and restart the scene.
    StopCountdown();
    HeadsetBehaviourController::onStartAppPressed();
}

void OculusRiftCustomBehaviourController::RenderToEyes(bool both) {
    SceneObject* camera = mainCamera.Get();
    if (!camera) {
        // The camera found here is not stored, so an unset mainCamera is searched for again at
        // each mount change.
        if (UI::Camera* found = engine().FindObjectOfType<UI::Camera>()) camera = &found->gameObject();
    }
    if (camera) XR::VRLayer::Current().SetCameraEyes(*camera, both ? XR::StereoEyes::Both : XR::StereoEyes::None);
}

void OculusRiftCustomBehaviourController::PreStartMounted() {
    RenderToEyes(true);
    HeadsetBehaviourController::PreStartMounted();
}

void OculusRiftCustomBehaviourController::PreStartUnmounted() {
    // Repeats the base steps instead of calling them, because the eyes are switched off between
    // the countdown start and the event.
    if (shouldCountdownPreStartApp) StartCountdown();
    RenderToEyes(false);
    OnFirstTimeHMDUnmounted.Raise();
}

void OculusRiftCustomBehaviourController::PostStartMounted() {
    RenderToEyes(true);
    Log::Info("Oculus Rift HMD Mounted - detected");
    onHMDMounted();
    OnRegularOculusHMDMounted.Raise();
    Log::Info("Oculus Rift HMD Mounted - detected - END");
}

void OculusRiftCustomBehaviourController::PostStartUnmounted() {
    RenderToEyes(false);
    Log::Info("Oculus Rift HMD Unmounted - detected");
    onHMDUnmounted();
    OnRegularOculusHMDUnmounted.Raise();
    Log::Info("Oculus Rift HMD Unmounted - detected -END");
}

}  // namespace Lumo::Player
