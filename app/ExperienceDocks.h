// The row of experience buttons in the player scene: a magnifying dock or a carousel floating
// below the horizon in front of the viewer, one button per experience of the operator's pick
// (the playlist configuration), filled from the cache. A button loads its experience on a
// dwell of the gaze or a mouse click; the menu button in the upper left corner (below the map's button) shows the
// experience loaded from the row. The setting `menus.experienceButtons` picks the layout.
//
//     ExperienceDocks docks = BuildExperienceDocks(engine, settings, camera, playerCanvas);
//     ... docks.row->LoadedExperienceIndex()
#pragma once

#include <optional>
#include <string>

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo::UI {
class Image;
}
namespace Lumo::Player {
class ExperienceButtonsController;
}

namespace Lumo::App {

enum class ExperienceButtonsStyle { None, Dock, PlainDock, Carousel, FlatCarousel, ReverseCarousel };

// "none", "dock", "plainDock", "carousel", "flatCarousel", "reverseCarousel"; none for others.
std::optional<ExperienceButtonsStyle> ParseExperienceButtonsStyle(const std::string& text);

struct ExperienceDocks {
    ExperienceButtonsStyle style = ExperienceButtonsStyle::None;
    Player::ExperienceButtonsController* row = nullptr;
    // Follows the head (a DynamicCanvasController); the buttons' container lies below it.
    SceneObject* root = nullptr;
    SceneObject* buttons = nullptr;
    UI::Image* menuButtonImage = nullptr;
};

// Builds the row the settings ask for (nothing for "none"; an unknown style is a warning and
// builds nothing). `playerCanvas` holds the menu button.
ExperienceDocks BuildExperienceDocks(Engine& engine, const PlayerSettings& settings, SceneObject& camera,
                                     SceneObject& playerCanvas);

// One experience button under `container`: a world-space canvas with its face, picture, name
// and dwell ring, its gaze button bound to its LoadExperienceButton.
SceneObject& BuildExperienceButton(SceneObject& container);

}  // namespace Lumo::App
