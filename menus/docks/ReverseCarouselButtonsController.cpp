/*
 * Turns an arc of buttons with the head and shifts the row order once the container's yaw is far
 * enough from lastButtonsUpdateAngle_. FirstTimeSetup sets that reference and places the buttons,
 * which must be collected by then. Update moves and turns the container, faces the buttons
 * outward, then tests for a shift.
 */
#include "menus/docks/ReverseCarouselButtonsController.h"

#include <cmath>
#include <fmt/format.h>

#include "menus/docks/RowAngles.h"
#include "platform/core/Log.h"

namespace Lumo::Player {

void ReverseCarouselButtonsController::FirstTimeSetup() {
    headPrevYRot_ = head ? RowAngles::Yaw(*head) : 0.0f;
    if (SceneObject* container = experienceButtonsParent.Get()) {
        container->transform.localPosition = carouselOriginLocPos;
        container->transform.localRotation = Quaternion::Identity();
        // Read after the rotation is reset, so the reference matches the container's starting yaw.
        lastButtonsUpdateAngle_ = RowAngles::Yaw(*container);
    }
    UpdateButtonPositions();
}

void ReverseCarouselButtonsController::UpdateButtonPositions() {
    // With a step of 10, five buttons get -20 to 20 degrees and four get -20 to 10.
    for (int i = 0; i < buttonsCount; ++i) {
        if (SceneObject* button = ButtonAt(i))
            button->transform.localPosition =
                RowAngles::Turn(buttonsStartingPosition, buttonsAngularStep * static_cast<float>(i - buttonsCount / 2));
    }
}

void ReverseCarouselButtonsController::Update() {
    const float headYaw = head ? RowAngles::Yaw(*head) : 0.0f;
    const float canvasYaw = dcController ? RowAngles::Yaw(dcController->gameObject()) : 0.0f;
    headDeltaYRot_ = RowAngles::WrapOnce(headYaw - headPrevYRot_);
    SceneObject* container = experienceButtonsParent.Get();
    if (container != nullptr) {
        // The position is computed afresh from carouselOriginLocPos, while the rotation builds on
        // its last value and so carries the head turns of earlier frames.
        container->transform.localPosition = RowAngles::Turn(carouselOriginLocPos, headYaw - canvasYaw);
        container->transform.localRotation =
            Quaternion::Euler(0, headDeltaYRot_ * rotSpeedCoefficient, 0) * container->transform.localRotation;
    }
    FaceButtonsAwayFromOrigin();
    // Without a positive step and coefficient there is no threshold to pass.
    if (container != nullptr && buttonsAngularStep > 0 && rotSpeedCoefficient > 0) {
        // The yaw wraps at 360 while the shift angle accumulates, so they are compared the short
        // way round.
        const float difference = RowAngles::Wrap180(RowAngles::Yaw(*container) - lastButtonsUpdateAngle_);
        // With step 10, coefficient 1 and reference 0, a yaw of 11 passes the threshold: the
        // reference becomes 10, the container is set to 10 and the row shifts one place. At most
        // one shift is made per call.
        if (std::fabs(difference) > buttonsAngularStep / rotSpeedCoefficient) {
            const int sign = RowAngles::Sign(difference);
            lastButtonsUpdateAngle_ += static_cast<float>(sign) * buttonsAngularStep;
            Log::Info(fmt::format("{} {}", RowAngles::Yaw(*container), lastButtonsUpdateAngle_));
            container->transform.localRotation = Quaternion::Euler(0, lastButtonsUpdateAngle_, 0);
            ShiftRowOrder(sign, 1);
            UpdateButtonPositions();
        }
    }
    // Saved last, since the delta above needs the previous call's yaw.
    headPrevYRot_ = headYaw;
}

}  // namespace Lumo::Player
