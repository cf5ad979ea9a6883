// VRDeviceLoader: activates the set of device objects (camera rig, input, reticle) that fits
// the headset the player runs on. The scene holds one dependencies object per device kind,
// inactive; the main controller calls SetupOculusGo or SetupCardboard when it switches VR on,
// and the matching object is shown. Objects once shown stay shown.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

class VRDeviceLoader : public Lumo::Component, public Lumo::Singleton<VRDeviceLoader, Lumo::SingletonPolicy::LatestWins> {
public:
    // The platform VR device LoadDevice asks for.
    std::string vrDeviceName;
    bool loadDeviceOnAwake = false;

    Lumo::Ref<Lumo::SceneObject> OculusGoDependenciesController;
    Lumo::Ref<Lumo::SceneObject> OculusRiftDependenciesController;
    Lumo::Ref<Lumo::SceneObject> DefaultDependenciesController;
    Lumo::Event<> DefaultDependenciesDetected;

    void Awake() override;

    void LoadDevice();
    static void SetupOculusGo();
    static void SetupOculusRift();
    static void SetupCardboard();
};
