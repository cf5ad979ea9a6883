// AppsTransitionManager: carries the name of an experience from one scene to the player scene.
//
// It lives for the whole run (the first instance stays, a later one destroys its own object).
// A menu stores a name here; the player scene started in loadSavedExperience mode consumes it.
#pragma once

#include <string>

#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo::Player {

class AppsTransitionManager : public Component,
                              public Singleton<AppsTransitionManager, SingletonPolicy::FirstLives> {
public:
    bool hasTransitioned = false;
    std::string experienceName;

    void Awake() override;

    bool HasTransitioned() const { return hasTransitioned; }
    // Setting it to true also makes the main controller start straight into VR.
    void SetHasTransitioned(bool value);
    const std::string& ExperienceName() const { return experienceName; }
    void SetExperienceName(std::string name) { experienceName = std::move(name); }
};

}  // namespace Lumo::Player
