/*
 * Carries the player from start-up to a playing set and turns clicks into gestures. The start mode
 * decides whether a path is loaded at once; the load reports back to ExperienceDidLoad, which
 * picks the starting set, tells the listeners, hands the experience to the video controller and
 * turns the camera rig. Update works independently of that, counting clicks until enough time has
 * passed to tell a single from a double. Switching VR also switches raycasters, input modules and
 * the reticle, so that viewer and mouse input do not both answer.
 */
#include "player/MainController.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "menus/BottomCanvasController.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/io/Application.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/Raycasters.h"
#include "platform/xr/VRLayer.h"
#include "player/AppsTransitionManager.h"
#include "player/MultiMediaController.h"
#include "player/StatusTextView.h"
#include "player/VRDeviceLoader.h"

namespace Lumo::Player {

namespace {

std::string Trim(const std::string& s) {
    // The parameter is unsigned char because isspace is undefined for negative char values. In a
    // string of blanks begin runs to the end and end falls back to the start, so the test below
    // yields an empty string.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    auto begin = std::find_if(s.begin(), s.end(), notSpace);
    auto end = std::find_if(s.rbegin(), s.rend(), notSpace).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// Reports a listener's exception as "<prefix><message>\n<inner message>...".
ListenerErrorHandler Reporter(std::string prefix) {
    return [prefix = std::move(prefix)](const std::exception& e) { Log::Error(prefix + DescribeException(e)); };
}

}  // namespace

void MainController::Awake() { ClaimInstance(); }

void MainController::Start() { StartRoutine(StartRoutineBody()); }

// The assigned reference wins over the global instance. Both may be missing, so callers test for
// null.
MultiMediaController* MainController::Media() const {
    if (multiMediaController) return multiMediaController.Get();
    return MultiMediaController::instance();
}

Routine MainController::StartRoutineBody() {
    appStartedState = false;
    switch (mainControllerState) {
        case MainControllerState::startVRStraight:
            co_await StartAppCoro(true);
            break;
        case MainControllerState::loadSavedExperience:
            if (AppsTransitionManager* transition = AppsTransitionManager::instance()) {
                // The handed-over name is taken once and cleared, so a later start does not reopen
                // it. Without a transition manager the path already set is kept.
                experiencePath = transition->experienceName;
                transition->experienceName.clear();
            }
            co_await StartAppCoro(true);
            break;
        case MainControllerState::startFromDemoVideo:
            SetVREnabled(false);
            XR::VRLayer::Current().SetEnabled(false);
            break;
        case MainControllerState::manual:
            break;
        case MainControllerState::onlyTurnOnVR:
            SetVREnabled(true);
            break;
        default:
            co_await StartAppCoro(true);
            break;
    }
}

void MainController::StartApp(const std::string& experienceName) {
    // A blank name selects the default file. The result stays in experiencePath, which
    // StartAppNonVR loads from too.
    std::string name = Trim(experienceName);
    experiencePath = name.empty() ? defaulExperienceFilename : name;
    StartRoutine(StartAppCoro(true));
}

void MainController::StartAppNonVR() { StartRoutine(StartAppCoro(false)); }

Routine MainController::StartAppCoro(bool enableVR) {
    appStartedState = true;
    if (enableVR) SetVREnabled(true);
    LoadExperience(experiencePath);
    if (!useAltDevice) IO::Screen::SetNeverSleep(true);
    co_await EndOfFrame();
    SetOculusVREnabled(true);
}

void MainController::LoadExperience(const std::string& fromPath) {
    // The load may finish after this component is gone; the callback tests the reference and then
    // drops the result. Folder and path are joined without a separator, so one of them has to
    // supply it.
    Ref<MainController> self(this);
    Experience::LoadExperienceFromURL(
        experiencesOnlineFolder + fromPath,
        [self](std::shared_ptr<Experience> e, const std::string& failure) {
            if (self) self->ExperienceDidLoad(std::move(e), failure);
        },
        forceDownloadExperiences);
}

void MainController::ExperienceDidLoad(std::shared_ptr<Experience> e, const std::string& failure) {
    if (!e) {
        StatusTextView::TryWriteText("failed to read experience", 5, LogType::Error);
        onExperienceLoadFailed.RaiseGuarded(
            Reporter("Exception caught when invoking onExperienceLoadFailed in MainController"),
            failure.empty() ? std::string("failed to read experience") : "failed to read experience " + failure);
        return;
    }
    int startingSetId = -1;
    IO::Preferences& prefs = IO::Preferences::Current();
    // If set 7 was noted under this experience's name, 7 becomes the starting set and both keys
    // are deleted, so the note serves one load only. Under another name the keys stay and -1 is
    // passed on.
    if (prefs.HasKey("LangSwitchExperienceName") && prefs.GetString("LangSwitchExperienceName") == e->name) {
        startingSetId = prefs.GetInt("LangSwitchInitVideoSetID");
        prefs.DeleteKey("LangSwitchExperienceName");
        prefs.DeleteKey("LangSwitchInitVideoSetID");
        // A version without the noted set starts at its first set instead of at no set at all.
        if (!e->GetVideoWithID(startingSetId)) startingSetId = -1;
    }
    // Listeners run before the video controller is given the experience, so one that reads
    // currentExperience there still finds the previous one, or none on the first load.
    onExperienceLoaded.RaiseGuarded(Reporter("Exception caught when invoking onExperienceLoaded in MainController"),
                                    e->name);
    if (MultiMediaController* media = Media()) {
        media->currentExperience = e;
        media->LoadSet(startingSetId, true);
    }
    // Has to follow LoadSet, because the yaw is read from the experience's current set.
    SetCameraInitialRotation();
}

void MainController::SetCameraInitialRotation() {
    MultiMediaController* media = Media();
    if (!media || !media->currentExperience) return;
    // The pins' migration may already have raised the experience's version.
    if (media->ExperienceFormatVersion() < 4.0f) return;
    if (!mainCamera || !mainCamera->parent()) return;
    const VideoSet* set = media->currentExperience->CurrentSet();
    if (!set) return;
    // Only the yaw is used, so a recorded pitch or roll does not tilt the rig. It goes on the
    // parent because the camera's own rotation changes separately, for instance in RotateByTouch.
    const float yaw = set->cameraRotation.EulerAngles().y;
    mainCamera->parent()->transform.localRotation = Quaternion::Euler(0, yaw, 0);
}

namespace {

bool ClickIsForTheUi(UI::EventSystem& events) {
    if (events.IsPointerOverGameObject(UI::BaseInputModule::kGazeId)) return true;
    // A locked cursor does not point at anything on screen, so only the gaze test above counts
    // then.
    if (Input::cursorLockState() == CursorLockMode::Locked) return false;
    UI::PointerEventData data;
    data.position = Input::mousePosition();
    // With the ray through the cursor the raycasters that serve only viewer pointers (the
    // canvases while VR is on) answer too, as they do for the mouse's own click.
    if (const UI::Camera* camera = UI::Camera::main()) {
        data.hasWorldRay = true;
        data.worldRay = camera->ScreenPointToRay(data.position);
    }
    std::vector<UI::RaycastResult> hits;
    events.RaycastAll(data, hits);
    return !hits.empty() && hits.front().isValid();
}

}  // namespace

void MainController::Update() {
    if (Input::GetKeyDown(Key::Escape)) {
        auto report = [](const std::exception& e) {
            Log::Error("Exception caught when invoking onEscPressed in MainController");
            StatusTextView::LogException(e);
        };
        if (isOnEscPressedMainState) {
            onEscPressed.RaiseGuarded(report);
        } else {
            onEscPressedAlt.RaiseGuarded(report);
        }
    }

    if (Input::GetKey(Key::LeftAlt) && Input::GetKeyUp(Key::Q)) engine().Quit();

    const double now = Time().realtimeSinceStartup;
    UI::EventSystem* events = UI::EventSystem::current();
    // A click that chooses a UI element (a pin under the cursor or the reticle, a button) is
    // not also a click on the video: it would pause the set the pin leads to.
    if (Input::GetMouseButtonDown(0) && !(events && (events->currentSelectedGameObject || ClickIsForTheUi(*events)))) {
        ++clickCounter;
        lastClickTime = now;
    }
    clickDelta = now - lastClickTime;

    // A gesture is settled only when more than clickInterval has passed since the last click. With
    // 0.5, clicks at 10.0 and 10.3 bring the counter to 2 and the double click is reported in the
    // first frame after 10.8; a lone click at 10.0 is reported after 10.5. Three or more quick
    // clicks also count as a double.
    if (clickCounter >= 1 && clickDelta > clickInterval) {
        if (clickCounter == 1) {
            if (shouldPauseVideoOnSingleClick && !(events && events->alreadySelecting) && bottomCanvasController) {
                bottomCanvasController->OnClickPlayPause();
            }
            onScreenSingleClick.RaiseGuarded(
                Reporter("Exception caught when invoking onScreenSingleClick in MainController"));
        } else {
            XR::VRLayer::Current().Recenter();
            onScreenDoubleClick.RaiseGuarded(
                Reporter("Exception caught when invoking onScreenDoubleClick in MainController"));
        }
        clickCounter = 0;
    }
}

void MainController::RotateByTouch() {
    if (!mainCamera) return;
    // Resetting the position on the press makes the first delta zero, so the view does not jump
    // from where the last drag ended. This needs the method to run in the very frame of the press.
    if (Input::GetMouseButtonDown(0)) lastMousePos = Input::mousePosition();
    if (Input::GetMouseButton(0)) {
        Vector2 position = Input::mousePosition();
        Vector2 delta = position - lastMousePos;
        lastMousePos = position;
        Vector3 euler = mainCamera->transform.localEulerAngles();
        const float dt = Time().deltaTime;
        euler.x += delta.y * touchRotationSensitivity * dt;
        euler.y -= delta.x * touchRotationSensitivity * dt;
        mainCamera->transform.SetLocalEulerAngles(euler);
    }
}

SceneObject* MainController::Reticle() {
    if (!reticleLookedUp_) {
        // The flag is set even when nothing is found, so a missing reticle is not searched for
        // again. The object has to exist by the first call.
        reticleLookedUp_ = true;
        reticle_ = engine().Find(reticleObjectName);
    }
    return reticle_.Get();
}

// Turning VR on is completed later by DeviceRoutine, while turning it off and the input switching
// below happen within this call.
void MainController::SetVREnabled(bool vrEnabled) {
    if (vrEnabled) {
        if (useAltDevice)
            VRDeviceLoader::SetupOculusGo();
        else
            VRDeviceLoader::SetupCardboard();
        const std::string device = useAltDevice ? "Oculus" : "cardboard";
        Log::Info("VRSettings enabling: " + device);
        StartRoutine(DeviceRoutine(device));
    } else if (XR::VRLayer::Current().enabled()) {
        // Off means off: the VR switch reads this state to know which way to switch next.
        XR::VRLayer::Current().SetEnabled(false);
    }
    for (UI::Canvas* canvas : engine().FindObjectsOfType<UI::Canvas>()) {
        if (auto* standard = canvas->GetComponent<UI::GraphicRaycaster>()) standard->SetEnabled(!vrEnabled);
        if (auto* viewer = canvas->GetComponent<UI::ViewerPointerRaycaster>()) viewer->SetEnabled(vrEnabled);
    }
    if (SceneObject* reticle = Reticle()) reticle->SetActive(vrEnabled);
    if (UI::EventSystem* events = UI::EventSystem::current()) {
        if (auto* viewer = events->GetComponent<UI::ViewerPointerInputModule>()) viewer->SetEnabled(vrEnabled);
        if (auto* standard = events->GetComponent<UI::StandaloneInputModule>()) standard->SetEnabled(!vrEnabled);
    }
}

// The name is taken by value because the caller's string may be gone while the routine still runs.
// A device already loaded is not loaded again, and VR is enabled a frame after the load request.
Routine MainController::DeviceRoutine(std::string deviceName) {
    XR::VRLayer& vr = XR::VRLayer::Current();
    if (vr.loadedDeviceName() != deviceName) vr.LoadDeviceByName(deviceName);
    co_await NextFrame();
    if (!XR::VRLayer::Current().enabled()) XR::VRLayer::Current().SetEnabled(true);
}

// Narrower than SetVREnabled: the device, the canvases' raycasters and the viewer input module are
// left as they are.
void MainController::SetOculusVREnabled(bool vrEnabled) {
    if (SceneObject* reticle = Reticle()) reticle->SetActive(vrEnabled);
    if (UI::EventSystem* events = UI::EventSystem::current()) {
        if (auto* standard = events->GetComponent<UI::StandaloneInputModule>()) standard->SetEnabled(!vrEnabled);
    }
}

}  // namespace Lumo::Player
