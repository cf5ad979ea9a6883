// ReverseCarouselButtonsController: a carousel whose button container itself turns with the
// head. Each time the container has turned one angular step (scaled by the speed coefficient)
// past the last shift, it snaps to that step, the row shifts by one button and the buttons are
// placed again.
#pragma once

#include "menus/docks/ExperienceButtonsController.h"
#include "platform/core/Math.h"

namespace Lumo::Player {

class ReverseCarouselButtonsController : public ExperienceButtonsController {
public:
    Vector3 carouselOriginLocPos;
    Vector3 buttonsStartingPosition;
    float buttonsAngularStep = 10;
    float rotSpeedCoefficient = 1;

    void Update() override;

    // The scene calls it once the row is in place.
    void FirstTimeSetup();
    void UpdateButtonPositions();

    float LastButtonsUpdateAngle() const { return lastButtonsUpdateAngle_; }

private:
    float headPrevYRot_ = 0;
    float headDeltaYRot_ = 0;
    float lastButtonsUpdateAngle_ = 0;
};

}  // namespace Lumo::Player
