/*
 * Shows and hides a panel through one flag and one fade routine. Activation sets isPanelActive and
 * starts the routine if none is running; a delayed deactivation merely clears the flag, and the
 * routine, still looping, then lowers the opacity and finally calls HidePanel. HidePanel can also
 * be called directly to skip the fade.
 */
#include "gaze_ui/GazeUIPanel.h"

#include <algorithm>

#include "gaze_ui/GazeUISettings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void GazeUIPanel::Awake() {
    if (!canvasGroup)
        Lumo::Log::Error("GazeUIPanel on '" + gameObject().name() + "' has no canvasGroup");
    HidePanel();
}

void GazeUIPanel::SetChildrenActive(bool active) {
    // Copy: activating a child may run code that reparents objects.
    const std::vector<Lumo::SceneObject*> children = gameObject().children();
    for (Lumo::SceneObject* child : children) child->SetActive(active);
}

void GazeUIPanel::HidePanel() {
    isPanelActive = false;
    if (Lumo::UI::CanvasGroup* group = canvasGroup.Get()) {
        group->alpha = 0;
        group->blocksRaycasts = false;
    }
    SetChildrenActive(false);
    fadeRoutine_.Stop();
    fadeRoutine_ = {};
    // Raised on each call, even if the panel was already hidden, so listeners also hear it from
    // Awake and OnDisable.
    deactivationEvent.Raise();
}

void GazeUIPanel::ActivatePanel() {
    isPanelActive = true;
    if (Lumo::UI::CanvasGroup* group = canvasGroup.Get())
        group->blocksRaycasts = true;
    SetChildrenActive(true);
    CancelInvoke(kDeactivatingPanel);
    // One routine serves both directions, so an activation during fade-out just turns it round
    // from the current opacity. Without a group or in an inactive hierarchy no fade starts, yet
    // the children are switched and the event is raised.
    if (!fadeRoutine_.IsRunning() && canvasGroup && gameObject().activeInHierarchy()) {
        fadeRoutine_ = StartRoutine(Fade());
    }
    activationEvent.Raise();
}

void GazeUIPanel::DeactivatePanel() {
    Invoke(kDeactivatingPanel, GazeUISettings::Current().panelStayAliveAfterGazeExit,
           [this] { DeactivatingPanel(); });
}

void GazeUIPanel::DeactivatingPanel() {
    // The children stay active so that they remain visible while fading.
    isPanelActive = false;
    if (Lumo::UI::CanvasGroup* group = canvasGroup.Get())
        group->blocksRaycasts = false;
}

void GazeUIPanel::OnPointerEnter(Lumo::UI::PointerEventData&) {
    // Re-entering an active panel cancels its pending deactivation.
    if (activateOnMouseEnter || isPanelActive)
        ActivatePanel();
}

void GazeUIPanel::OnPointerExit(Lumo::UI::PointerEventData&) {
    if (deactivateOnMouseExit)
        DeactivatePanel();
}

Lumo::Routine GazeUIPanel::Fade() {
    while (true) {
        Lumo::UI::CanvasGroup* group = canvasGroup.Get();
        if (group == nullptr)
            break;
        const GazeUISettings& settings = GazeUISettings::Current();
        const float elapsed = Lumo::Time().deltaTime;
        float alpha = group->alpha;
        if (!isPanelActive) {
            // At speed 1 a 0.25 s frame takes 0.25, so a full panel needs four such frames.
            alpha -= settings.panelFadeOutSpeed * elapsed;
        } else if (alpha < 1) {
            alpha += settings.panelFadeInSpeed * elapsed;
        }
        group->alpha = std::clamp(alpha, 0.0f, 1.0f);
        co_await Lumo::EndOfFrame();
        // Fetched again because the group may have gone during the wait.
        group = canvasGroup.Get();
        if (group == nullptr || group->alpha <= 0)
            break;
    }
    // Cleared first so that HidePanel's Stop does not act on the routine that is calling it.
    fadeRoutine_ = {};
    HidePanel();
}
