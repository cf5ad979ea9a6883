/*
 * Keeps the state that row layouts share: the button objects, their components, and the loaded and
 * focused indexes. Awake runs Create, which gathers the children, and LateUpdate then asks the
 * layout to place them. Both lists start in child order, but ShiftRowOrder turns only the objects,
 * so the loaded index, which buttons set from their sibling index, still finds its component.
 */
#include "menus/docks/ExperienceButtonsController.h"

#include <algorithm>

#include "menus/docks/RowAngles.h"

namespace Lumo::Player {

void ExperienceButtonsController::Awake() {
    ClaimInstance();
    Create();
}

void ExperienceButtonsController::CollectButtons() {
    buttonRects.clear();
    buttonLEBScript.clear();
    SceneObject* parent = experienceButtonsParent.Get();
    if (parent == nullptr) {
        buttonsCount = 0;
        return;
    }
    // Each child adds one entry to both lists, even a child without a LoadExperienceButton, so
    // index i in either list is at first the child's sibling index.
    for (SceneObject* child : parent->children()) {
        buttonRects.emplace_back(child);
        buttonLEBScript.emplace_back(child->GetComponent<LoadExperienceButton>());
    }
    buttonsCount = static_cast<int>(buttonRects.size());
}

void ExperienceButtonsController::LateUpdate() {
    if (!roundOnRuntime)
        return;
    // A row without a panel is always shown.
    if (GazeUIPanel* panel = myPannel.Get(); panel && !panel->gameObject().activeInHierarchy())
        return;
    UpdateExperienceButtons();
}

LoadExperienceButton* ExperienceButtonsController::LoadedButton() const {
    // The index may be stale: the row can have been built again with fewer buttons.
    if (loadedExperienceIndex_ < 0 || static_cast<size_t>(loadedExperienceIndex_) >= buttonLEBScript.size())
        return nullptr;
    return buttonLEBScript[static_cast<size_t>(loadedExperienceIndex_)].Get();
}

SceneObject* ExperienceButtonsController::ButtonAt(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= buttonRects.size())
        return nullptr;
    return buttonRects[static_cast<size_t>(i)].Get();
}

void ExperienceButtonsController::ShiftRowOrder(int sign, long long moves) {
    if (buttonRects.empty() || sign == 0 || moves <= 0)
        return;
    // Whole turns of the row change nothing, so only the remainder is applied.
    const auto places = static_cast<std::ptrdiff_t>(moves % static_cast<long long>(buttonRects.size()));
    // With five buttons A to E and 7 moves, 2 places remain: a positive sign gives C D E A B, a
    // negative one gives D E A B C through the reverse iterators.
    if (sign > 0)
        std::rotate(buttonRects.begin(), buttonRects.begin() + places, buttonRects.end());
    else
        std::rotate(buttonRects.rbegin(), buttonRects.rbegin() + places, buttonRects.rend());
}

void ExperienceButtonsController::FaceButtonsAwayFromOrigin() {
    for (const Ref<SceneObject>& ref : buttonRects) {
        // The world position serves as the look direction, so a caller that moves the container
        // does so before this.
        if (SceneObject* button = ref.Get())
            RowAngles::SetWorldRotation(*button, RowAngles::LookRotation(button->transform.Position()));
    }
}

void ExperienceButtonsController::UpdateView() {
    LoadExperienceButton* loaded = LoadedButton();
    if (loaded == nullptr)
        return;
    UI::Image* menu = menuButtonImage.Get();
    UI::Image* icon = loaded->icon.Get();
    if (menu && icon)
        menu->sprite = icon->sprite;
}

}  // namespace Lumo::Player
