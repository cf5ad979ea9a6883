/*
 * Turns the settings' behaviour entries into components on one scene object. The object stays
 * inactive until the fields are filled, so the components never become active half set up. From
 * then on the main controller's loaded event brings each experience's name to
 * CheckForSpecialExperience.
 */
#include "app/PlayerBehaviours.h"

#include "platform/media/VideoPlayer.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"
#include "player/behaviours/CustomBehaviourController.h"
#include "player/behaviours/CustomEventCallbacks.h"
#include "player/behaviours/CustomEvents.h"

namespace Lumo::App {

PlayerBehaviours BuildPlayerBehaviours(Engine& engine, const PlayerSettings& settings, Media::VideoPlayer& video,
                                       MultiMediaController& media, Player::MainController& main) {
    PlayerBehaviours built;
    SceneObject& object = engine.CreateObject("CustomBehaviours");
    object.SetActive(false);

    auto& behaviours = object.AddComponent<CustomBehaviours::CustomBehaviourController>();
    behaviours.videoPlayer = &video;
    for (const PlayerSettings::ExperienceBehaviour& entry : settings.experienceBehaviours) {
        // The reference is used only within this pass, before the next emplace_back can move the
        // elements.
        CustomBehaviours::DependendExperiences& dependency = behaviours.experienceDependencies.emplace_back();
        dependency.label = entry.label;
        dependency.experienceNames = entry.experiences;
        dependency.autoCycleVideos = entry.autoCycleVideos;
        // A home experience switches the flag on: "Lobby" gives {true, "Lobby"}, an empty one
        // {false, ""}.
        dependency.autoGoHome = {!entry.homeExperience.empty(), entry.homeExperience};
    }

    auto& events = object.AddComponent<Player::CustomEventForExperienceVideoSetEmissionController>();
    events.multimediaController = &media;
    events.mainController = &main;
    auto& callbacks = object.AddComponent<Player::CustomEventCallbacks>();
    object.SetActive(true);

    // The event may outlive the component, so the handler tests a Ref.
    Ref<CustomBehaviours::CustomBehaviourController> b(&behaviours);
    main.onExperienceLoaded.Add([b](const std::string& name) {
        if (b) b->CheckForSpecialExperience(name);
    });

    built.behaviours = &behaviours;
    built.events = &events;
    built.callbacks = &callbacks;
    return built;
}

}  // namespace Lumo::App
