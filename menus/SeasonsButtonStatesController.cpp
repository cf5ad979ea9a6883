/*
 * Turns two flags about the alternative video into one of three states, shows the matching
 * pictures, and then switches the button's own object before raising the events, so listeners find
 * the new state already in place.
 */
#include "menus/SeasonsButtonStatesController.h"

#include "platform/scene/SceneObject.h"

namespace Lumo::UI::Controllers {

namespace {

void ShowAll(const std::vector<Ref<SceneObject>>& objects, bool shown) {
    for (const Ref<SceneObject>& object : objects) {
        if (object)
            object->SetActive(shown);
    }
}

}  // namespace

void SeasonsButtonStatesController::UpdateState(bool isAltVideoAvaiable, bool isPlayingAltVideo) {
    state_ = !isAltVideoAvaiable ? SeasonState::NA
             : isPlayingAltVideo ? SeasonState::ToSummer
                                 : SeasonState::ToWinter;
    // In the NA state both picture lists keep their last setting, because the whole object is
    // hidden below.
    if (state_ != SeasonState::NA) {
        ShowAll(ToWinterObjects, state_ == SeasonState::ToWinter);
        ShowAll(ToSummerObjects, state_ == SeasonState::ToSummer);
    }
    gameObject().SetActive(state_ != SeasonState::NA);
    altVideoIsAvaiable.Raise(isAltVideoAvaiable);
    (isAltVideoAvaiable ? OnAltVideoAvaiable : OnAltVideoNotAvaiable).Raise();
}

}  // namespace Lumo::UI::Controllers
