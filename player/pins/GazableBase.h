// GazableBase: the common part of every pin in the scene. It keeps the pin record it shows,
// places the pin around the viewer, follows the gaze (Passive while idle, Active while looked
// at, DidStartAction once it acts) with a colour or an animator flag, and acts once the gaze
// has rested on it for the dwell time or its gaze button fires. A pin acts at most once.
//
// The scene routes three calls to it: OnStartGaze and OnEndGaze when the gaze pointer enters
// and leaves the pin, OnTriggerGaze when the gaze button on the pin fires (after its dwell, or
// at once on a click). Kinds of pins override the virtual operations.
#pragma once

#include <functional>

#include "content/GazableModel.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "player/pins/PinPlacement.h"

namespace Lumo::UI {
class Animator;
class Image;
}  // namespace Lumo::UI

namespace Lumo {

class GazableBase : public Component {
public:
    Ref<UI::Image> uiRenderer;
    Color passiveColor = Color::White();
    Color activeColor = Color::Yellow();
    Color didStartActionColor = Color::Yellow();
    Color visitedColor = {0.6f, 0.6f, 0.6f, 1};
    Ref<UI::Animator> animator;
    float transitionSpeed = 5;
    // The record this pin shows: a copy, so that sorting or editing the set's list (or a new
    // experience) never moves it under the pin.
    GazableModel model;
    // Set by the pins controller before SetupGazable.
    PinPlacement placement;

    virtual void SetupGazable(const GazableModel& newModel);
    virtual void UpdateGazable();
    virtual void OnStartGaze();
    virtual void OnEndGaze();
    virtual void OnTriggerGaze();
    virtual void ActivateGazable();

    void Update() override { UpdateGazable(); }

    GazableState State() const { return state; }
    bool GazableGotActivated() const { return gazableGotActivated; }
    bool ThisSetWasAlreadyVisited() const { return thisSetWasAlreadyVisited; }

    // The blend from `current` towards `target` by `factor`: the factor and every channel are
    // kept within [0, 1], so a long frame or a fast speed lands on the target, never beyond it.
    static Color ApproachColor(const Color& current, const Color& target, float factor);

protected:
    // The colour for the present state, by the base rule.
    Color StateColor() const;
    // Whether the gaze has rested on the pin for longer than the dwell time of the shared gaze
    // settings (never without settings: then only the gaze button makes the pin act).
    bool DwellTimePassed() const;
    // Stops gaze hits on the pin: its collider, or without one its graphic.
    void DisableGazeHits();
    // The shared action of pins that leave the set: transition sound, DidStartAction, no more
    // hits, 0.1 s, then the action, then Passive again.
    void StartAction(std::function<void()> action);
    void PlayGazeSound() const;
    void PlayGazeOutSound() const;

    GazableState state = GazableState::Passive;
    bool thisSetWasAlreadyVisited = false;
    double gazeStartTime = 0;
    bool gazableGotActivated = false;

private:
    Routine Act(std::function<void()> action);
};

}  // namespace Lumo
