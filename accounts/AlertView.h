// AlertView: the modal alert panel that tells of a failed sign-in: a title and a message over a
// full-screen input blocker, faded in and out by a canvas group.
//
// Put it on the panel's own object. When created it registers itself as the instance (the
// latest wins), stretches the blocker over the screen and hides at once. Show activates the
// panel and the blocker and raises the opacity by fadeInSpeed per second until it is 1; Hide
// lets input through at once, lowers the opacity by fadeOutSpeed per second to 0, then raises
// onAlertClosed and deactivates the panel. Either is immediate when asked to be. A Show during
// a fade-out takes the panel back up from where it is.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class AlertView : public Lumo::Component, public Lumo::Singleton<AlertView, Lumo::SingletonPolicy::LatestWins> {
public:
    Lumo::Ref<Lumo::UI::CanvasGroup> canvasGroup;
    Lumo::Ref<Lumo::UI::Image> raycastBlocker;
    Lumo::Ref<Lumo::UI::Text> title;
    Lumo::Ref<Lumo::UI::Text> message;
    float fadeInSpeed = 10;
    float fadeOutSpeed = 10;
    Lumo::Event<> onAlertClosed;

    static AlertView* instance() { return Singleton::instance(); }
    // Shows the instance's panel with the two texts; without an instance it logs a warning.
    static void Show(const std::string& titleText, const std::string& messageText, bool instantly = false);

    void Awake() override;
    void Update() override;

    void ShowPanel(const std::string& titleText, const std::string& messageText, bool instantly);
    void Hide(bool instantly = false);
    bool IsShown() const { return fade_ != Fade::Out && gameObject().activeSelf(); }

private:
    enum class Fade { None, In, Out };

    void SetAlpha(float alpha);
    void FinishHiding();

    Fade fade_ = Fade::None;
    // The panel's opacity; the canvas group shows it.
    float alpha_ = 0;
};
