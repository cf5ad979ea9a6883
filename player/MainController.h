// MainController: starts the player scene, loads experiences by name and hands them to the
// video controller, and turns raw screen input into the player's gestures (single tap, double
// tap, the back key and the quit chord). It also switches the scene between VR rendering and
// flat screen input.
#pragma once

#include <memory>
#include <string>

#include "content/Experience.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo {
class MultiMediaController;
}

namespace Lumo::Player {

class BottomCanvasController;

enum class MainControllerState : int {
    startVRStraight = 0,
    loadSavedExperience = 1,
    startFromDemoVideo = 2,
    manual = 3,
    onlyTurnOnVR = 4,
};

class MainController : public Component, public Singleton<MainController, SingletonPolicy::LatestWins> {
public:
    Ref<MultiMediaController> multiMediaController;
    Ref<BottomCanvasController> bottomCanvasController;
    std::string defaulExperienceFilename;
    std::string experiencePath;
    std::string experiencesOnlineFolder;
    float touchRotationSensitivity = 2;
    bool forceDownloadExperiences = true;
    bool useAltDevice = false;
    Event<std::string> onExperienceLoaded;
    // Raised with "failed to read experience <location>: <reason>" when a load gives nothing.
    Event<std::string> onExperienceLoadFailed;
    Event<> onScreenSingleClick;
    bool shouldPauseVideoOnSingleClick = true;
    Event<> onScreenDoubleClick;
    Event<> onEscPressed;
    Event<> onEscPressedAlt;
    bool isOnEscPressedMainState = true;
    bool appStartedState = false;
    MainControllerState mainControllerState = MainControllerState::startVRStraight;
    float clickInterval = 0.5f;
    // The camera whose parent is the rig turned to each set's recorded yaw.
    Ref<SceneObject> mainCamera;
    // Name of the phone-viewer kit's gaze reticle object, looked up on first use.
    std::string reticleObjectName = "ViewerReticle";

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartApp(const std::string& experienceName);
    void StartAppNonVR();
    void LoadExperience(const std::string& fromPath);
    // `failure` says why `e` is null ("<location>: <reason>"), when the loader knows.
    void ExperienceDidLoad(std::shared_ptr<Experience> e, const std::string& failure = {});
    void SetCameraInitialRotation();
    void SetVREnabled(bool vrEnabled);
    void SetOculusVREnabled(bool vrEnabled);
    void ShouldPauseVideoOnSingleClick(bool newState) { shouldPauseVideoOnSingleClick = newState; }
    void IsOnEscPressedMainStateAction(bool newState) { isOnEscPressedMainState = newState; }
    void RotateByTouch();

private:
    Routine StartRoutineBody();
    Routine StartAppCoro(bool enableVR);
    Routine DeviceRoutine(std::string deviceName);
    SceneObject* Reticle();
    MultiMediaController* Media() const;

    double lastClickTime = -1;
    double clickDelta = 0;
    int clickCounter = 0;
    Vector2 lastMousePos;
    Ref<SceneObject> reticle_;
    bool reticleLookedUp_ = false;
};

}  // namespace Lumo::Player
