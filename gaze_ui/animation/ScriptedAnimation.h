// ScriptedAnimation: a fixed number of frames played over a time span, with lists of timed
// change records (colour blends, show/hide, scaling, moves, material and sprite swaps, event
// emissions). A state of a ScriptedAnimationAnimator ticks its animations once per frame.
//
// The animation's interval runs from 0 at frame 0 to 1 at the last frame; every change acts at
// it. Forward ticks advance one frame per AnimationDurationSeconds / frames of accumulated time
// and finish once every change is done (or, with no whole frame to advance, once the last frame
// has been reached). Backward ticks play towards frame 0 with DeactivationDuration and undo the
// changes. A mirrored animation plays forward and back again, a looped one starts over from its
// first frame with its changes undone; both run until they are stopped and never finish.
//
// An animation of zero or one frame has one step from its start to its end; a span of zero (or
// less) seconds goes there at the first tick.
#pragma once

#include <string>
#include <vector>

#include "gaze_ui/animation/AnimationChange.h"
#include "platform/core/Event.h"

namespace Lumo::UI::Animation {

class ScriptedAnimation {
public:
    std::string Name = "Script Animation";
    int AnimationDurationFrames = 30;
    float AnimationDurationSeconds = 1.0f;
    bool isEnabledAnimation = true;
    bool shouldLoop = false;
    bool shouldMirror = true;
    // Carried with the record; stopping a state always plays its animations backward.
    bool shuldReverseOnDeactivate = true;
    float DeactivationDuration = 0.1f;
    // Carried with the record; nothing raises it.
    Event<> OnAnimationCycleDone;
    ColorChangeChange colorChanges;
    ActuatorChange actuators;
    ScalerChange scalers;
    LocationTransitionChange locationTransitions;
    MaterialOverrideChange materialOverrides;
    MaterialTextureOverrideChange materialTextureOverrides;
    SpriteOverrideChange SpriteOverrideChanges;
    EventEmitterChange EventEmissions;

    // Run time.
    float secondsPerFrameSliceForward = 0;
    float secondsPerFrameSliceBackward = 0;
    int currentProgressFrame = 0;
    float currentDeltaTime = 0;

    // Back to frame 0 with nothing applied; works out the frame slices.
    void Initialize();
    // Advances by the frame's elapsed time in the given direction; answers whether finished.
    bool Tick(float deltaTime, bool shouldMoveForward);

    // The change records an animation acts on, in acting order. Texture swaps are not among
    // them: materials have no texture properties to swap.
    std::vector<IChange*> changes();
    // The interval of a frame: its fraction of the way from the first frame to the last.
    float IntervalAt(int frame) const;
    // The index of the last frame.
    int LastFrame() const;

private:
    bool ActAll(float interval, bool forward);
    bool TickOnce(int frames, bool forward);
    bool TickCycling(int frames);

    bool lastTickForward_ = true;
    bool playingForward_ = true;
};

}  // namespace Lumo::UI::Animation
