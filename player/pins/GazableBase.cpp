/*
 * Carries the shared life of a gaze pin: placement, gaze state, colour and the single activation.
 * Gaze events set the state and the start time, and UpdateGazable, run each frame, blends the
 * colour and activates the pin when the dwell time has passed. The trigger and the dwell both go
 * through the virtual ActivateGazable, guarded by gazableGotActivated. Pins that act after a delay
 * use StartAction, which runs the Act routine.
 */
#include "player/pins/GazableBase.h"

#include <algorithm>
#include <utility>

#include "gaze_ui/GazeUISettings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Collider.h"
#include "platform/ui/Image.h"
#include "player/SFX.h"

namespace Lumo {

namespace {
constexpr const char* kGazedAt = "isGazedAt";
constexpr double kActionDelay = 0.1;

float Unit(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// At a factor of 0.5 a channel going from 0.2 to 1 becomes 0.6. UpdateGazable starts from the
// colour already shown, so the change slows as it nears the target: speed 5 and a 0.02 s frame
// cover a tenth of what remains.
Color GazableBase::ApproachColor(const Color& current, const Color& target, float factor) {
    const float t = Unit(factor);
    auto blend = [t](float a, float b) { return Unit(a + (b - a) * t); };
    return {blend(current.r, target.r), blend(current.g, target.g), blend(current.b, target.b),
            blend(current.a, target.a)};
}

void GazableBase::SetupGazable(const GazableModel& newModel) {
    model = newModel;
    state = GazableState::Passive;
    transform().localPosition = PinLocalPosition(model, placement);
    FaceViewer(gameObject());
}

Color GazableBase::StateColor() const {
    switch (state) {
        case GazableState::Active:
            return activeColor;
        case GazableState::DidStartAction:
            return didStartActionColor;
        case GazableState::Passive:
            break;
    }
    // The visited colour replaces the passive one alone; an active or acting pin looks the same
    // whether visited or not.
    return thisSetWasAlreadyVisited ? visitedColor : passiveColor;
}

// Uses the same level clock that OnStartGaze records, and the comparison is strict, so exactly the
// dwell time is not yet enough.
bool GazableBase::DwellTimePassed() const {
    const GazeUISettings* settings = GazeUISettings::instance();
    return settings && engine().time().timeSinceLevelLoad() - gazeStartTime > settings->gazeProgressTime;
}

void GazableBase::UpdateGazable() {
    if (UI::Image* image = uiRenderer.Get())
        image->color = ApproachColor(image->color, StateColor(), transitionSpeed * engine().time().deltaTime);
    if (state == GazableState::Active && !gazableGotActivated && DwellTimePassed())
        ActivateGazable();
}

void GazableBase::OnStartGaze() {
    gazeStartTime = engine().time().timeSinceLevelLoad();
    state = GazableState::Active;
    if (UI::Animator* a = animator.Get())
        a->SetBool(kGazedAt, true);
}

void GazableBase::OnEndGaze() {
    // A gaze that leaves while the pin is acting must not reset it; Act returns the state to
    // Passive itself.
    if (state != GazableState::DidStartAction)
        state = GazableState::Passive;
    if (UI::Animator* a = animator.Get())
        a->SetBool(kGazedAt, false);
}

void GazableBase::OnTriggerGaze() {
    if (!gazableGotActivated)
        ActivateGazable();
}

// The dwell check and OnTriggerGaze both test this flag, so setting it is what prevents a second
// activation.
void GazableBase::ActivateGazable() { gazableGotActivated = true; }

void GazableBase::DisableGazeHits() {
    if (auto* collider = gameObject().GetComponent<UI::Collider>()) {
        collider->SetEnabled(false);
    } else if (UI::Image* image = uiRenderer.Get()) {
        image->raycastTarget = false;
    }
}

void GazableBase::StartAction(std::function<void()> action) { StartRoutine(Act(std::move(action))); }

// The action is held by value in the coroutine's frame because it has to survive the wait. State
// and hits change before the wait, so the pin shows that it acts and takes no new gaze meanwhile;
// hits are not turned on again here.
Routine GazableBase::Act(std::function<void()> action) {
    if (SFX* sfx = SFX::instance())
        sfx->PlayTransitionAudio();
    state = GazableState::DidStartAction;
    DisableGazeHits();
    co_await WaitForSeconds(kActionDelay);
    action();
    state = GazableState::Passive;
}

void GazableBase::PlayGazeSound() const {
    if (SFX* sfx = SFX::instance())
        sfx->PlayPinGazeAudio();
}

void GazableBase::PlayGazeOutSound() const {
    if (SFX* sfx = SFX::instance())
        sfx->PlayGazeOutAudio();
}

}  // namespace Lumo
