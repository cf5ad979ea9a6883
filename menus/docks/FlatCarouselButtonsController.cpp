/*
 * Slides a straight strip of buttons sideways as the head turns and carries buttons from one end
 * to the other. FirstTimeSetup needs the buttons already collected. Update adds each frame's head
 * turn to the container's x offset, and ShiftCheck compares that offset with the last one it acted
 * on, leaving any part of a step for later frames.
 */
#include "menus/docks/FlatCarouselButtonsController.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "menus/docks/RowAngles.h"
#include "platform/core/Log.h"

namespace Lumo::Player {

void FlatCarouselButtonsController::FirstTimeSetup() {
    const float headYaw = head ? RowAngles::Yaw(*head) : 0.0f;
    headPreviousYAngle_ = headYaw;
    // The shift reference is a strip offset, which starts at zero whatever the head's yaw; the
    // yaw there would count a shift for every step of it at the first frame.
    carouselOriginDeltaLocPos_ = {};
    originLastUpdatedDelta_ = carouselOriginDeltaLocPos_.x;
    if (SceneObject* origin = carouselOrigin.Get()) {
        origin->transform.localRotation = Quaternion::Identity();
        origin->transform.localPosition = carouselOriginStartingLocPos;
    }
    // The integer half puts button buttonsCount / 2 at x 0: with a step of 10, five buttons span
    // -20 to 20 and four span -20 to 10.
    firstButtonX_ = -step * static_cast<float>(buttonsCount / 2);
    UpdateButtonPositions();
}

void FlatCarouselButtonsController::UpdateButtonPositions() {
    for (int i = 0; i < buttonsCount; ++i) {
        if (SceneObject* button = ButtonAt(i)) {
            const float x = firstButtonX_ + step * static_cast<float>(i);
            button->transform.localPosition = buttonsStartingPosition + Vector3{x, 0, 0};
        }
    }
}

void FlatCarouselButtonsController::Update() {
    const float headYaw = head ? RowAngles::Yaw(*head) : 0.0f;
    const float canvasYaw = dcController ? RowAngles::Yaw(dcController->gameObject()) : 0.0f;
    headDeltaYAngle_ = RowAngles::WrapOnce(headYaw - headPreviousYAngle_);
    carouselOriginDeltaLocPos_.x += headDeltaYAngle_ * stepSpeedMultiplier;
    if (SceneObject* origin = carouselOrigin.Get()) {
        origin->transform.localPosition = RowAngles::Turn(carouselOriginStartingLocPos, headYaw - canvasYaw);
        // The direction is the negated world position, so the strip looks at the world origin; it
        // is read after the new local position is set.
        RowAngles::SetWorldRotation(*origin, RowAngles::LookRotation(origin->transform.Position() * -1.0f));
    }
    if (SceneObject* container = experienceButtonsParent.Get())
        container->transform.localPosition = carouselOriginDeltaLocPos_;
    ShiftCheck();
    headPreviousYAngle_ = headYaw;
}

void FlatCarouselButtonsController::ShiftCheck() {
    originUpdateDelta_ = carouselOriginDeltaLocPos_.x - originLastUpdatedDelta_;
    Log::Info(fmt::format("{}", originUpdateDelta_));
    // A step of zero would count moves without end.
    if (!(step > 0) || !std::isfinite(originUpdateDelta_)) {
        numberOfMoves_ = 0;
        return;
    }
    deltaSign_ = RowAngles::Sign(originUpdateDelta_);
    // The cap keeps the cast within int's range when the offset is huge or the step tiny.
    numberOfMoves_ = static_cast<int>(std::min(std::fabs(originUpdateDelta_) / step, 1e9f));
    if (numberOfMoves_ <= 0)
        return;
    // A delta of 23 with step 10 makes 2 moves and a change of 20; the other 3 stay in the next
    // delta. With five buttons firstButtonX_ goes from -20 to 0, so the three that stay in order
    // keep x 0, 10 and 20, and the two sent to the end get 30 and 40.
    const float change = static_cast<float>(deltaSign_) * step * static_cast<float>(numberOfMoves_);
    firstButtonX_ += change;
    originLastUpdatedDelta_ += change;
    ShiftRowOrder(deltaSign_, numberOfMoves_);
    UpdateButtonPositions();
}

}  // namespace Lumo::Player
