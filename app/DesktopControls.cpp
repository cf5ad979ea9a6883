/*
 * Turns keyboard and mouse input into player actions each frame, and keeps the control bar and the
 * paused mark in step with them. Update handles the keys first, then mouse motion, then the mark.
 * Showing the bar also schedules its hiding, and each new show replaces the pending one. The scene
 * references are optional and are tested before use.
 */
#include "app/DesktopControls.h"

#include "menus/BottomCanvasController.h"
#include "platform/input/Input.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputFieldBase.h"
#include "platform/ui/Screen.h"
#include "platform/xr/VRLayer.h"

namespace Lumo::App {

namespace {

// Shift is not counted, so Shift+N still acts as N.
bool ModifierHeld() {
    return Input::GetKey(Key::LeftControl) || Input::GetKey(Key::RightControl) || Input::GetKey(Key::LeftAlt) ||
           Input::GetKey(Key::RightAlt) || Input::GetKey(Key::LeftCommand) || Input::GetKey(Key::RightCommand);
}

bool Open(const Ref<SceneObject>& object) { return object && object->activeSelf(); }

}  // namespace

namespace {
// The name ties the delayed call to its cancellation; both must use the same one.
constexpr const char* kHideBar = "HideControlBar";
}

// The bar waits for the mouse: a viewer who only looks sees the video alone.
void DesktopControls::Start() { HideBar(); }

// Restarts the countdown on each call: with a delay of 3, calls at 0 s and 2 s hide the bar at 5
// s, not at 3 s.
void DesktopControls::ShowBar() {
    // A delayed call, so that a still window that sleeps between frames wakes for it.
    CancelInvoke(kHideBar);
    Invoke(kHideBar, controlBarHideDelay, [this] { HideBar(); });
    // Set before the group is tested, so BarShown follows the countdown even when no group is
    // assigned.
    barShown_ = true;
    if (!barGroup) return;
    barGroup->alpha = 1;
    barGroup->blocksRaycasts = true;
    barGroup->interactable = true;
}

void DesktopControls::HideBar() {
    barShown_ = false;
    // Hidden, the bar lets clicks through to the video.
    if (!barGroup) return;
    barGroup->alpha = 0;
    barGroup->blocksRaycasts = false;
    barGroup->interactable = false;
}

// One press undoes one thing: the key overlay first, then a single menu, and full screen only when
// nothing was open.
void DesktopControls::Escape() {
    if (Open(keyOverlay)) {
        keyOverlay->SetActive(false);
        return;
    }
    // Walks from the back, so with entries 0 and 2 open the first press closes 2 and the next
    // closes 0.
    for (auto menu = menus.rbegin(); menu != menus.rend(); ++menu) {
        if (menu->isOpen && menu->close && menu->isOpen()) {
            menu->close();
            return;
        }
    }
    if (UI::Screen::fullScreen()) UI::Screen::SetFullScreen(false);
}

void DesktopControls::HandleKeys() {
    if (UI::TextFieldHasKeyboard()) return;
    if (Input::GetKeyDown(Key::Escape)) Escape();
    // The question mark is looked up in the typed text because the key that produces it differs
    // between keyboard layouts.
    const bool overlayKey = Input::GetKeyDown(Key::F1) || Input::inputString().find('?') != std::string::npos;
    if (overlayKey && keyOverlay) keyOverlay->SetActive(!keyOverlay->activeSelf());
    if (Input::GetKeyDown(Key::F11)) UI::Screen::SetFullScreen(!UI::Screen::fullScreen());
    // Letters and Space with a modifier are other keys (Alt+Q quits).
    if (ModifierHeld()) return;
    // By index: an action may bind further keys.
    for (size_t i = 0; i < boundKeys.size(); ++i) {
        if (boundKeys[i].action && Input::GetKeyDown(boundKeys[i].key)) {
            // Copied before the call: an action that adds to boundKeys can make the vector
            // reallocate, which would destroy the function while it runs.
            auto action = boundKeys[i].action;
            action();
        }
    }
    if (Input::GetKeyDown(Key::F)) UI::Screen::SetFullScreen(!UI::Screen::fullScreen());
    if (Input::GetKeyDown(Key::Home) && viewCamera) {
        viewCamera->transform.localRotation = Quaternion::Identity();
        XR::VRLayer::Current().Recenter();
    }
    if (!bar) return;
    // The chain runs at most one bar action per frame; Space wins over N when both go down
    // together.
    bool barKey = true;
    if (Input::GetKeyDown(Key::Space)) {
        bar->OnClickPlayPause();
    } else if (Input::GetKeyDown(Key::N)) {
        bar->OnClickNextVideo();
    } else if (Input::GetKeyDown(Key::P)) {
        bar->OnClickPrevVideo();
    } else if (Input::GetKeyDown(Key::A)) {
        bar->OnClickSwitchSeason();
    } else if (Input::GetKeyDown(Key::M)) {
        bar->OnClickMuteUnmute();
    } else {
        barKey = false;
    }
    // The bar shows what the key changed.
    if (barKey) ShowBar();
}

void DesktopControls::Update() {
    HandleKeys();
    const Vector2 motion = InputState::Current().mouseMotion();
    if (motion.x != 0 || motion.y != 0) ShowBar();
    if (pausedMark) {
        const bool loading = loadingIndicator && loadingIndicator->activeInHierarchy();
        // A video that is not yet prepared, or is stalled behind the loading indicator, does not
        // count as paused.
        const bool paused = video && video->isPrepared() && !video->isPlaying() && !loading;
        if (pausedMark->activeSelf() != paused) pausedMark->SetActive(paused);
    }
}

}  // namespace Lumo::App
