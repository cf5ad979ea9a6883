/*
 * Reads the mouse and keyboard once per frame, after the ordinary updates. Each LateUpdate either
 * turns the camera or looks for clicks, then runs the shortcuts, and stores the mouse position
 * last, because the next turn is measured from it. The camera's angles are kept in camEulers,
 * taken from the camera on enabling and afterwards only written to it. Clicks leave through the
 * two events, while shortcuts call the tool controller, the dialog, the browser and the menus
 * directly.
 */
#include "tool/ToolInputManager.h"

#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputFieldBase.h"
#include "platform/ui/ScrollRect.h"
#include "tool/FileBrowser.h"
#include "tool/ToolConfirmDialog.h"
#include "tool/ToolController.h"
#include "tool/ToolKeys.h"
#include "tool/ToolMenus.h"
#include "tool/ToolPinsController.h"

namespace Lumo::Tool {

// The latest manager to awake becomes the instance.
void ToolInputManager::Awake() {
    instance_ = this;
}

void ToolInputManager::OnDestroy() {
    // If a newer manager has already taken the slot, destroying this one must not clear it.
    if (instance_ == this)
        instance_ = nullptr;
}

void ToolInputManager::SetMouseSensitivity(float value) {
    // A negative value would reverse the turn, which is the job of invertAxis, so it is cut to 0.
    _mouseSensitivity = std::max(0.0f, value);
    IO::Preferences::Current().SetFloat(kToolMouseSensitivityKey, _mouseSensitivity);
}

void ToolInputManager::SetScrollSensitivity(float value) {
    _scrollSensitivity = std::max(0.0f, value);
    IO::Preferences::Current().SetFloat(kToolScrollSensitivityKey, _scrollSensitivity);
    // The value reaches the scroll views that exist at this moment; one created later has to be
    // given it separately.
    for (UI::ScrollRect* scroll : engine().FindObjectsOfType<UI::ScrollRect>())
        scroll->scrollSensitivity = _scrollSensitivity;
}

// Starting from the camera's present angles and the present mouse position keeps the first turn
// from jumping. Stored sensitivities are cut to 0 like newly set ones.
void ToolInputManager::OnEnable() {
    if (const UI::Camera* camera = UI::Camera::main())
        camEulers = camera->transform().localEulerAngles();
    const IO::Preferences& preferences = IO::Preferences::Current();
    _mouseSensitivity = std::max(0.0f, preferences.GetFloat(kToolMouseSensitivityKey, 100));
    _scrollSensitivity = std::max(0.0f, preferences.GetFloat(kToolScrollSensitivityKey, 20));
    lastMouseAxis = Input::mousePosition();
}

void ToolInputManager::OnDisable() {
    IO::Preferences& preferences = IO::Preferences::Current();
    preferences.SetFloat(kToolMouseSensitivityKey, _mouseSensitivity);
    preferences.SetFloat(kToolScrollSensitivityKey, _scrollSensitivity);
}

bool ToolInputManager::IsOverUI(Vector2 screenPoint) {
    UI::EventSystem* events = UI::EventSystem::current();
    // Without an event system nothing can be hit, so every click counts as one on nothing.
    if (!events)
        return false;
    UI::PointerEventData data;
    data.position = screenPoint;
    std::vector<UI::RaycastResult> hits;
    events->RaycastAll(data, hits);
    return !hits.empty();
}

// Clicks are not looked at while the view turns. The mouse position is stored in frames without a
// turn too, so a turn begins with the movement of one frame and not with all the movement since
// the last turn.
void ToolInputManager::LateUpdate() {
    if (Input::GetKey(navigationKey) || Input::GetMouseButton(2))
        RotateView();
    else
        TestClicks();
    RunShortcuts();
    lastMouseAxis = Input::mousePosition();
}

// Sideways movement changes the angle about y and vertical movement the angle about x. With
// sensitivity 100 and a frame of 0.02 s, moving 5 right and 10 up takes 100 * 5 * 0.02 = 10 from y
// and adds 20 to x.
void ToolInputManager::RotateView() {
    const Vector2 mouse = Input::mousePosition();
    const float dx = mouse.x - lastMouseAxis.x;
    const float dy = mouse.y - lastMouseAxis.y;
    mouseAxis = {dx, dy, Input::GetAxis("Mouse ScrollWheel")};
    offset = invertAxis ? Vector2{-dx, -dy} : Vector2{dx, dy};
    const float elapsed = engine().time().deltaTime;
    camEulers.x += _mouseSensitivity * offset.y * elapsed;
    camEulers.y -= _mouseSensitivity * offset.x * elapsed;
    if (UI::Camera* camera = UI::Camera::main())
        camera->transform().SetLocalEulerAngles(camEulers);
}

void ToolInputManager::TestClicks() {
    const Vector2 mouse = Input::mousePosition();
    const Vector3 at{mouse.x, mouse.y, 0};
    // The press is handled before the release, so a click that starts and ends within one frame
    // still counts. A press on a UI element that is released over empty space raises nothing.
    if (Input::GetMouseButtonDown(0))
        didStartClickingOnNothing = !IsOverUI(mouse);
    if (Input::GetMouseButtonUp(0)) {
        if (didStartClickingOnNothing && !IsOverUI(mouse))
            leftClickedOnNothingEvent.Raise(at);
        didStartClickingOnNothing = false;
    }
    // The right button acts on the press and does not wait for the release.
    if (Input::GetMouseButtonDown(1) && !IsOverUI(mouse))
        rightClickedOnNothingEvent.Raise(at);
}

void ToolInputManager::RunShortcuts() {
    if (UI::TextFieldHasKeyboard())
        return;
    ToolController* tool = ToolController::instance();
    ToolConfirmDialog* dialog = tool ? tool->confirmDialog.Get() : nullptr;
    // One press closes one thing: the question first, then the browser, then the menus. This also
    // works without a tool controller, when there is no question to close.
    if (Input::GetKeyDown(Key::Escape)) {
        if (dialog && dialog->IsOpen()) {
            dialog->Cancel();
        } else if (FileBrowser::IsOpen()) {
            FileBrowser::Close();
        } else {
            HideAllPinMenus();
            if (auto* menu = ToolRightClickMenuController::instance())
                menu->HideMenu();
        }
        return;
    }
    // The question and the browser take no shortcuts but their own.
    if (!tool || (dialog && dialog->IsOpen()) || FileBrowser::IsOpen())
        return;
    const bool command = Input::GetKey(Key::LeftControl) || Input::GetKey(Key::LeftCommand);
    const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    if (command) {
        if (Input::GetKeyDown(Key::S)) {
            if (shift)
                tool->OnClickSaveExperienceAs();
            else
                tool->OnClickSave();
        } else if (Input::GetKeyDown(Key::N)) {
            tool->OnClickNewExpirience();
        } else if (Input::GetKeyDown(Key::O)) {
            tool->OnClickLoadExperience();
        } else if (Input::GetKeyDown(Key::Z)) {
            if (shift)
                tool->OnClickRedo();
            else
                tool->OnClickUndo();
        } else if (Input::GetKeyDown(Key::Y)) {
            tool->OnClickRedo();
        }
        // Leaving here keeps Delete from removing a pin while the command key is held.
        return;
    }
    if (Input::GetKeyDown(Key::Delete)) {
        ToolGazableMenuController* menus[] = {ToolLeftClickPinMenuController::instance(),
                                              ToolLeftClickInfoMenuController::instance(),
                                              ToolLeftClickExperienceMenuController::instance()};
        for (ToolGazableMenuController* menu : menus) {
            if (menu && menu->IsOpen()) {
                menu->OnClickRemoveGazable();
                // Stops at the first open menu, so one key press removes at most one pin.
                break;
            }
        }
    }
}

}  // namespace Lumo::Tool
