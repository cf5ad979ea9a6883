// The behaviour controllers of the two headset kinds, one per headset scene. Both answer
// mount changes as HeadsetBehaviourController describes; what each adds is its own:
//
// - OculusGoCustomBehaviourController (countdown 15 s) runs the headset's display at the
//   highest refresh rate it offers, trying each frame until the display takes it.
// - OculusRiftCustomBehaviourController (countdown 0 s) keeps the app running in the
//   background with the screen awake, and makes the main camera render to both eyes while
//   the headset is worn and to none while it is off.
#pragma once

#include "platform/core/Ref.h"
#include "player/HeadsetBehaviourController.h"

namespace Lumo::Player {

class OculusGoCustomBehaviourController : public HeadsetBehaviourController {
public:
    OculusGoCustomBehaviourController() { CountdownTime = 15; }

    void Update() override;

    bool ovrFrequencyIsSet = false;

private:
    void OnControllerStart() override;
    void PostStartMounted() override;
    void PostStartUnmounted() override;
    void SetMaxDisplayFrequency();

    bool noDisplayNoted_ = false;
};

class OculusRiftCustomBehaviourController : public HeadsetBehaviourController {
public:
    OculusRiftCustomBehaviourController() { CountdownTime = 0; }

    // The camera switched between the eyes; empty: the scene's first camera.
    Ref<SceneObject> mainCamera;

    void onStartAppPressed() override;

private:
    void OnControllerStart() override;
    void PreStartMounted() override;
    void PreStartUnmounted() override;
    void PostStartMounted() override;
    void PostStartUnmounted() override;
    void RenderToEyes(bool both);
};

}  // namespace Lumo::Player
