/*
 * Builds the playlist rows from cached files, enforces a shared limit on picked experiences and
 * stores or restores the pick. Start creates the rows at once but restores the pick after a delay,
 * because each row makes its lines in its own Start. The picks live in the rows'
 * selectedExperienceNames; counting, duplicate checks and saving read them from there. Bulk
 * selection and restoring work through toggles, so they meet the same checks as a single pick.
 */
#include "menus/PlaylistSelectorUI.h"

#include <fmt/format.h>

#include "content/Playlist.h"
#include "content/SettingsManager.h"
#include "delivery/CacheUtils.h"
#include "menus/MenuStateManager.h"
#include "menus/PlaylistCachingEntreeUI.h"
#include "menus/PlaylistEntreeUI.h"
#include "platform/io/Preferences.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Toggle.h"
#include "player/StatusTextView.h"

namespace Lumo::Menus {

namespace {

constexpr const char* kMainMenu = "Main";
// How the continue button looks while it cannot be used.
constexpr float kUnusableAlpha = 0.4f;

}  // namespace

void PlaylistSelectorUI::OnClickContinue() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu)) menu->GoToNextState();
}

void PlaylistSelectorUI::OnClickBack() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu)) menu->GoToPrevState();
}

void PlaylistSelectorUI::OnClickCancel() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu)) menu->GoToFirstState();
}

void PlaylistSelectorUI::Start() {
    childPlaylistEntrees.clear();
    if (SceneObject* parent = entreesParent.Get()) {
        // The child list is copied first, so destroying children cannot disturb the loop.
        const std::vector<SceneObject*> old = parent->children();
        for (SceneObject* child : old) child->Destroy();
    }
    LoadAndBuildPlaylists();
    // Restoring needs the rows' childExperiences. If it ran before the rows' Start, it would find
    // no lines and the stored pick would not appear.
    StartRoutine(DelayedLoad(LoadSettingsOnStartDelay));
    IO::Preferences& preferences = IO::Preferences::Current();
    // A stored limit replaces the component's own value; without the key that value stays.
    if (preferences.HasKey(kMaxEnabledExperiencesKey))
        MaxEnabledExperiences = preferences.GetInt(kMaxEnabledExperiencesKey, MaxEnabledExperiences);
}

void PlaylistSelectorUI::Update() {
    UI::CanvasGroup* group = nextButton.Get();
    if (!group) return;
    // The pick count is read every frame, so the button follows toggles, bulk changes and the
    // restore without being told by them.
    const bool usable = PickedCount() > 0;
    group->interactable = usable;
    group->blocksRaycasts = usable;
    group->alpha = usable ? 1.0f : kUnusableAlpha;
}

void PlaylistSelectorUI::LoadAndBuildPlaylists() {
    const auto files =
        Cache::CacheUtils::GetAllFilesFromCacheEndpoint(PlaylistsCacheEndpoint, "*" + PlaylistFileExtention);
    if (!files || files->empty()) {
        StatusTextView::TryWriteText(
            fmt::format("There Are No {0} Files In {1} folder, or folder itself is missing", PlaylistFileExtention,
                        Cache::CacheUtils::Root() + PlaylistsCacheEndpoint),
            10, LogType::Error);
        return;
    }
    std::vector<Player::LumoPlayList> playlists = Cache::CacheUtils::TryLoadAllFiles<Player::LumoPlayList>(*files);
    // Reached when files were found but none of them yielded a playlist.
    if (playlists.empty()) {
        StatusTextView::TryWriteText("Strange Error Happeed, list of playlists is empty", 10, LogType::Error);
        return;
    }
    SceneObject* parent = entreesParent.Get();
    if (!parent || !entreeTemplate) return;
    for (Player::LumoPlayList& playlist : playlists) {
        PlaylistEntreeUI& entry = entreeTemplate(*parent);
        // The row's Start reads the playlist and the URLs, so they are set right after creation,
        // before it runs.
        entry.playlist = std::move(playlist);
        entry.playlistSelectorUI = this;
        entry.SetServerRelatedUrls(serverUrl, experiencesEndpoint);
        childPlaylistEntrees.emplace_back(&entry);
    }
}

int PlaylistSelectorUI::PickedCount() const {
    int count = 0;
    for (const Ref<PlaylistEntreeUI>& entry : childPlaylistEntrees) {
        // Rows that have been destroyed count as zero, so their picks no longer use up the limit.
        if (entry) count += static_cast<int>(entry->selectedExperienceNames.size());
    }
    return count;
}

std::optional<std::string> PlaylistSelectorUI::IsExperienceAlreadyTaken(const std::string& experienceName) const {
    for (const Ref<PlaylistEntreeUI>& entry : childPlaylistEntrees) {
        if (!entry) continue;
        for (const std::string& name : entry->selectedExperienceNames) {
            if (name == experienceName) return entry->playlist.name;
        }
    }
    return std::nullopt;
}

// This is asked before a pick is added, hence >=. With a limit of 3, the third pick is accepted at
// a count of 2 and a fourth is refused at 3. A limit of 0 refuses every pick.
bool PlaylistSelectorUI::IsExperiencesLimitTaken() const { return PickedCount() >= MaxEnabledExperiences; }

void PlaylistSelectorUI::SetPlaylistToggles(bool on) {
    const auto entries = childPlaylistEntrees;
    for (const Ref<PlaylistEntreeUI>& entry : entries) {
        if (!entry) continue;
        // The playlist toggle is set silently because OnToggle is called directly on the next
        // line; a notification could run the same work twice.
        if (entry->playlistToggle) entry->playlistToggle->SetIsOnWithoutNotify(on);
        entry->OnToggle(on);
    }
}

void PlaylistSelectorUI::SelectAllExperiences() { SetPlaylistToggles(true); }

void PlaylistSelectorUI::RemoveAllSelectedExperiences() { SetPlaylistToggles(false); }

void PlaylistSelectorUI::SaveSelectedExperiencesSettings() {
    // With no rows built, for example when no playlist file was found, there is nothing to judge
    // the pick by, so the stored one is left untouched.
    if (childPlaylistEntrees.empty()) return;
    DictionaryStringExperienceSet pick;
    for (const Ref<PlaylistEntreeUI>& entry : childPlaylistEntrees) {
        if (!entry || entry->selectedExperienceNames.empty()) continue;
        ListOfExperienceSets sets;
        for (const std::string& name : entry->selectedExperienceNames) {
            // Picks are kept as names but saved as whole sets, so each name is looked up in its
            // playlist. The first match is taken, and a name with no match is left out.
            for (const ExperienceSet& set : entry->playlist.experienceSets) {
                if (set.name == name) {
                    sets.Add(set);
                    break;
                }
            }
        }
        pick.Add(entry->playlist.name, std::move(sets));
    }
    SettingsManager* settings = SettingsManager::instance();
    if (!settings) {
        StatusTextView::TryWriteText("Cannot load previous Settings\n,Settings Manager is absent", 2, LogType::Error);
        return;
    }
    if (pick.Count() > 0) {
        settings->SavePlplToConfig(pick);
    } else {
        // Nothing picked: the stored pick goes too, or the next start would bring it back.
        settings->ClearPlplConfig();
    }
}

void PlaylistSelectorUI::LoadSelectedExperiencesSettings() {
    // Current picks are cleared first so that they neither use up the limit nor block the stored
    // names as already taken. This happens even if the settings then turn out to be missing or
    // unreadable.
    RemoveAllSelectedExperiences();
    SettingsManager* settings = SettingsManager::instance();
    if (!settings) {
        StatusTextView::TryWriteText("Settings Manager is absent", 3, LogType::Error);
        return;
    }
    const std::optional<DictionaryStringExperienceSet> configuration = settings->ReadPlplFromConfig();
    if (!configuration) {
        StatusTextView::TryWriteText("Failed to load Plpl", 3, LogType::Error);
        return;
    }
    const auto entries = childPlaylistEntrees;
    // Keys and value lists are matched by position. Testing both sizes stops at the shorter one:
    // three keys with two lists restore two playlists.
    for (size_t k = 0; k < configuration->keys.size() && k < configuration->listOfValues.size(); ++k) {
        for (const Ref<PlaylistEntreeUI>& entry : entries) {
            if (!entry || entry->playlist.name != configuration->keys[k]) continue;
            for (const ExperienceSet& stored : configuration->listOfValues[k].List()) {
                const auto lines = entry->childExperiences;
                for (const Ref<PlaylistCachingEntreeUI>& line : lines) {
                    // The stored pick is replayed through the toggles, so the current limit
                    // applies: if it has been lowered since saving, the later experiences are
                    // refused. Stored names that no longer have a line are skipped.
                    if (line && line->toggle && line->experienceName == stored.name) line->toggle->SetIsOn(true);
                }
            }
        }
    }
}

Routine PlaylistSelectorUI::DelayedLoad(float delayTime) {
    co_await WaitForSeconds(delayTime);
    LoadSelectedExperiencesSettings();
}

}  // namespace Lumo::Menus
