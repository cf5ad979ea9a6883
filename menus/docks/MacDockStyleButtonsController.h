// MacDockStyleButtonsController: a row laid out like a magnifying dock on an arc around the
// viewer. The buttons near the head's direction grow (ButtonWeightsUtil) and push their
// neighbours apart; every frame each button is put on the arc by its accumulated weight and
// turned to face the viewer. When an experience was loaded the arc turns so that its button
// sits in front, and the menu button shows its picture.
//
// This dock reads the buttons already in its container; DynamicMacDockStyleButtonsController
// makes them from the playlist configuration.
#pragma once

#include "menus/docks/ButtonWeightsUtil.h"
#include "menus/docks/ExperienceButtonsController.h"
#include "platform/core/Math.h"

namespace Lumo::Player {

class MacDockStyleButtonsController : public ExperienceButtonsController {
public:
    // Made on this object when the scene gives none.
    Ref<ButtonWeightsUtil> buttonWeightsUtil;
    // Where a button stands before it is turned onto the arc.
    Vector3 buttonsStartingPosition;
    float buttonsAngularStep = 10;  // degrees between neighbouring buttons
    float weightsRange = 20;        // degrees
    float maxWeightAddition = 0.1f;
    float addZoomScale = 1;
    float minZoomScale = 1;

    void UpdateExperienceButtons() override;
    void UpdateView() override;

    float ButRotAngle() const { return butRotAngle_; }
    float CamDCLocalYRot() const { return camDCLocalYRot_; }
    float ExperienceButtonsParentYRot() const { return experienceButtonsParentYRot_; }

protected:
    void Create() override;
    // Step 4 of the creation: the weights for the buttons read.
    void InitializeWeights();
    // The picture of a button that the dock scales.
    virtual UI::Image* Picture(LoadExperienceButton& button) const { return button.icon.Get(); }
    // Shows the loaded button's picture on the menu button.
    virtual void ShowLoadedPicture(LoadExperienceButton& loaded);

private:
    float butRotAngle_ = 0;
    float camDCLocalYRot_ = 0;
    float experienceButtonsParentYRot_ = 0;
};

}  // namespace Lumo::Player
