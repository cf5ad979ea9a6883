/*
 * Rewrites old pin numbers through a lookup table and stamps each converted pin with the
 * controller's version. That stamp is what later calls go by: it tells whether a pin still needs
 * converting and in which numbering its kind is to be read.
 */
#include "content/ExperienceVersion.h"

#include <iterator>
#include <stdexcept>
#include <string>

namespace Lumo {

namespace {

constexpr float kLastCombinedNumbering = 4.0f;
// Up to this version a pin's initialPosition is a direction.
constexpr float kLastDirectionFormat = 1.0f;

struct NewNumbering {
    std::int32_t gazableType;
    std::int32_t gazableTypeIndex;
};

// Indexed by the old gazableType.
constexpr NewNumbering kFromOldType[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}};

}  // namespace

void ChangePinsVersion(GazableModel& model, float controllerToolVersion, float v1PlayerDistance) {
    const std::int32_t old = model.gazableType;
    if (old < 0 || old >= static_cast<std::int32_t>(std::size(kFromOldType))) {
        throw std::out_of_range("gazableType is out of range (ToolVersion 4.0) : " + std::to_string(old));
    }
    model.gazableType = kFromOldType[old].gazableType;
    model.gazableTypeIndex = kFromOldType[old].gazableTypeIndex;
    // Has to run before toolVersion is overwritten below. With the default distance, a stored
    // direction (0, 0, 1) becomes the position (0, 0, 70).
    if (model.toolVersion <= kLastDirectionFormat && controllerToolVersion > kLastDirectionFormat)
        model.initialPosition = model.initialPosition * v1PlayerDistance;
    model.toolVersion = controllerToolVersion;
}

void CheckAndUpdateExperienceToolVersion(Experience& experience, float controllerToolVersion,
                                         float v1PlayerDistance) {
    if (experience.toolVersion > kLastCombinedNumbering || controllerToolVersion <= kLastCombinedNumbering)
        return;
    for (auto& set : experience.videoSets) {
        for (auto& pin : set.gazableModels) {
            // Skips pins converted by an earlier run that threw midway. Converting twice would
            // lose the look: old 4 becomes kind 0 with look 2, and a second pass would reset that
            // look to 0.
            if (pin.toolVersion <= kLastCombinedNumbering)
                ChangePinsVersion(pin, controllerToolVersion, v1PlayerDistance);
        }
    }
    experience.toolVersion = controllerToolVersion;
}

bool IsTeleportationPin(const Experience& experience, const GazableModel& model) {
    std::int32_t kind = model.gazableType;
    // The pin's own version counts too, as a half-migrated experience holds both numberings. Old 3
    // maps to kind 0 and answers true; a current 3 answers false.
    if (experience.toolVersion <= kLastCombinedNumbering && model.toolVersion <= kLastCombinedNumbering) {
        if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kFromOldType)))
            return false;
        kind = kFromOldType[kind].gazableType;
    }
    return kind == 0;
}

}  // namespace Lumo
