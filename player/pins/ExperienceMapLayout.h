// ExperienceMapLayout: builds the map of the tour now playing. Map pins are placed by hand in a
// scene made for one tour; a player that opens any tour lays its map out itself: one map pin per
// video set, evenly round a circle in the order of the sets (the first at the top, then
// clockwise), each joined by an arrow to the sets its teleportation pins lead to. On every set
// change the map is built afresh for the current experience and the set now playing is marked.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo {
class Experience;
class MultiMediaController;
class VideoSet;
}  // namespace Lumo

namespace Lumo::Player {

class ExperienceMapController;
class MapPinController;

class ExperienceMapLayout : public Component {
public:
    // Builds one map pin under the given parent (the map's GazablesParent).
    using MapPinTemplate = std::function<MapPinController*(SceneObject& parent)>;

    Ref<ExperienceMapController> map;
    MapPinTemplate mapPinTemplate;
    // The room the circle of pins takes, in the units of GazablesParent, centred on its origin.
    Vector2 area{300, 300};
    // Room kept between the outermost pin centres and the edge of the area.
    float margin = 40;
    // The room one pin with its name needs; pins shrink when their neighbours come closer
    // (0: never).
    float pinFootprint = 0;

    // Starts following the video controller's set changes (it may be made after the map).
    void Start() override;
    void OnDestroy() override;

    // Replaces the map pins by those of the experience and marks `current` (none: mark nothing).
    void Rebuild(const Experience& experience, const VideoSet* current);

    // Where set `index` of `count` sits: round a circle fitted into `area`; a single set in the
    // middle.
    static Vector2 PinPlace(std::size_t index, std::size_t count, Vector2 area, float margin);
    // The ids of the sets that the set's teleportation pins lead to, each once, in pin order;
    // the set itself and ids no set of the experience carries are left out.
    static std::vector<std::int32_t> ConnectedSetIds(const Experience& experience, const VideoSet& set);

private:
    void OnSetChanged(VideoSet& set);

    ListenerToken setChanged_ = 0;
    Ref<MultiMediaController> listeningTo_;
};

}  // namespace Lumo::Player
