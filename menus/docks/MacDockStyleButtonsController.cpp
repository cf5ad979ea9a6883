/*
 * Lays a row out on an arc and widens the space where button weights are higher. Create collects
 * the buttons first because the weights are initialized with their count. Each layout turns the
 * head's yaw into the row's own angle, refreshes the weights, then uses them for both picture
 * scale and button angles. UpdateView turns the whole container and stores the angle, which the
 * next layout subtracts from the head's yaw.
 */
#include "menus/docks/MacDockStyleButtonsController.h"

#include "menus/docks/RowAngles.h"

namespace Lumo::Player {

void MacDockStyleButtonsController::Create() {
    CollectButtons();
    InitializeWeights();
}

void MacDockStyleButtonsController::InitializeWeights() {
    if (!buttonWeightsUtil)
        buttonWeightsUtil = Ref<ButtonWeightsUtil>(&gameObject().AddComponent<ButtonWeightsUtil>());
    buttonWeightsUtil->Initialize(buttonsCount, buttonsAngularStep, weightsRange, maxWeightAddition);
}

void MacDockStyleButtonsController::UpdateExperienceButtons() {
    ButtonWeightsUtil* weights = buttonWeightsUtil.Get();
    if (weights == nullptr)
        return;
    const float headYaw = head ? RowAngles::Yaw(*head) : 0.0f;
    const float canvasYaw = dcController ? RowAngles::Yaw(dcController->gameObject()) : 0.0f;
    camDCLocalYRot_ = RowAngles::Wrap180(headYaw - canvasYaw - experienceButtonsParentYRot_);
    weights->UpdateWeights(camDCLocalYRot_);

    for (size_t i = 0; i < buttonLEBScript.size(); ++i) {
        LoadExperienceButton* button = buttonLEBScript[i].Get();
        UI::Image* picture = button ? Picture(*button) : nullptr;
        if (picture == nullptr)
            continue;
        // A weight of 1 gives minZoomScale; with the default settings a weight of 1.1 gives 1.1.
        const float scale = minZoomScale + (weights->WeightAt(static_cast<int>(i)) - 1) * addZoomScale;
        picture->transform().localScale = {scale, scale, scale};
    }

    butRotAngle_ = 0;
    // The start value puts button buttonsCount / 2 at angle 0 when all weights are 1. With a step
    // of 10, three buttons reach sums of 0.5, 1.5 and 2.5, less 1.5, so -10, 0 and 10 degrees;
    // four get -20, -10, 0 and 10.
    float c = buttonsCount % 2 != 0 ? -0.5f : -1.0f;
    for (int i = 0; i < buttonsCount; ++i) {
        // Added before the null check, so a missing button still takes up its space.
        c += weights->WeightAt(i);
        butRotAngle_ = buttonsAngularStep * (c - weights->TotalWeight() / 2);
        SceneObject* button = ButtonAt(i);
        if (button == nullptr)
            continue;
        const Vector3 position = RowAngles::Turn(buttonsStartingPosition, butRotAngle_);
        button->transform.localPosition = position;
        button->transform.localRotation = RowAngles::LookRotation(position);
    }
}

void MacDockStyleButtonsController::ShowLoadedPicture(LoadExperienceButton& loaded) {
    UI::Image* menu = menuButtonImage.Get();
    UI::Image* icon = loaded.icon.Get();
    if (menu && icon)
        menu->sprite = icon->sprite;
}

void MacDockStyleButtonsController::UpdateView() {
    // A stale index (the row built again with fewer buttons) turns nothing.
    LoadExperienceButton* loaded = LoadedButton();
    if (loaded == nullptr || buttonsCount <= 0)
        return;
    ShowLoadedPicture(*loaded);
    const float total = buttonWeightsUtil ? buttonWeightsUtil->TotalWeight() : static_cast<float>(buttonsCount);
    // With five buttons, step 10 and total weight 5, index 4 stands at 20 degrees and gives 10 *
    // (2 - 4) = -20, which brings it to the front; a total of 5.5 stretches this to -22.
    experienceButtonsParentYRot_ = buttonsAngularStep *
                                   static_cast<float>(buttonsCount / 2 - LoadedExperienceIndex()) *
                                   (total / static_cast<float>(buttonsCount));
    if (SceneObject* parent = experienceButtonsParent.Get())
        parent->transform.localRotation = Quaternion::Euler(0, experienceButtonsParentYRot_, 0);
}

}  // namespace Lumo::Player
