/*
 * Runs two styles of info pin whose image is loaded when first needed. A request made before the
 * image is there is kept in m_pinIsTriggered, and OnImageLoaded replays it through the method that
 * made it. InfoController opens as soon as the gaze enters; InfoControllerWithAnimatorStates waits
 * for the trigger and expresses its state as an animator integer. HideInfo withdraws the request
 * in both.
 */
#include "player/pins/InfoController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "player/pins/InfoPinsDataController.h"
#include "player/pins/PinDestination.h"

namespace Lumo::Player {

namespace {
// Hides the whole parent, not just the empty label. It does not show the parent again when a later
// text is not blank.
void HideParentWhenBlank(Component* label, const std::string& text) {
    if (label && text.empty()) {
        if (SceneObject* parent = label->gameObject().parent())
            parent->SetActive(false);
    }
}
}  // namespace

void InfoController::SetupGazable(const GazableModel& newModel) {
    GazableBase::SetupGazable(newModel);
    const std::string title = Trimmed(model.customText);
    if (UI::Text* label = labelUIText.Get())
        label->text = title;
    HideParentWhenBlank(labelUIText.Get(), title);
    InfoPinsDataController::AddImageInfoController(this);
}

void InfoController::UpdateGazable() {
    GazableBase::UpdateGazable();
    if (shouldUpdateMetaPosition) {
        // Cleared before the call, so a request raised during the update is kept for the next
        // frame.
        shouldUpdateMetaPosition = false;
        UpdateMetaPosition();
    }
}

// Until the image is loaded the base call is held back, so the pin does not turn Active and its
// dwell time does not begin. OnImageLoaded calls this again, and the dwell then counts from that
// moment.
void InfoController::OnStartGaze() {
    m_pinIsTriggered = true;
    if (m_imageIsLoaded) {
        GazableBase::OnStartGaze();
        MoveToLastSibling(gameObject());
    } else if (!m_imageLoadHasBeenTriggered) {
        StartLoadingImage();
    }
}

void InfoController::HideInfo() {
    // Without this, an image that arrives after the info was hidden would open it.
    m_pinIsTriggered = false;
    GazableBase::OnEndGaze();
}

// Sets the scale outright, so repeated calls give the same result.
void InfoController::ApplyScale() {
    if (infoImage)
        infoImage->transform().localScale = {model.scale, model.scale, model.scale};
}

SceneObject* InfoController::FacingObject() const { return infoImage ? &infoImage->gameObject() : nullptr; }

void InfoController::OnImageLoaded() {
    UpdateMetaPosition();
    if (m_pinIsTriggered)
        OnStartGaze();
}

void InfoControllerWithAnimatorStates::SetStateId(int value) {
    // The animator is written to on a change alone, although UpdateGazable calls this every frame.
    if (value == _StateId)
        return;
    _StateId = value;
    if (UI::Animator* a = animator.Get())
        a->SetInteger("State", value);
}

void InfoControllerWithAnimatorStates::SetupGazable(const GazableModel& newModel) {
    GazableBase::SetupGazable(newModel);
    const std::string title = Trimmed(model.customText);
    if (UI::RichText* label = labelRichText.Get())
        label->text = title;
    HideParentWhenBlank(labelRichText.Get(), title);
}

// Replaces the base update rather than extending it: the state goes to the animator (0 passive, 1
// visited, 2 active, 3 acting) with no colour blend, so the dwell check has to be repeated here.
void InfoControllerWithAnimatorStates::UpdateGazable() {
    switch (state) {
        case GazableState::DidStartAction:
            SetStateId(3);
            break;
        case GazableState::Active:
            SetStateId(2);
            if (!gazableGotActivated && DwellTimePassed())
                GazableBase::ActivateGazable();
            break;
        case GazableState::Passive:
            SetStateId(thisSetWasAlreadyVisited ? 1 : 0);
            break;
    }
    if (!m_metaPositionIsCurrent) {
        m_metaPositionIsCurrent = true;
        UpdateMetaPosition();
    }
}

void InfoControllerWithAnimatorStates::OnStartGaze() {
    GazableBase::OnStartGaze();
    // A gaze alone may start the load but does not ask for the info to open; clearing the request
    // keeps OnImageLoaded from triggering the pin.
    m_pinIsTriggered = false;
    if (m_imageIsLoaded)
        MoveToLastSibling(gameObject());
    else if (!m_imageLoadHasBeenTriggered)
        StartLoadingImage();
}

void InfoControllerWithAnimatorStates::OnEndGaze() { GazableBase::OnEndGaze(); }

void InfoControllerWithAnimatorStates::OnTriggerGaze() {
    m_pinIsTriggered = true;
    // Set even while the image is still loading, so the animator shows the acting state at once,
    // and the base OnEndGaze leaves it alone when the gaze moves off.
    state = GazableState::DidStartAction;
    if (m_imageIsLoaded) {
        MoveToLastSibling(gameObject());
        GazableBase::OnTriggerGaze();
        if (UI::Animator* a = animator.Get())
            a->SetBool("isTriggered", true);
    } else if (!m_imageLoadHasBeenTriggered) {
        StartLoadingImage();
    }
}

void InfoControllerWithAnimatorStates::HideInfo() {
    m_pinIsTriggered = false;
    if (UI::Animator* a = animator.Get())
        a->SetBool("isTriggered", false);
    // Has to be reset explicitly, because GazableBase::OnEndGaze does not leave DidStartAction.
    state = GazableState::Passive;
    GazableBase::OnEndGaze();
}

void InfoControllerWithAnimatorStates::ApplyScale() {
    UI::RectTransform* rect = infoImage ? UI::RectOf(&infoImage->gameObject()) : nullptr;
    if (!rect)
        return;
    // Both sides come from one reading of the size. Each call multiplies the present size: a width
    // of 200 at scale 1.5 becomes 300, and a second call would make it 450.
    const Vector2 size = rect->size();
    rect->SetSizeWithCurrentAnchors(UI::RectTransform::Axis::Horizontal, size.x * model.scale);
    rect->SetSizeWithCurrentAnchors(UI::RectTransform::Axis::Vertical, size.y * model.scale);
}

SceneObject* InfoControllerWithAnimatorStates::FacingObject() const {
    return infoImage ? infoImage->gameObject().parent() : nullptr;
}

void InfoControllerWithAnimatorStates::OnImageLoaded() {
    // Leaves the position update to the next UpdateGazable, whereas InfoController does it right
    // away.
    m_metaPositionIsCurrent = false;
    if (m_pinIsTriggered)
        OnTriggerGaze();
}

}  // namespace Lumo::Player
