/*
 * Opens and closes the home menu over the running content. Opening turns the menu toward the
 * viewer, hides the other interface elements and starts a routine that puts OverrideTexture on the
 * target material at the end of each frame; closing reverses this. Flags carry the state between
 * calls: interfaceHidden_ for the elements, overriding_ for a texture still to be given back, and
 * videoHasBeenPaused for whether play resumes or starts the app.
 */
#include "menus/HomeMenuController.h"

#include "gaze_ui/GazeUIPanel.h"
#include "gaze_ui/UIPanel.h"
#include "platform/media/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Material.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"

namespace Lumo::UI::Controllers {

Player::MainController* HomeMenuController::MainController() {
    // Looked up on first use and again whenever the reference is empty, so a controller that
    // appears later is still found.
    if (!_mainController)
        _mainController = Player::MainController::instance();
    return _mainController.Get();
}

Lumo::MultiMediaController* HomeMenuController::MultiMediaController() {
    if (!_multiMediaController)
        _multiMediaController = Lumo::MultiMediaController::instance();
    return _multiMediaController.Get();
}

SceneObject* HomeMenuController::MainCamera() {
    if (!_mainCamera) {
        if (Camera* camera = Camera::main())
            _mainCamera = &camera->gameObject();
    }
    return _mainCamera.Get();
}

void HomeMenuController::Start() { TurnOffMenu(); }

void HomeMenuController::OnDisable() {
    // The routine is already gone: give the sphere its picture back now.
    shouldKeepOverridingTexture = false;
    PutOriginalTextureBack();
}

void HomeMenuController::TurnOffMenu() {
    // The elements are switched back on only if TurnOnMenu hid them. Start calls this method too,
    // and without the flag it would activate panels that the menu has not touched.
    if (interfaceHidden_) {
        SetInterfaceElements(true);
        interfaceHidden_ = false;
    }
    if (MainUIPanel)
        MainUIPanel->DeactivatePanel();
    if (HomeMenuCanvas)
        HomeMenuCanvas->SetActive(false);
    menuOpen_ = false;
    // This just clears the flag; the routine gives the texture back at the end of the frame.
    StopTextureOverride();
}

void HomeMenuController::TurnOnMenu() {
    // Straight ahead of the viewer, upright.
    if (SceneObject* camera = MainCamera())
        gameObject().transform.localRotation = Quaternion::Euler(0, camera->transform.localEulerAngles().y, 0);
    if (HomeMenuCanvas)
        HomeMenuCanvas->SetActive(true);
    SetInterfaceElements(false);
    interfaceHidden_ = true;
    if (MainUIPanel)
        MainUIPanel->ActivatePanel();
    menuOpen_ = true;
    StartTextureOverride();
}

void HomeMenuController::SetInterfaceElements(bool state) {
    for (const Ref<GazeUIPanel>& panel : UIGazeUIPanels) {
        if (!panel)
            continue;
        state ? panel->ActivatePanel() : panel->DeactivatePanel();
    }
    for (const Ref<UIPanel>& panel : UIPanels) {
        if (!panel)
            continue;
        state ? panel->ActivatePanel() : panel->DeactivatePanel();
    }
    for (const Ref<CanvasGroup>& group : UICanvasGroups) {
        if (!group)
            continue;
        group->alpha = state ? 1.0f : 0.0f;
        // Transparency alone would leave the group reacting to input, so interaction and raycast
        // blocking are switched with it.
        group->interactable = state;
        group->blocksRaycasts = state;
    }
    for (const Ref<SceneObject>& object : UIGameObjects) {
        if (object)
            object->SetActive(state);
    }
}

void HomeMenuController::OnClickBackToHome() {
    if (Lumo::MultiMediaController* media = MultiMediaController()) {
        // Paused rather than stopped, so that play goes on from the same picture.
        media->PauseVideo();
        media->TuroOffUI();
    }
    videoHasBeenPaused = true;
    TurnOnMenu();
}

void HomeMenuController::OnClickPlay() {
    // After a return to the menu the paused video goes on; otherwise the app is started. The flag
    // is cleared below, so each pause is resumed once.
    if (videoHasBeenPaused) {
        if (Lumo::MultiMediaController* media = MultiMediaController()) {
            media->UnpauseVideo();
            media->CallTurnOnUI();
        }
    } else if (Player::MainController* main = MainController()) {
        main->StartApp("");
    }
    videoHasBeenPaused = false;
}

void HomeMenuController::StartTextureOverride() {
    // One switched off in this frame has not given the texture back yet: it goes on.
    shouldKeepOverridingTexture = true;
    // A second routine beside a running one would read OverrideTexture from the material and keep
    // it as the original, and the real picture would be lost.
    if (!overrideRoutine_.IsRunning())
        overrideRoutine_ = StartRoutine(OverrideTextureRoutine());
}

void HomeMenuController::StopTextureOverride() { shouldKeepOverridingTexture = false; }

void HomeMenuController::PutOriginalTextureBack() {
    // Both the routine and OnDisable may call this; the flag makes a second call do nothing, so an
    // already released texture is not written to the material.
    if (!overriding_)
        return;
    overriding_ = false;
    if (TargetMaterial)
        TargetMaterial->SetTexture(MainTextureName, OriginalTexture);
    OriginalTexture.reset();
}

Routine HomeMenuController::OverrideTextureRoutine() {
    shouldKeepOverridingTexture = true;
    if (!TargetMaterial)
        co_return;
    // Must be read before the first override below, while the material still has its own texture.
    OriginalTexture = TargetMaterial->GetTexture(MainTextureName);
    overriding_ = true;
    while (true) {
        // Waiting for the end of the frame lets the override replace a texture set on the material
        // earlier in that frame, and it is repeated because the next frame may set one again.
        co_await EndOfFrame();
        // Tested after the wait, so a menu closed and reopened within one frame keeps its override
        // without a restart.
        if (!shouldKeepOverridingTexture) {
            PutOriginalTextureBack();
            co_return;
        }
        if (TargetMaterial)
            TargetMaterial->SetTexture(MainTextureName, OverrideTexture);
    }
}

}  // namespace Lumo::UI::Controllers
