/*
 * Runs a panel's show and hide cycle around a single fade routine. Activation and the delayed
 * deactivation set isPanelActive and start a fade only when none is running, because a running one
 * reads that flag each frame. When the fade ends, the flag selects the finished event, and the
 * hiding side ends in HidePanel.
 */
#include "gaze_ui/UIPanel.h"

#include <algorithm>

#include "gaze_ui/GazeUISettings.h"
#include "platform/core/Time.h"
#include "player/StatusTextView.h"

namespace Lumo::UI {

void UIPanel::Awake() {
    if (hideOnCreate)
        HidePanel();
    if (!canvasGroup)
        canvasGroup = Ref<CanvasGroup>(GetComponent<CanvasGroup>());
}

void UIPanel::SetChildrenActive(bool active) {
    // Iterates over its own copy of the list, so a change to the object's children during
    // SetActive cannot invalidate the loop.
    const std::vector<SceneObject*> children = gameObject().children();
    for (SceneObject* child : children) child->SetActive(active);
}

void UIPanel::HidePanel() {
    isPanelActive = false;
    if (CanvasGroup* group = canvasGroup.Get()) {
        group->alpha = 0;
        group->blocksRaycasts = false;
    }
    if (disableChildrenOnDeactivation)
        SetChildrenActive(false);
    fadeRoutine_.Stop();
    fadeRoutine_ = {};
    deactivationEvent.Raise();
}

void UIPanel::ActivatePanel() {
    isPanelActive = true;
    // Without this, a deactivation still waiting out its stay-alive time would fade the panel out
    // again.
    CancelInvoke(kDeactivatingPanel);
    if (!fadeRoutine_.IsRunning() && gameObject().activeInHierarchy()) {
        if (enableChildrenOnActivation)
            SetChildrenActive(true);
        fadeRoutine_ = StartRoutine(Fade(true));
    }
    activationEvent.Raise();
}

void UIPanel::DeactivatePanel() {
    // Leaves isPanelActive alone, so after a direct call the panel counts as active until the wait
    // is over.
    Invoke(kDeactivatingPanel, GazeUISettings::Current().panelStayAliveAfterGazeExit,
           [this] { DeactivatingPanel(); });
}

void UIPanel::DeactivatingPanel() {
    isPanelActive = false;
    if (CanvasGroup* group = canvasGroup.Get())
        group->blocksRaycasts = false;
    if (!fadeRoutine_.IsRunning() && gameObject().activeInHierarchy())
        fadeRoutine_ = StartRoutine(Fade(false));
}

void UIPanel::OnPointerEnter(PointerEventData&) {
    if (isPanelActive)
        CancelInvoke(kDeactivatingPanel);
    if (activateOnMouseEnter)
        ActivatePanel();
}

void UIPanel::OnPointerExit(PointerEventData&) {
    if (!deactivateOnMouseExit)
        return;
    // A running fade turns towards hidden at once; the hide itself waits for the stay-alive time.
    isPanelActive = false;
    DeactivatePanel();
}

Routine UIPanel::Fade(bool activation) {
    if (activation && DelayForFadeOutSecs && ActivationDelay > 0)
        co_await WaitForSeconds(ActivationDelay);
    if (canvasGroup) {
        float a = 0;
        // The first step runs before the test, since a fade usually starts at an alpha of 0 or 1,
        // which the condition would take for finished.
        do {
            CanvasGroup* group = canvasGroup.Get();
            if (group == nullptr)
                break;
            const GazeUISettings& settings = GazeUISettings::Current();
            const float elapsed = Time().deltaTime;
            // The unclamped value decides when to stop: from alpha 0.95 at speed 5 and 0.02 s, a
            // is 1.05, alpha is stored as 1 and the loop ends.
            a = isPanelActive ? group->alpha + settings.panelFadeInSpeed * elapsed
                              : group->alpha - settings.panelFadeOutSpeed * elapsed;
            group->alpha = std::clamp(a, 0.0f, 1.0f);
            co_await EndOfFrame();
        } while (0 < a && a < 1);
        if (CanvasGroup* group = canvasGroup.Get())
            group->blocksRaycasts = isPanelActive;
    }
    // A failing listener is reported on the status log; the panel still completes.
    const ListenerErrorHandler report = [](const std::exception& e) { StatusTextView::LogException(e); };
    // Goes by the current flag, not by the activation argument, as the fade may have turned
    // around.
    if (isPanelActive) {
        OnActivationFinished.RaiseGuarded(report);
    } else {
        OnDeactivationFinished.RaiseGuarded(report);
        HidePanel();
    }
    fadeRoutine_ = {};
}

}  // namespace Lumo::UI
