// SeasonsButtonStatesController: the small "season" button that switches a video set between
// its main and its alternative video. The video controller tells it, whenever a set starts,
// whether the set has an alternative video and whether that one plays; the button then shows
// the picture of the season it switches to (ToWinterObjects or ToSummerObjects), hides itself
// when there is nothing to switch to, and tells the scene through its events.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI::Controllers {

class SeasonsButtonStatesController : public Component {
public:
    enum class SeasonState : std::int32_t { NA = 0, ToWinter = 1, ToSummer = 2 };

    std::vector<Ref<SceneObject>> ToWinterObjects;
    std::vector<Ref<SceneObject>> ToSummerObjects;
    Event<bool> altVideoIsAvaiable;
    Event<> OnAltVideoAvaiable;
    Event<> OnAltVideoNotAvaiable;

    void UpdateState(bool isAltVideoAvaiable, bool isPlayingAltVideo);
    SeasonState State() const { return state_; }

private:
    SeasonState state_ = SeasonState::NA;
};

}  // namespace Lumo::UI::Controllers
