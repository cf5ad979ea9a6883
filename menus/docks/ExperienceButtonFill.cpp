/*
 * Turns the picked playlists and the cached experience files into what a row of buttons shows.
 * FillFromCache serves one button: it reads the experience by the button's name, then the icon by
 * the URL found in that experience. Failures caught here come back as an empty optional, a null
 * picture or false, so callers have to test the result.
 */
#include "menus/docks/ExperienceButtonFill.h"

#include <exception>

#include "content/SettingsManager.h"
#include "delivery/CacheUtils.h"
#include "menus/docks/LoadExperienceButton.h"
#include "platform/core/Log.h"
#include "platform/io/Image.h"
#include "player/MainController.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

std::optional<std::vector<ExperienceSet>> PickedExperienceSets() {
    SettingsManager* settings = SettingsManager::instance();
    if (settings == nullptr) {
        StatusTextView::TryWriteText("SettingsManager is absent!", 2, LogType::Warning);
        return std::nullopt;
    }
    const std::optional<DictionaryStringExperienceSet> plpl = settings->ReadPlplFromConfig();
    if (!plpl) {
        StatusTextView::TryWriteText(
            "Failed to load Plpl from SpawnExperienceButtonsFromConfigInfoFile(), DynamicMacDockStyleButtonsController",
            2, LogType::Warning);
        return std::nullopt;
    }
    // The playlists are joined in order with duplicates kept: lists of 2 and 3 sets give 5
    // entries.
    std::vector<ExperienceSet> sets;
    for (const ListOfExperienceSets& list : plpl->listOfValues)
        sets.insert(sets.end(), list.List().begin(), list.List().end());
    return sets;
}

std::optional<Experience> ReadCachedExperience(const std::string& name) {
    const MainController* main = MainController::instance();
    // Folder and name are joined with no separator added. Without a main controller the folder is
    // empty and the name alone is looked up.
    const std::string folder = main ? main->experiencesOnlineFolder : std::string();
    try {
        return Experience::LoadExperienceFromLocalFile(Cache::CacheUtils::OnlineUrlToCachePath(folder + name));
    } catch (const std::exception& e) {
        StatusTextView::TryWriteText(e.what(), 2, LogType::Exception);
        return std::nullopt;
    }
}

std::shared_ptr<Media::Texture> CachedPicture(const std::string& url) {
    if (url.empty())
        return nullptr;
    try {
        if (!Cache::CacheUtils::IsFileFromUrlCached(url))
            return nullptr;
        IO::DecodedImage decoded = IO::LoadImageFile(Cache::CacheUtils::OnlineUrlToCachePath(url));
        if (!decoded.ok()) {
            Log::Warning(decoded.error);
            return nullptr;
        }
        return std::make_shared<Media::Texture>(std::move(decoded.texture));
    } catch (const std::exception& e) {
        Log::Warning(e.what());
        return nullptr;
    }
}

// A missing experience returns before the button is touched. A missing icon leaves the sprite
// null, which Initiate skips, so the button keeps its picture but still gets the name and the
// panel action, and the result is true.
bool FillFromCache(LoadExperienceButton& button, DynamicCanvasController* dcController) {
    const std::optional<Experience> experience = ReadCachedExperience(button.experienceName);
    if (!experience)
        return false;
    std::shared_ptr<UI::Sprite> sprite;
    if (auto texture = CachedPicture(experience->iconURL))
        sprite = UI::Sprite::Create(std::move(texture), experience->name);
    button.Initiate(std::move(sprite), experience->name, dcController);
    return true;
}

}  // namespace Lumo::Player
