// PlaylistSelectorUI: the playlist selector, one state of the "Main" menu, on which the
// operator picks which experiences of which playlists the player offers.
//
// At its start it lists the playlist files in the cache, builds one playlist entry per file and,
// a moment later, restores the pick saved in the playlist configuration. An experience can be
// picked from one playlist only, and at most MaxEnabledExperiences in all (the preference
// "MaxEnabledExperiences" replaces the default). The continue button is usable exactly while
// something is picked. SaveSelectedExperiencesSettings writes the pick back; saving an empty
// pick removes the stored one, so a cleared pick stays cleared after a restart.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class CanvasGroup;
}

namespace Lumo::Menus {

class PlaylistEntreeUI;

// Builds one playlist entry under the parent.
using PlaylistEntreeTemplate = std::function<PlaylistEntreeUI&(SceneObject& parent)>;

class PlaylistSelectorUI : public Component {
public:
    static constexpr const char* kMaxEnabledExperiencesKey = "MaxEnabledExperiences";

    // The continue button's group: it lets clicks and gaze through only while something is
    // picked, whatever kind of button sits below it.
    Ref<UI::CanvasGroup> nextButton;
    std::string PlaylistsCacheEndpoint = "/playlists";
    std::string PlaylistFileExtention = ".lumopl";
    Ref<SceneObject> entreesParent;
    PlaylistEntreeTemplate entreeTemplate;
    std::string serverUrl;
    std::string experiencesEndpoint = "experiences";
    float LoadSettingsOnStartDelay = 1;
    int MaxEnabledExperiences = 12;

    void OnClickContinue();
    void OnClickBack();
    void OnClickCancel();
    void SelectAllExperiences();
    void RemoveAllSelectedExperiences();
    // The first playlist (in entry order) holding the name among its picks.
    std::optional<std::string> IsExperienceAlreadyTaken(const std::string& experienceName) const;
    // Whether no further experience may be picked: MaxEnabledExperiences are picked already.
    bool IsExperiencesLimitTaken() const;
    void SaveSelectedExperiencesSettings();
    void LoadSelectedExperiencesSettings();
    Routine DelayedLoad(float delayTime);

    const std::vector<Ref<PlaylistEntreeUI>>& ChildPlaylistEntrees() const { return childPlaylistEntrees; }
    int PickedCount() const;

    void Start() override;
    void Update() override;

private:
    void LoadAndBuildPlaylists();
    void SetPlaylistToggles(bool on);

    std::vector<Ref<PlaylistEntreeUI>> childPlaylistEntrees;
};

}  // namespace Lumo::Menus
