// PlaylistEntreeUI: one playlist of the playlist selector, with its icon, its name, a toggle
// for the whole playlist and one experience line per entry of the playlist. It keeps the names
// picked from this playlist, in pick order, and collapses or expands its lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/Playlist.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Image;
class Text;
class Toggle;
}  // namespace Lumo::UI

namespace Lumo::Menus {

class PlaylistCachingEntreeUI;
class PlaylistSelectorUI;

// Builds one experience line (toggle part and caching part on one object) under the parent.
using PlaylistExperienceTemplate = std::function<PlaylistCachingEntreeUI&(SceneObject& parent)>;

class PlaylistEntreeUI : public Component {
public:
    // How far a collapsed line is moved out of view, to the right.
    static constexpr float kCollapsedOffset = 39204;

    Player::LumoPlayList playlist;
    std::vector<std::string> selectedExperienceNames;
    Ref<UI::Image> playlistIconHolder;
    Ref<UI::Text> playlistNameHolder;
    Ref<SceneObject> experiencesEntreeParent;
    PlaylistExperienceTemplate experienceTemplate;
    Ref<PlaylistSelectorUI> playlistSelectorUI;
    std::vector<Ref<PlaylistCachingEntreeUI>> childExperiences;
    // The toggle for the whole playlist.
    Ref<UI::Toggle> playlistToggle;

    void OnToggle(bool input);
    void SelectPlaylist();
    void DeSelectPlaylist();
    bool SelectExperience(const std::string& name);
    void DeselectExperience(const std::string& name);
    void OnDropdownActivated();
    void OnDropdownDeactivated();
    void OnClickDownloadContent();
    void SetServerRelatedUrls(std::string serverUrl, std::string experiencesEndpoint);

    // "{server}/{endpoint}/{name}.lumo".
    std::string ExperienceUrl(const std::string& experienceName) const;

    void Start() override;

private:
    void LoadIcon();

    std::string serverUrl;
    std::string experiencesEndpoint;
};

}  // namespace Lumo::Menus
