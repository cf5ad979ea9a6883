// CustomBehaviourController: scene behaviour that depends on which experience is loaded,
// without code per tour.
//
// Each entry (`DependendExperiences`) names experiences; when one of them is loaded the entry
// shows its special scene objects and, at the end of each video, either moves on to the next
// set (`autoCycleVideos`) or goes back to a home experience (`autoGoHome`). The scene calls
// CheckForSpecialExperience with the name that the main controller's onExperienceLoaded
// carries; at most one entry is active at a time, and loading an experience no entry names
// puts the special objects back as they were.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Component.h"
#include "player/intro/ListenerSubscription.h"

namespace Lumo::CustomBehaviours {

struct AutoGoHome {
    bool shouldGetHomeAfterEnd = false;
    std::string homeExperienceName;

    AutoGoHome() = default;
    AutoGoHome(bool sholdGetHomeAfterEnd, std::string home)
        : shouldGetHomeAfterEnd(sholdGetHomeAfterEnd), homeExperienceName(std::move(home)) {}

    bool IsOn() const { return shouldGetHomeAfterEnd && !homeExperienceName.empty(); }
    const std::string& Home() const { return homeExperienceName; }
};

struct DependendExperiences {
    std::string label;  // for the people setting up the scene only
    std::vector<std::string> experienceNames;
    std::vector<Ref<SceneObject>> specialObjects;
    bool autoCycleVideos = false;
    AutoGoHome autoGoHome;

    // Run-time state.
    std::vector<bool> specialObjectsOriginalActiveState;
    bool specialDependenciesAreLoaded = false;

    bool CheckForExperienceMatch(const std::string& loadedExperienceName) const;
    void ActivateDependencies(Media::VideoPlayer* videoPlayer);
    void DeactivateDependencies(Media::VideoPlayer* videoPlayer);
    bool IsActivated() const { return specialDependenciesAreLoaded; }

private:
    // The end-of-video handler that activation added: removed by its own token, whatever the
    // entry's flags say by the time it is deactivated.
    Player::ListenerSubscription<Media::VideoPlayer> endHandler_;
};

class CustomBehaviourController : public Component {
public:
    Ref<Media::VideoPlayer> videoPlayer;
    std::vector<DependendExperiences> experienceDependencies;

    void OnDestroy() override;

    void CheckForSpecialExperience(const std::string& loadedExperienceName);
    void UnloadEverything();
    // Loads the next set; fits the video player's end notification.
    static void PlayNextVideo(Media::VideoPlayer* source);

    template <class T>
    static bool ArrayContainsGivenObject(const std::vector<T>& array, const T& obj) {
        for (const T& element : array) {
            if (element == obj) return true;
        }
        return false;
    }
};

}  // namespace Lumo::CustomBehaviours
