/*
 * Places the buttons along an arc, starting at firstButtonAngle_ and advancing by angularStep.
 * Each Update moves and turns the carousel origin with the head, then checks whether the row has
 * to shift, and stores the head's yaw last for the next frame's difference. FirstTimeSetup sets
 * the reference yaws for these comparisons, so it has to run before the first Update.
 */
#include "menus/docks/CarouselButtonsController.h"

#include <cmath>
#include <fmt/format.h>

#include "menus/docks/RowAngles.h"
#include "platform/core/Log.h"

namespace Lumo::Player {

void CarouselButtonsController::FirstTimeSetup() {
    const float headYaw = head ? RowAngles::Yaw(*head) : 0.0f;
    headPreviousYAngle_ = headYaw;
    originLastUpdateYAngle_ = headYaw;
    if (SceneObject* origin = carouselOrigin.Get()) {
        origin->transform.localRotation = Quaternion::Identity();
        origin->transform.localPosition = carouselOriginLocPos;
    }
    // With 5 buttons and a step of 10 the first one sits at -20, which puts the middle one at 0.
    firstButtonAngle_ = -angularStep * static_cast<float>(buttonsCount / 2);
    UpdateButtonPositions();
}

void CarouselButtonsController::UpdateButtonPositions() {
    Log::Info(fmt::format("{} {}", firstButtonAngle_, angularStep));
    for (int i = 0; i < buttonsCount; ++i) {
        if (SceneObject* button = ButtonAt(i))
            button->transform.localPosition =
                RowAngles::Turn(buttonsStartingPosition, firstButtonAngle_ + angularStep * static_cast<float>(i));
    }
}

void CarouselButtonsController::Update() {
    const float headYaw = head ? RowAngles::Yaw(*head) : 0.0f;
    const float canvasYaw = dcController ? RowAngles::Yaw(dcController->gameObject()) : 0.0f;
    // Yaws lie in 0 … 360, so one wrap gives the turn of this frame: 350 to 10 is +20.
    headDeltaYAngle_ = RowAngles::WrapOnce(headYaw - headPreviousYAngle_);
    if (SceneObject* origin = carouselOrigin.Get()) {
        origin->transform.localPosition = RowAngles::Turn(carouselOriginLocPos, headYaw - canvasYaw);
        origin->transform.localRotation =
            Quaternion::Euler(0, headDeltaYAngle_ * rotSpeedMultiplier, 0) * origin->transform.localRotation;
    }
    FaceButtonsAwayFromOrigin();
    ShiftCheck(headYaw);
    headPreviousYAngle_ = headYaw;
}

void CarouselButtonsController::ShiftCheck(float headYaw) {
    const float originYaw = carouselOrigin ? RowAngles::Yaw(*carouselOrigin) : 0.0f;
    originDeltaYAngleSinceLastUpdate_ = RowAngles::Wrap180(headYaw - originYaw - originLastUpdateYAngle_);
    // A step of zero would count moves without end.
    if (!(angularStep > 0)) {
        numberOfMoves_ = 0;
        return;
    }
    deltaSign_ = RowAngles::Sign(originDeltaYAngleSinceLastUpdate_);
    // The cast drops the part below a whole step: 25 degrees at a step of 10 gives 2 moves.
    numberOfMoves_ = static_cast<int>(std::fabs(originDeltaYAngleSinceLastUpdate_) / angularStep);
    if (numberOfMoves_ <= 0)
        return;
    const float change = static_cast<float>(deltaSign_) * angularStep * static_cast<float>(numberOfMoves_);
    firstButtonAngle_ += change;
    // The reference advances by whole steps only, so of those 25 degrees the remaining 5 still
    // count towards the next shift.
    originLastUpdateYAngle_ += change;
    // The order changes before the buttons are placed, because UpdateButtonPositions derives each
    // angle from the row index.
    ShiftRowOrder(deltaSign_, numberOfMoves_);
    UpdateButtonPositions();
}

}  // namespace Lumo::Player
