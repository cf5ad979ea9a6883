/*
 * Drives the alert panel's opacity as a small state machine: ShowPanel and Hide choose a direction
 * in fade_, and Update moves alpha_ that way by one step per call. Immediate and faded hiding both
 * end in FinishHiding, so listeners hear of either. SetAlpha keeps alpha_ and the canvas group in
 * step.
 */
#include "accounts/AlertView.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

using namespace Lumo;

void AlertView::Show(const std::string& titleText, const std::string& messageText, bool instantly) {
    AlertView* alert = instance();
    if (alert == nullptr) {
        Log::Warning("No alert panel to show: " + titleText);
        return;
    }
    alert->ShowPanel(titleText, messageText, instantly);
}

void AlertView::Awake() {
    (void)ClaimInstance();
    if (UI::Image* blocker = raycastBlocker.Get()) {
        if (UI::RectTransform* rect = UI::RectOf(&blocker->gameObject())) {
            rect->anchorMin = {0, 0};
            rect->anchorMax = {1, 1};
            rect->anchoredPosition = {0, 0};
            rect->sizeDelta = {0, 0};
        }
    }
    // Hiding here goes through FinishHiding, so onAlertClosed is raised once although nothing was
    // shown.
    Hide(true);
}

void AlertView::ShowPanel(const std::string& titleText, const std::string& messageText, bool instantly) {
    gameObject().SetActive(true);
    if (UI::Text* text = title.Get())
        text->text = titleText;
    if (UI::Text* text = message.Get())
        text->text = messageText;
    if (UI::Image* blocker = raycastBlocker.Get())
        blocker->gameObject().SetActive(true);
    if (instantly) {
        SetAlpha(1);
        // Stops a fade-out still in progress, which would otherwise lower the opacity again at the
        // next Update.
        fade_ = Fade::None;
    } else {
        fade_ = Fade::In;
    }
}

void AlertView::Hide(bool instantly) {
    if (UI::Image* blocker = raycastBlocker.Get())
        blocker->gameObject().SetActive(false);
    if (instantly) {
        SetAlpha(0);
        FinishHiding();
    } else {
        fade_ = Fade::Out;
    }
}

void AlertView::Update() {
    const float step = Time().deltaTime;
    if (fade_ == Fade::In) {
        // The cap makes the fade end on exactly 1. At the default speed of 10, a step of 0.02 s
        // adds 0.2, so a full fade takes about five updates.
        SetAlpha(std::min(1.0f, alpha_ + fadeInSpeed * step));
        if (alpha_ >= 1)
            fade_ = Fade::None;
    } else if (fade_ == Fade::Out) {
        SetAlpha(std::max(0.0f, alpha_ - fadeOutSpeed * step));
        if (alpha_ <= 0)
            FinishHiding();
    }
}

void AlertView::FinishHiding() {
    fade_ = Fade::None;
    onAlertClosed.Raise();
    gameObject().SetActive(false);
}

void AlertView::SetAlpha(float alpha) {
    alpha_ = alpha;
    if (UI::CanvasGroup* group = canvasGroup.Get())
        group->alpha = alpha;
}
