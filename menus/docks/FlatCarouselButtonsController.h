// FlatCarouselButtonsController: the carousel on a straight strip. The strip's origin stays in
// front of the head and faces the viewer; head turns slide the buttons sideways, and each
// whole step slid shifts the row by one button, as in the carousel.
#pragma once

#include "menus/docks/ExperienceButtonsController.h"
#include "platform/core/Math.h"

namespace Lumo::Player {

class FlatCarouselButtonsController : public ExperienceButtonsController {
public:
    Ref<SceneObject> carouselOrigin;
    Vector3 carouselOriginStartingLocPos;
    Vector3 buttonsStartingPosition;
    float step = 10;
    float stepSpeedMultiplier = 1;

    void Start() override { FirstTimeSetup(); }
    void Update() override;

    void FirstTimeSetup();
    void UpdateButtonPositions();

    float FirstButtonX() const { return firstButtonX_; }
    int NumberOfMoves() const { return numberOfMoves_; }

private:
    void ShiftCheck();

    Vector3 carouselOriginDeltaLocPos_;
    float headDeltaYAngle_ = 0;
    float headPreviousYAngle_ = 0;
    float firstButtonX_ = 0;
    int deltaSign_ = 0;
    int numberOfMoves_ = 0;
    float originLastUpdatedDelta_ = 0;
    float originUpdateDelta_ = 0;
};

}  // namespace Lumo::Player
