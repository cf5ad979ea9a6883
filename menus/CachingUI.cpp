/*
 * Rebuilds the list of lines at each enable: old lines are destroyed, the URLs are optionally read
 * anew from the playlist configuration, and the template makes one line per URL. The buttons only
 * pass the click on to the menu's state manager.
 */
#include "menus/CachingUI.h"

#include <fmt/format.h>

#include "content/SettingsManager.h"
#include "menus/MenuStateManager.h"
#include "player/StatusTextView.h"

namespace Lumo::Menus {

namespace {

// Looked up by this name at each click; when no manager is found the click does nothing.
constexpr const char* kMainMenu = "Main";

}  // namespace

void CachingUI::OnClickContinue() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu)) menu->GoToNextState();
}

void CachingUI::OnClickBack() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu)) menu->GoToPrevState();
}

void CachingUI::OnClickCancel() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu)) menu->GoToFirstState();
}

void CachingUI::OnEnable() {
    SceneObject* parent = entreesParent.Get();
    if (parent) {
        // Copy: destroying changes nothing in the list until the end of the frame, but the
        // lines made below join it.
        const std::vector<SceneObject*> old = parent->children();
        for (SceneObject* child : old) child->Destroy();
    }
    entrees.clear();
    if (fillExperiencesListDynamically) FillFromPlaylistConfiguration();
    // The old lines are already gone by now, so without a template the screen stays empty.
    if (!parent || !entreeTemplate) return;
    for (const std::string& url : experienceURLs) {
        CachingEntreeUI& line = entreeTemplate(*parent);
        // The line's Start and its routines read this URL, so it is set as soon as the line
        // exists.
        line.experienceURL = url;
        entrees.emplace_back(&line);
    }
}

void CachingUI::FillFromPlaylistConfiguration() {
    SettingsManager* settings = SettingsManager::instance();
    if (!settings) {
        StatusTextView::TryWriteText("Failed to load plpl,\n SettingsManager is ubsent", 3, LogType::Warning);
        return;
    }
    const std::optional<DictionaryStringExperienceSet> configuration = settings->ReadPlplFromConfig();
    if (!configuration) {
        StatusTextView::TryWriteText("Something went wrong during reading Playlist Config file", 3, LogType::Warning);
        return;
    }
    // Cleared only once the configuration has been read, so a failure above keeps the previous
    // URLs.
    experienceURLs.clear();
    for (const ListOfExperienceSets& picks : configuration->listOfValues) {
        for (const ExperienceSet& set : picks.List())
            experienceURLs.push_back(fmt::format("{0}/{1}/{2}", ServerURL, EndpointURL, set.name));
    }
}

}  // namespace Lumo::Menus
