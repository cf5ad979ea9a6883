// CarouselButtonsController: a row on an arc that turns as the head turns. The carousel's
// origin follows the head about the viewer; whenever the head has turned a whole angular step
// past the origin, the row shifts by one button (the first goes to the end, or the last comes
// to the front) and the buttons are placed again, so the row never runs out.
#pragma once

#include "menus/docks/ExperienceButtonsController.h"
#include "platform/core/Math.h"

namespace Lumo::Player {

class CarouselButtonsController : public ExperienceButtonsController {
public:
    Ref<SceneObject> carouselOrigin;
    Vector3 carouselOriginLocPos;
    Vector3 buttonsStartingPosition;
    float angularStep = 10;
    float rotSpeedMultiplier = 1;

    void Start() override { FirstTimeSetup(); }
    void Update() override;

    void FirstTimeSetup();
    void UpdateButtonPositions();

    float FirstButtonAngle() const { return firstButtonAngle_; }
    int NumberOfMoves() const { return numberOfMoves_; }

private:
    void ShiftCheck(float headYaw);

    float headDeltaYAngle_ = 0;
    float headPreviousYAngle_ = 0;
    float originLastUpdateYAngle_ = 0;
    float originDeltaYAngleSinceLastUpdate_ = 0;
    float firstButtonAngle_ = 0;
    int deltaSign_ = 0;
    int numberOfMoves_ = 0;
};

}  // namespace Lumo::Player
