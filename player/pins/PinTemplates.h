// The pin templates of the player scene: each builds one pin object — a small world-space
// canvas facing the viewer with the pin's graphic (hit by the gaze and the mouse), a gaze
// button on it whose ring fills during the dwell, the label, and for info pins the picture and
// title block — and routes the button's three notifications to the pin component.
//
// The player scene hands BuildPinTemplates(...).byType to its PinsController (one template per
// pin kind) or byKindAndLook to a GriddedPinsController.
#pragma once

#include <memory>
#include <vector>

#include "player/pins/AudioInfoController.h"
#include "player/pins/PinTemplate.h"
#include "player/pins/PinsControllerVariants.h"

class GazeUIButton;

namespace Lumo {

class GazableBase;

struct PinTemplateOptions {
    // Canvas units per world unit are 1 / canvasScale: at 70 units a 120-unit pin spans about
    // 8 degrees of the view.
    float canvasScale = 0.08f;
    float pinSize = 120;
    float infoImageWidth = 400;
    // Icons of the audio info pin.
    std::shared_ptr<UI::Sprite> audioStoppedIcon;
    std::shared_ptr<UI::Sprite> audioPlayingIcon;
};

struct PinTemplateSet {
    PinTemplate teleport;
    // Teleport look 1: the way back.
    PinTemplate teleportBack;
    PinTemplate infoImage;
    PinTemplate infoAudio;
    PinTemplate experience;
    // Index = gazableType: teleportation, info (picture), experience.
    std::vector<PinTemplate> byType;
    // Kinds, then looks: teleport look 1 is the way back; info look 0 is the picture, look 1
    // the audio clip.
    std::vector<Player::PinsGridType> byKindAndLook;
};

PinTemplateSet BuildPinTemplates(const PinTemplateOptions& options = {});

// Routes the button's enter, exit and trigger to the pin; used by every template.
void ConnectGazeButton(GazeUIButton& button, GazableBase& pin);

}  // namespace Lumo
