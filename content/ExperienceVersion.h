// The migration of experiences written with format 4.0 or earlier, whose pins used one number
// for kind and look, to the current numbering (kind in gazableType, look in gazableTypeIndex).
//
// The pins controller runs it just before it spawns the pins of a set; it changes the records in
// memory only, the file changes when the experience is saved again.
#pragma once

#include "content/Experience.h"
#include "content/GazableModel.h"

namespace Lumo {

// Pins of format 1.0 and below store a direction that the player stretches to this distance.
inline constexpr float kDefaultV1PlayerDistance = 70;

// When the experience is at 4.0 or below and the controller above 4.0: every pin at 4.0 or
// below is renumbered, then the experience takes the controller's version. Raises
// std::out_of_range at the first pin with an unknown old number, leaving the rest as they are.
void CheckAndUpdateExperienceToolVersion(Experience& experience, float controllerToolVersion,
                                         float v1PlayerDistance = kDefaultV1PlayerDistance);

// Old 0, 1, 2 keep their kind with look 0; old 3 and 4 are teleportation pins with looks 1 and 2.
// The pin takes the controller's version. A pin of format 1.0 or below stored a direction, and
// from the new version on its position is taken as stored, so the direction is stretched to
// v1PlayerDistance here: the pin stays where the player showed it, also once the experience is
// saved with the new version. Raises std::out_of_range for any other number, leaving the pin
// unchanged.
void ChangePinsVersion(GazableModel& model, float controllerToolVersion,
                       float v1PlayerDistance = kDefaultV1PlayerDistance);

// Whether the pin leads to another set of the experience, read in the numbering the pin has now
// (before or after the migration above).
bool IsTeleportationPin(const Experience& experience, const GazableModel& model);

}  // namespace Lumo
