/*
 * Runs a pin that leads to another set: setup finds the destination and fills the labels, gaze
 * scales a minified pin and plays sounds, and activation raises the played counter and queues the
 * load of the set. That counter feeds back into setup, where it helps decide whether new pins
 * start small. The mesh variant adds its own material and does its own colour and dwell handling
 * on each update.
 */
#include "player/pins/PinController.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Material.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "player/MultiMediaController.h"

namespace Lumo {

namespace {
// Pins minify once this many sets have been reached through pins.
constexpr int kSetsBeforeMinifying = 3;
constexpr const char* kColor = "_Color";

Vector3 Blend(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
}  // namespace

bool PinController::SetupDestination(BlankLabel blank) {
    transitionToVideoID = model.transitionToID;
    auto destination = SetupDestinationLabels(*this, transitionToVideoID,
                                              {labelUIText, labelRichText, customUIText, nullptr}, blank,
                                              shouldUseVideoAltName);
    if (!destination)
        return false;
    if (destination->gotVisited)
        thisSetWasAlreadyVisited = true;
    return true;
}

void PinController::SetupGazable(const GazableModel& newModel) {
    GazableBase::SetupGazable(newModel);
    if (!SetupDestination(BlankLabel::HideParent))
        return;
    MultiMediaController* media = MultiMediaController::instance();
    // The isMinified check matters when a pin is set up twice: a second pass would store the small
    // scale as the original, and the pin could not grow back.
    if (shouldMinify && media && media->PlayedVideosCounter() >= kSetsBeforeMinifying && !isMinified) {
        originalScaleFactor_ = transform().localScale;
        transform().localScale = {MinificationScaleFactor, MinificationScaleFactor, MinificationScaleFactor};
        isMinified = true;
    }
}

void PinController::OnStartGaze() {
    GazableBase::OnStartGaze();
    if (isMinified)
        ScalePin(true);
    PlayGazeSound();
}

void PinController::OnEndGaze() {
    GazableBase::OnEndGaze();
    if (isMinified)
        ScalePin(false);
    PlayGazeOutSound();
}

void PinController::ScalePin(bool shouldScaleUp) {
    const float m = MinificationScaleFactor;
    // Growing starts from the present scale, so a shrink cut short continues smoothly; shrinking
    // starts from the full size. The earlier routine is stopped first, or both would write the
    // scale.
    const Vector3 from = shouldScaleUp ? transform().localScale : originalScaleFactor_;
    const Vector3 to = shouldScaleUp ? originalScaleFactor_ : Vector3{m, m, m};
    scaling_.Stop();
    scaling_ = StartRoutine(ScaleAnimation(from, to));
}

Routine PinController::ScaleAnimation(Vector3 from, Vector3 to) {
    // From 0.4 to 1 with a span of 0.1 and frames of 0.04, the scale runs 0.4, 0.64, 0.88; the
    // next elapsed, 0.12, ends the loop and the last assignment sets exactly 1.
    const float span = ScaleAnimationTimeSpan;
    double elapsed = 0;
    // A span of zero (or less) has no steps in between: the pin jumps to the end value.
    while (span > 0 && elapsed <= span) {
        transform().localScale = Blend(from, to, static_cast<float>(elapsed / span));
        co_await EndOfFrame();
        elapsed += engine().time().deltaTime;
    }
    transform().localScale = to;
}

void PinController::ActivateGazable() {
    GazableBase::ActivateGazable();
    if (MultiMediaController* media = MultiMediaController::instance())
        media->SetPlayedVideosCounter(media->PlayedVideosCounter() + 1);
    // Copied by value, so the delayed action does not read this pin, which may be gone by then.
    const std::int32_t target = transitionToVideoID;
    StartAction([target] {
        if (MultiMediaController* media = MultiMediaController::instance())
            media->LoadSet(target, true);
    });
}

void PinMeshController::Start() {
    // A copy: the template's renderers share one material, and this pin's colour is its own.
    if (UI::Renderer* renderer = meshRenderer.Get(); renderer && renderer->sharedMaterial) {
        mMaterial = std::make_shared<UI::Material>(*renderer->sharedMaterial);
        renderer->sharedMaterial = mMaterial;
    }
}

void PinMeshController::SetupGazable(const GazableModel& newModel) {
    PinController::SetupGazable(newModel);
    // The base setup can destroy a pin without a destination, and such a pin gets no label.
    if (gameObject().IsMarkedForDestruction())
        return;
    if (auto destination = FindPinDestination(transitionToVideoID); destination && labelText)
        labelText->text = destination->videoName;
}

void PinMeshController::UpdateGazable() {
    if (mMaterial) {
        const Color now = mMaterial->GetColor(kColor);
        mMaterial->SetColor(kColor, ApproachColor(now, StateColor(), transitionSpeed * engine().time().deltaTime));
    }
    if (state == GazableState::Active && !gazableGotActivated && DwellTimePassed())
        ActivateGazable();
}

}  // namespace Lumo
