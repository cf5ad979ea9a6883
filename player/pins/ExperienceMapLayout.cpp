/*
 * Lays out a tour's video sets as a circle of linked map pins and rebuilds it whenever the video
 * controller announces a set change. Rebuild works in passes: remove the old pins, create and
 * place the new ones, connect them, draw their arrows, then let the map controller collect and
 * mark them. PinPlace and ConnectedSetIds are static and hold no state, so they supply the
 * geometry and the links from their arguments alone.
 */
#include "player/pins/ExperienceMapLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/Experience.h"
#include "content/ExperienceVersion.h"
#include "platform/scene/Engine.h"
#include "player/MultiMediaController.h"
#include "player/pins/MapPins.h"

namespace Lumo::Player {

// Keeps the controller it subscribed to, so that OnDestroy removes the token from that same
// object. The immediate Rebuild covers an experience that was current before the subscription and
// so may bring no further event.
void ExperienceMapLayout::Start() {
    MultiMediaController* media = MultiMediaController::instance();
    if (!media)
        return;
    listeningTo_ = media;
    setChanged_ = media->onVideoSetChanged.Add([this](VideoSet& set) { OnSetChanged(set); });
    if (media->currentExperience)
        Rebuild(*media->currentExperience, media->currentExperience->CurrentSet());
}

// The listener captures this, so it has to be removed before the component goes.
void ExperienceMapLayout::OnDestroy() {
    if (MultiMediaController* media = listeningTo_.Get())
        media->onVideoSetChanged.Remove(setChanged_);
    listeningTo_ = nullptr;
}

void ExperienceMapLayout::OnSetChanged(VideoSet& set) {
    MultiMediaController* media = MultiMediaController::instance();
    if (media && media->currentExperience)
        Rebuild(*media->currentExperience, &set);
}

Vector2 ExperienceMapLayout::PinPlace(std::size_t index, std::size_t count, Vector2 area, float margin) {
    if (count <= 1)
        return {};
    // With the default 300 by 300 area and margin 40 the radius is 110. A margin wider than half
    // the shorter side gives 0 rather than a negative radius, which would turn the circle over.
    const float radius = std::max(0.0f, std::min(area.x, area.y) / 2 - margin);
    // Starts at a quarter turn and subtracts, which runs clockwise: of four pins at radius 110,
    // index 0 is at (0, 110), index 1 at (110, 0) and index 2 at (0, -110).
    const float angle = std::numbers::pi_v<float> / 2 -
                        2 * std::numbers::pi_v<float> * static_cast<float>(index) / static_cast<float>(count);
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

// In a tour with sets 1, 2 and 3, teleportation pins in set 1 that lead to 2, 2, 1 and 9 give just
// {2}: the repeat, the set itself and the unknown id drop out.
std::vector<std::int32_t> ExperienceMapLayout::ConnectedSetIds(const Experience& experience, const VideoSet& set) {
    std::vector<std::int32_t> ids;
    for (const GazableModel& pin : set.gazableModels) {
        const std::int32_t target = pin.transitionToID;
        if (!IsTeleportationPin(experience, pin) || target == set.videoID)
            continue;
        if (std::find(ids.begin(), ids.end(), target) != ids.end())
            continue;
        const bool known = std::any_of(experience.videoSets.begin(), experience.videoSets.end(),
                                       [target](const VideoSet& s) { return s.videoID == target; });
        if (known)
            ids.push_back(target);
    }
    return ids;
}

void ExperienceMapLayout::Rebuild(const Experience& experience, const VideoSet* current) {
    ExperienceMapController* controller = map.Get();
    SceneObject* parent = controller ? controller->GazablesParent.Get() : nullptr;
    // Returns before anything is destroyed, so an incomplete setup leaves the present map as it
    // is.
    if (!parent || !mapPinTemplate)
        return;
    // Children without a MapPinController stay, so other content may share this parent.
    for (SceneObject* child : parent->children()) {
        if (child->GetComponent<MapPinController>())
            child->Destroy();
    }

    const auto& sets = experience.videoSets;
    // Neighbours on the circle stand 2 r sin(pi / n) apart.
    float scale = 1;
    // Four pins at radius 110 have neighbours about 155.6 apart, so a footprint of 200 gives a
    // scale near 0.78, while one of 100 is capped at 1.
    if (pinFootprint > 0 && sets.size() > 1) {
        const Vector2 a = PinPlace(0, sets.size(), area, margin);
        const Vector2 b = PinPlace(1, sets.size(), area, margin);
        scale = std::min(1.0f, std::hypot(a.x - b.x, a.y - b.y) / pinFootprint);
    }
    // Kept parallel to the sets: a pin the template did not make leaves a null entry, so index i
    // means the same set in the later passes.
    std::vector<MapPinController*> made(sets.size(), nullptr);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        MapPinController* pin = mapPinTemplate(*parent);
        if (!pin)
            continue;
        GazableModel model;
        model.transitionToID = sets[i].videoID;
        // The base version of this call writes the pin's local position and turns it to the
        // viewer, so the transform is set afterwards.
        pin->SetupGazable(model);
        // The map is flat: the pin keeps its place on the circle, not a place round the viewer.
        const Vector2 place = PinPlace(i, sets.size(), area, margin);
        pin->transform().localPosition = {place.x, place.y, 0};
        pin->transform().localRotation = Quaternion::Identity();
        pin->transform().localScale = {scale, scale, scale};
        made[i] = pin;
    }
    // A separate pass, because a set can link to one later in the list whose pin must already
    // exist.
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (!made[i])
            continue;
        made[i]->PinsToConnectTo.clear();
        for (std::int32_t id : ConnectedSetIds(experience, sets[i])) {
            for (std::size_t j = 0; j < sets.size(); ++j) {
                if (sets[j].videoID == id && made[j])
                    made[i]->PinsToConnectTo.emplace_back(made[j]);
            }
        }
    }
    // A pin already showing drew its arrows before it knew its neighbours; each draws once all
    // are connected, so it can tell a two-way link.
    for (MapPinController* pin : made)
        if (pin && pin->IsActiveAndEnabled())
            pin->DrawConnectionArrows();
    // The controller collects the pins once they are complete, and before it is asked to mark the
    // current one.
    controller->CollectMapPins();
    if (current)
        controller->UpdateMapPins(current);
}

}  // namespace Lumo::Player
