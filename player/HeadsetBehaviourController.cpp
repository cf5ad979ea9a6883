#include "player/HeadsetBehaviourController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/xr/VRLayer.h"
#include "player/SceneLoader.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

void HeadsetBehaviourController::Start() {
    OnControllerStart();
    OnStart.Raise();
    // Pressed before this start (the scene may start the app first): the post-start handlers
    // are in place already and the pre-start ones must not come back.
    if (postStart_) return;
    layer_ = &XR::VRLayer::Current();
    Register(preStart_, &HeadsetBehaviourController::PreStartMounted, &HeadsetBehaviourController::PreStartUnmounted);
    if (layer_->userPresent()) PreStartMounted();
}

void HeadsetBehaviourController::OnDestroy() {
    Unregister(preStart_);
    Unregister(postStartHandlers_);
}

void HeadsetBehaviourController::Register(Registration& slot, void (HeadsetBehaviourController::*mounted)(),
                                          void (HeadsetBehaviourController::*unmounted)()) {
    // The handlers hold the component weakly: a layer that outlives the scene finds nothing.
    Ref<HeadsetBehaviourController> self(this);
    slot.mounted = layer_->onMounted.Add([self, mounted] {
        if (self) (self.Get()->*mounted)();
    });
    slot.unmounted = layer_->onUnmounted.Add([self, unmounted] {
        if (self) (self.Get()->*unmounted)();
    });
}

void HeadsetBehaviourController::Unregister(Registration& slot) {
    // A layer that is no longer the current one may be gone already; its listeners are inert.
    if (layer_ && layer_ == &XR::VRLayer::Current()) {
        layer_->onMounted.Remove(slot.mounted);
        layer_->onUnmounted.Remove(slot.unmounted);
    }
    slot = {};
}

void HeadsetBehaviourController::onStartAppPressed() {
    if (postStart_) return;  // the post-start handlers are registered once
    postStart_ = true;
    Unregister(preStart_);
    if (!layer_) layer_ = &XR::VRLayer::Current();
    Register(postStartHandlers_, &HeadsetBehaviourController::PostStartMounted,
             &HeadsetBehaviourController::PostStartUnmounted);
    OnStartAppPressed.RaiseGuarded([](const std::exception& e) { StatusTextView::LogException(e); });
}

void HeadsetBehaviourController::PreStartMounted() {
    if (shouldCountdownPreStartApp) StopCountdown();
    OnFirstTimeHMDMounted.Raise();
}

void HeadsetBehaviourController::PreStartUnmounted() {
    if (shouldCountdownPreStartApp) StartCountdown();
    OnFirstTimeHMDUnmounted.Raise();
}

void HeadsetBehaviourController::onHMDMounted() {
    if (shouldCountdownPostStartApp) StopCountdown();
}

void HeadsetBehaviourController::onHMDUnmounted() {
    if (shouldCountdownPostStartApp) StartCountdown();
}

void HeadsetBehaviourController::StartCountdown() {
    StopCountdown();
    countdown_ = StartRoutine(Countdown());
}

void HeadsetBehaviourController::StopCountdown() {
    if (!countdown_.IsRunning()) return;
    if (shouldAutoToggleCountdownTextActiveState) ShowCountdownText(false);
    StopRoutine(countdown_);
}

Routine HeadsetBehaviourController::Countdown() {
    if (shouldAutoToggleCountdownTextActiveState) ShowCountdownText(true);
    remaining_ = CountdownTime;
    while (remaining_ > 0) {
        remaining_ -= static_cast<float>(Time().deltaTime);
        // Whole seconds, halves to even; never "-0" on the last step.
        if (UI::Text* text = CountdownTimerText.Get())
            text->text = std::to_string(static_cast<long>(std::nearbyint(std::max(remaining_, 0.0f))));
        co_await NextFrame();
    }
    OnCountdownZero.Raise();
    if (shouldAutoToggleCountdownTextActiveState) ShowCountdownText(false);
    if (shouldRestartOnCountdownZero) Restart();
}

void HeadsetBehaviourController::ShowCountdownText(bool shown) {
    if (UI::Text* text = CountdownTimerText.Get()) text->gameObject().SetActive(shown);
}

void HeadsetBehaviourController::Restart() {
    if (SceneLoader* loader = SceneLoader::instance()) {
        loader->RestartScene();
        return;
    }
    engine().LoadScene(engine().ActiveSceneName());
}

}  // namespace Lumo::Player
