/*
 * Builds the scene loader, the countdown text and the objects for the device kinds, and returns
 * pointers to them. Each component with settings is filled in while its object is inactive. The
 * loader and device objects are then switched on, while the countdown and both dependency objects
 * are left off for others to show.
 */
#include "app/PlayerHeadset.h"

#include "app/PlayerScene.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/HeadsetControllers.h"
#include "player/MainController.h"
#include "player/SceneLoader.h"
#include "player/VRDeviceLoader.h"

namespace Lumo::App {

PlayerHeadset BuildPlayerHeadset(Engine& engine, SceneObject& statusCanvas, Player::MainController& main) {
    PlayerHeadset headset;

    SceneObject& loaderObject = engine.CreateObject("SceneLoader");
    loaderObject.SetActive(false);
    auto& sceneLoader = loaderObject.AddComponent<Player::SceneLoader>();
    sceneLoader.MainLevelName = kPlayerSceneName;
    loaderObject.SetActive(true);
    headset.sceneLoader = &sceneLoader;

    // Shown while the headset lies unworn after the start: the seconds left until the restart.
    SceneObject& countdownObject = engine.CreateObject("HeadsetCountdown", &statusCanvas);
    auto& rect = countdownObject.AddComponent<UI::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {300, 120};
    auto& countdownText = countdownObject.AddComponent<UI::Text>();
    countdownText.alignment = UI::TextAnchor::MiddleCenter;
    countdownText.fontSize = 96;
    // The text lies over the middle of the view, so it must not catch pointer rays.
    countdownText.raycastTarget = false;
    countdownObject.SetActive(false);
    headset.countdownText = &countdownText;

    // The device kinds' objects stay inactive until switching VR on shows the matching one.
    SceneObject& goObject = engine.CreateObject("OculusGoDependencies");
    goObject.SetActive(false);
    auto& go = goObject.AddComponent<Player::OculusGoCustomBehaviourController>();
    go.CountdownTimerText = &countdownText;
    go.shouldAutoToggleCountdownTextActiveState = true;
    Ref<Player::OculusGoCustomBehaviourController> goRef(&go);
    Ref<Player::MainController> mainRef(&main);
    // Covers an OnStart that comes when the main controller already counts the app as started: the
    // press is then passed on at once. With the flag unset, or either component gone, nothing
    // happens.
    go.OnStart.Add([goRef, mainRef] {
        if (goRef && mainRef && mainRef->appStartedState) goRef->onStartAppPressed();
    });
    headset.oculusGoDependencies = &goObject;
    headset.oculusGo = &go;

    SceneObject& defaults = engine.CreateObject("DefaultDependencies");
    defaults.SetActive(false);
    headset.defaultDependencies = &defaults;

    SceneObject& deviceObject = engine.CreateObject("VRDeviceLoader");
    deviceObject.SetActive(false);
    auto& loader = deviceObject.AddComponent<VRDeviceLoader>();
    // Both objects exist before the device loader is activated, so it can pick one from the start.
    // The default one has no components and only fills the second place.
    loader.OculusGoDependenciesController = &goObject;
    loader.DefaultDependenciesController = &defaults;
    deviceObject.SetActive(true);
    headset.deviceLoader = &loader;
    return headset;
}

}  // namespace Lumo::App
