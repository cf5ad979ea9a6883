// One pin of a video set as stored in the experience file: where it floats, what kind it is and
// what it leads to. The scene turns these records into pins (the pins controller).
//
// gazableType is the kind in the current numbering (format 4.1): 0 teleportation pin (to the set
// transitionToID), 1 info pin (title customText, image or audio at customUrl, laid out by
// expandDir and scale), 2 experience pin (customText the experience path, customUrl its icon).
// gazableTypeIndex picks the look within the kind.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace Lumo {

// The state of a pin in the scene: idle, gazed at, action started.
enum class GazableState : std::int32_t { Passive = 0, Active = 1, DidStartAction = 2 };

}  // namespace Lumo

// The first two pin kinds; kind 2 (experience pin) has no name of its own.
enum class GazableType : std::int32_t { Pin = 0, Info = 1 };

struct GazableModel {
    std::int32_t pinID = 0;
    // In the frame of the pins parent, y up. Up to format 1.0 a direction, later the position.
    Lumo::Vector3 initialPosition;
    // Carried through files; nothing sets or reads it.
    Lumo::Quaternion positionQuaternion;
    std::int32_t gazableType = 0;
    std::int32_t gazableTypeIndex = 0;
    float toolVersion = 1;
    std::int32_t transitionToID = 0;
    std::string customText;
    std::string customUrl;
    // Where an info pin's title sits against its image: 0 above, 1 below, 2 left, 3 right, 4 centred.
    std::int32_t expandDir = 0;
    float scale = 1;

    std::int32_t id() const { return pinID; }
    void SetId(std::int32_t value) { pinID = value; }
    std::int32_t targetId() const { return transitionToID; }
    void SetTargetId(std::int32_t value) { transitionToID = value; }

    // Places a new pin for the authoring tool: a fresh random pinID, and the position truncated
    // toward zero to 4 decimals so that files stay readable.
    void SetupGazable(Lumo::Vector3 initPos, int targetID, int newGazableType, int newGazableTypeIndex,
                      float newToolVersion);

    template <class V>
    void Visit(V&& v) {
        v("pinID", pinID);
        v("initialPosition", initialPosition);
        v("positionQuaternion", positionQuaternion);
        v("gazableType", gazableType);
        v("gazableTypeIndex", gazableTypeIndex);
        v("toolVersion", toolVersion);
        v("transitionToID", transitionToID);
        v("customText", customText);
        v("customUrl", customUrl);
        v("expandDir", expandDir);
        v("scale", scale);
    }

    bool operator==(const GazableModel&) const = default;
};
