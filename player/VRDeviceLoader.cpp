/*
 * Asks the XR layer for a device by name and, separately, switches on the dependencies object for
 * a headset kind. The static Setup methods reach the scene's objects through the current instance,
 * so Awake must have claimed it first; with no loader they return without activating anything.
 * Loading a device does not itself show a dependencies object.
 */
#include "player/VRDeviceLoader.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/xr/VRLayer.h"

using Lumo::Log::Info;

void VRDeviceLoader::Awake() {
    // The latest loader wins. The one it replaces is switched off rather than removed: its
    // object carries the scene's other components, and nothing of it runs once disabled.
    if (VRDeviceLoader* older = instance(); older && older != this) older->SetEnabled(false);
    // Claimed only after the older loader was looked up, because instance() would otherwise
    // already give this one.
    ClaimInstance();
    if (loadDeviceOnAwake) LoadDevice();
}

void VRDeviceLoader::LoadDevice() {
    Lumo::XR::VRLayer::Current().LoadDeviceByName(vrDeviceName);
}

void VRDeviceLoader::SetupOculusGo() {
    Info("SetupOculusGo()");
    VRDeviceLoader* loader = instance();
    if (!loader) {
        Info("VRDeviceLoader is not instanciated, can not activate Oculus Go Dependencies");
        return;
    }
    Info("VRDeviceLoader is instanciated, proceeding to activate Oculus Go Dependencies");
    if (Lumo::SceneObject* go = loader->OculusGoDependenciesController.Get()) go->SetActive(true);
}

void VRDeviceLoader::SetupOculusRift() {
    Info("SetupOculusRift()");
    VRDeviceLoader* loader = instance();
    if (!loader) return;
    if (Lumo::SceneObject* rift = loader->OculusRiftDependenciesController.Get()) rift->SetActive(true);
}

void VRDeviceLoader::SetupCardboard() {
    Info("SetupCardboard()");
    VRDeviceLoader* loader = instance();
    if (!loader) {
        Info("VRDeviceLoader is not instanciated, can not activate Default Dependencies");
        return;
    }
    Lumo::SceneObject* defaults = loader->DefaultDependenciesController.Get();
    if (!defaults) {
        Info("DefaultDependenciesController is null, can not activate Default Dependencies");
        return;
    }
    // Raised before the default objects are switched on, and only when there is such an object.
    loader->DefaultDependenciesDetected.Raise();
    defaults->SetActive(true);
}
