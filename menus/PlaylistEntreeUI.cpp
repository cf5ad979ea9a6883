/*
 * Builds one playlist's row and its experience lines, and records which of them are picked. Start
 * fills in the name, requests the icon, creates a line per experience set and collapses them.
 * Picking the whole playlist goes through the lines' toggles; each line then calls back into
 * SelectExperience, which asks the selector about the limit and existing picks. The resulting
 * selectedExperienceNames is what the selector counts, searches and saves.
 */
#include "menus/PlaylistEntreeUI.h"

#include <algorithm>

#include <fmt/format.h>

#include "delivery/FileDownloadManager.h"
#include "menus/CachingEntreeUI.h"
#include "menus/PlaylistCachingEntreeUI.h"
#include "menus/PlaylistSelectorUI.h"
#include "platform/core/Log.h"
#include "platform/io/Image.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/StatusTextView.h"

namespace Lumo::Menus {

void PlaylistEntreeUI::SetServerRelatedUrls(std::string server, std::string endpoint) {
    serverUrl = std::move(server);
    experiencesEndpoint = std::move(endpoint);
}

std::string PlaylistEntreeUI::ExperienceUrl(const std::string& experienceName) const {
    return fmt::format("{0}/{1}/{2}.lumo", serverUrl, experiencesEndpoint, experienceName);
}

// The playlist, selector and server URLs must be set before this runs, because the lines and their
// download URLs are built from them here and not updated later.
void PlaylistEntreeUI::Start() {
    LoadIcon();
    if (playlistNameHolder) playlistNameHolder->text = playlist.name;
    if (SceneObject* parent = experiencesEntreeParent.Get(); parent && experienceTemplate) {
        for (const ExperienceSet& set : playlist.experienceSets) {
            PlaylistCachingEntreeUI& line = experienceTemplate(*parent);
            if (CachingEntreeUI* caching = line.CachingPart()) caching->experienceURL = ExperienceUrl(set.name);
            // A line without its playlist entry turns its toggle straight back off, so this link
            // must exist before anything can be picked.
            line.ple = this;
            line.experienceName = set.name;
            childExperiences.emplace_back(&line);
        }
    }
    OnDropdownDeactivated();
}

void PlaylistEntreeUI::LoadIcon() {
    auto* manager = Cache::FileDownloadManager::instance();
    if (playlist.iconURL.empty() || !manager) return;
    // The download may finish after this entry is destroyed; the Ref lets the callback notice that
    // and stop.
    Ref<PlaylistEntreeUI> self(this);
    manager->LoadFromCacheOrDownload(playlist.iconURL, [self](Cache::DownloadResult result, const std::string& path) {
        PlaylistEntreeUI* entry = self.Get();
        if (!entry || result != Cache::DownloadResult::Success) return;
        IO::DecodedImage decoded = IO::LoadImageFile(path);
        if (!decoded.ok()) {
            Log::Warning(decoded.error);
            return;
        }
        if (entry->playlistIconHolder)
            entry->playlistIconHolder->sprite =
                UI::Sprite::Create(std::make_shared<Media::Texture>(std::move(decoded.texture)));
    });
}

void PlaylistEntreeUI::OnToggle(bool input) {
    if (input) {
        SelectPlaylist();
    } else {
        DeSelectPlaylist();
    }
}

void PlaylistEntreeUI::SelectPlaylist() {
    // Copy: a line's answer may not change the list, but a handler could destroy lines.
    const auto lines = childExperiences;
    // Lines are switched on in playlist order, so the first ones win when the limit is near. With
    // room for one more pick, a playlist of four unpicked, untaken experiences gets its first, and
    // the other three are refused and switch themselves off.
    for (const Ref<PlaylistCachingEntreeUI>& line : lines) {
        if (line && line->toggle) line->toggle->SetIsOn(true);
    }
}

void PlaylistEntreeUI::DeSelectPlaylist() {
    const auto lines = childExperiences;
    for (const Ref<PlaylistCachingEntreeUI>& line : lines) {
        if (line && line->toggle) line->toggle->SetIsOn(false);
    }
}

// Returns true only when the name was recorded; on false the calling line switches its toggle off.
// The limit is tested before the holder, so its message wins when both apply. The holder search
// covers this playlist's own picks as well, and with no selector neither check is made.
bool PlaylistEntreeUI::SelectExperience(const std::string& name) {
    PlaylistSelectorUI* selector = playlistSelectorUI.Get();
    const std::optional<std::string> holder = selector ? selector->IsExperienceAlreadyTaken(name) : std::nullopt;
    if (selector && selector->IsExperiencesLimitTaken()) {
        StatusTextView::TryWriteText("Maximum Enabled Experiences limit has been reached", 3, LogType::Log);
        return false;
    }
    if (holder) {
        StatusTextView::TryWriteText(
            fmt::format("Experience you are trying to Choose ({0}) is already chosen in Playlist {1}", name, *holder), 10,
            LogType::Warning);
        return false;
    }
    selectedExperienceNames.push_back(name);
    return true;
}

void PlaylistEntreeUI::DeselectExperience(const std::string& name) {
    // Removes one occurrence and keeps the order of the rest. A name that is not picked is
    // ignored, which matters because a refused line is switched off without having been recorded.
    auto it = std::find(selectedExperienceNames.begin(), selectedExperienceNames.end(), name);
    if (it != selectedExperienceNames.end()) selectedExperienceNames.erase(it);
}

void PlaylistEntreeUI::OnDropdownActivated() {
    for (const Ref<PlaylistCachingEntreeUI>& line : childExperiences) {
        if (!line) continue;
        SceneObject& object = line->gameObject();
        // Only the flag is cleared; the offset added on collapsing is not subtracted here, so the
        // line's position is left to the layout.
        if (auto* element = object.GetComponent<UI::LayoutElement>()) element->ignoreLayout = false;
    }
}

void PlaylistEntreeUI::OnDropdownDeactivated() {
    for (const Ref<PlaylistCachingEntreeUI>& line : childExperiences) {
        if (!line) continue;
        SceneObject& object = line->gameObject();
        auto* element = object.GetComponent<UI::LayoutElement>();
        if (!element) element = &object.AddComponent<UI::LayoutElement>();
        // A line already out of the layout is already out of view.
        if (element->ignoreLayout) continue;
        element->ignoreLayout = true;
        if (auto* rect = object.GetComponent<UI::RectTransform>()) rect->anchoredPosition.x += kCollapsedOffset;
    }
}

void PlaylistEntreeUI::OnClickDownloadContent() {
    LoadIcon();
    for (const Ref<PlaylistCachingEntreeUI>& line : childExperiences) {
        if (!line) continue;
        CachingEntreeUI* caching = line->CachingPart();
        // Lines with a download under way are left alone, so pressing the button again does not
        // start them twice.
        if (caching && !caching->IsDownloading()) caching->DownloadExperienceContent(this);
    }
}

}  // namespace Lumo::Menus
