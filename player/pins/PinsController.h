// PinsController: turns the pin records of the current video set into pins around the viewer,
// and clears them again. The video controller calls ClearPins when a set change begins and
// UpdatePins once the new set's video is prepared.
//
// Spawning waits one frame after the clear (so the old pins are gone), migrates an experience
// of an older format, sorts the set's pins by kind (stably, so a saved file keeps its order
// within each kind) and creates each pin from the template of its kind. One controller lives
// per scene; a later one destroys its own object.
#pragma once

#include <vector>

#include "content/GazableModel.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "player/pins/PinTemplate.h"

namespace Lumo {

class Experience;
class GazableBase;

class PinsController : public Component, public Singleton<PinsController, SingletonPolicy::FirstLives> {
public:
    // Parent of every spawned pin; initialPosition is in its frame.
    Ref<SceneObject> pinsParent;
    // One template per gazableType (the index is the type).
    std::vector<PinTemplate> pinTemplates;
    float pinPlayerRotation = 0;
    float pinV1PlayerDistance = 70;
    // The format this build migrates to; 1 switches the migration off.
    float toolVersion = 1;

    void Awake() override;

    // Stops a spawn in progress, clears the pins and spawns those of the current set; none
    // when the controller is inactive.
    RoutineHandle UpdatePins();
    // Clears the pins (and stops a spawn in progress, which would bring them back); none when
    // the controller is inactive.
    RoutineHandle ClearPins();

    // The last pin object made and its pin component.
    SceneObject* LastPin() const { return tmpGazable.Get(); }
    GazableBase* LastPinComponent() const { return tmpGazableController.Get(); }
    bool IsSpawning() const { return spawn_.IsRunning(); }

    // Kind and look chosen for new pins in the authoring tool.
    int tmpSelectPinType = 0;
    int tmpSelectPinTypeIndex = 0;

protected:
    virtual Routine SpawnPinsRoutine();
    virtual Routine ClearPinsRoutine();
    // Raises std::out_of_range for a kind without a template, which ends the spawn.
    virtual void SpawnPin(const GazableModel& model);
    // Builds the pin from the template under pinsParent and sets it up; what the variants share.
    SceneObject* CreatePin(const PinTemplate& pinTemplate, const GazableModel& model);

    Ref<SceneObject> tmpGazable;
    Ref<GazableBase> tmpGazableController;

private:
    RoutineHandle spawn_;
};

// Marks every object under the parent (at any depth) that carries a pin component.
void DestroyPinsUnder(SceneObject& parent);

}  // namespace Lumo
