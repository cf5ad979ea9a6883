// The home menu in the player scene: a world-space canvas in front of the viewer with a page
// of experience cards turned by numbered gaze buttons and a scrollbar, the liked videos below
// them (made again from the stored likes whenever the menu opens, see HomeMenuLikes.h) with
// their own page buttons, and a play button that resumes the video and closes the menu. While
// it is open the sphere shows a still picture instead of the video, and a thumbnail on the menu
// shows the sphere's own picture through its material.
//
// It opens from the "Home" button on the player canvas (a click, or a gaze dwell on it) and
// from the H key of the desktop controls; Escape and H close it again, as the play button does. The mouse and the head
// gaze work every button through the dwell contract.
//
// Beside the "Home" button sits the season switch, which plays the set's alternative video
// instead of its main one and back; it shows only for sets that have an alternative video.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "menus/ExperienceCards.h"
#include "platform/scene/Engine.h"

namespace Lumo {
class MultiMediaController;
}
namespace Lumo::Media {
struct Texture;
}
namespace Lumo::UI {
class CanvasGroup;
class Material;
class RawImage;
struct Sprite;
}  // namespace Lumo::UI
namespace Lumo::UI::Controllers {
class ExperiencesListPagingController;
class HomeMenuController;
class LikesListPagingController;
}  // namespace Lumo::UI::Controllers

namespace Lumo::App {

class DesktopControls;

// One experience card of the menu.
struct HomeMenuExperienceCard {
    std::string fileName;
    std::string displayName;
    std::string shortDescription;
    UI::ExperiencesListElementStatus status = UI::ExperiencesListElementStatus::Downloaded;
    std::shared_ptr<UI::Sprite> preview;
};

// One liked-video card of the menu.
struct HomeMenuLikeCard {
    std::string fileName;
    std::string displayName;
    std::string videoName;
    std::shared_ptr<UI::Sprite> preview;
};

struct HomeMenuParts {
    // The menu turns with the viewer's rig, so it opens in front of the viewer.
    SceneObject* cameraRig = nullptr;
    SceneObject* camera = nullptr;
    // Where the "Home" button goes (the player's screen canvas).
    SceneObject* playerCanvas = nullptr;
    // The sphere's material, whose main texture the still picture replaces.
    std::shared_ptr<UI::Material> sphereMaterial;
    // The player's own interface, hidden while the menu is open.
    std::vector<UI::CanvasGroup*> playerInterface;
    std::vector<HomeMenuExperienceCard> experiences;
    std::vector<HomeMenuLikeCard> likes;
    // Escape closes the menu through it; none in scenes without desktop keys.
    DesktopControls* desktop = nullptr;
    int cardsPerPage = 3;
};

struct HomeMenu {
    UI::Controllers::HomeMenuController* controller = nullptr;
    UI::Controllers::ExperiencesListPagingController* experiences = nullptr;
    UI::Controllers::LikesListPagingController* likes = nullptr;
    SceneObject* root = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* openButton = nullptr;
    SceneObject* playButton = nullptr;
    // The likes list's page buttons.
    SceneObject* likesPages = nullptr;
    UI::RawImage* thumbnail = nullptr;
    std::shared_ptr<Media::Texture> stillPicture;
};

// Where the menu's canvas stands in front of the viewer, and how large it is.
inline constexpr float kHomeMenuDistance = 6.6f;
inline constexpr float kHomeMenuScale = 0.01f;
inline constexpr float kHomeMenuWidth = 1000, kHomeMenuHeight = 620;
inline constexpr const char* kHomeButtonText = "Home";
inline constexpr const char* kNoLikesText = "No liked videos yet";
inline constexpr const char* kNoExperiencesText = "No experiences to show";
// The season switch's labels: the way to the alternative video (the sample's are night views)
// and the way back to the main one.
inline constexpr const char* kToAlternativeVideoText = "Night view";
inline constexpr const char* kToMainVideoText = "Day view";

// The still picture shown on the sphere while the menu is open: a calm sky over a dark floor,
// equirectangular, so it reads as a room around the viewer.
std::shared_ptr<Media::Texture> HomeStillPicture(int width = 256, int height = 128);

// The experiences of the saved playlist configuration, or the given one when there is none.
std::vector<HomeMenuExperienceCard> HomeMenuCardsFromConfiguration(const std::string& fallbackExperience);
// The name the saved playlist configuration shows for the experience file, else the file name.
std::string ConfiguredDisplayName(const std::string& experienceFileName);

HomeMenu BuildHomeMenu(Engine& engine, const HomeMenuParts& parts);

// The season switch on the player canvas, next to the "Home" button: a gaze button (a click or a
// dwell) that switches the playing set between its main and its alternative video, with the
// labels "ToWinter" (to the alternative) and "ToSummer" (back to the main one) that its
// SeasonsButtonStatesController shows as the video controller tells it. Hidden until a set with
// an alternative video plays.
SceneObject& BuildSeasonSwitch(Engine& engine, SceneObject& playerCanvas, MultiMediaController& media);

// Closes the home menu as its play button does: the video resumes and the menu goes.
void CloseHomeMenu(UI::Controllers::HomeMenuController& menu);

}  // namespace Lumo::App
