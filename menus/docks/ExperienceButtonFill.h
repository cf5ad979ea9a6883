// Where experience buttons get their experiences from: the operator's pick in the playlist
// configuration, and the experience files and icons in the cache. The dynamic dock makes its
// rows with these, and so does a scene that builds a row for another layout.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/Experience.h"
#include "content/ExperienceSet.h"
#include "platform/media/Texture.h"

class DynamicCanvasController;

namespace Lumo::Player {

class LoadExperienceButton;

// Every experience of every playlist of the pick (map form), in order; none, said on the status
// text, without the settings component or a readable pick.
std::optional<std::vector<ExperienceSet>> PickedExperienceSets();
// The experience `name` read from the cache file of the main controller's experiences folder;
// none, with the failure's message on the status text, when it cannot be read.
std::optional<Experience> ReadCachedExperience(const std::string& name);
// The cached picture of the URL decoded, or none (a damaged picture is a warning).
std::shared_ptr<Media::Texture> CachedPicture(const std::string& url);
// The plain fill of one button: its experience's icon (as a sprite) and name from the cache;
// false when the experience is not there.
bool FillFromCache(LoadExperienceButton& button, DynamicCanvasController* dcController);

}  // namespace Lumo::Player
