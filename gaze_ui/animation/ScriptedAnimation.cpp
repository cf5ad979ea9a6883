/*
 * Turns elapsed seconds into whole frames, and the frame reached into an interval from 0 to 1 at
 * which the change records act. Tick counts the frames due and hands them to TickCycling for a
 * forward run that loops or mirrors, otherwise to TickOnce. Initialize must run before the first
 * Tick, since it works out the frame slices and a zero slice counts as an animation without
 * length.
 */
#include "gaze_ui/animation/ScriptedAnimation.h"

#include <algorithm>
#include <cmath>

namespace Lumo::UI::Animation {

int ScriptedAnimation::LastFrame() const {
    // Zero or one frame still makes one step from the start to the end.
    return std::max(AnimationDurationFrames - 1, 1);
}

// LastFrame is at least 1, so this never divides by zero; of 30 frames, frame 15 gives 15 / 29,
// about 0.52.
float ScriptedAnimation::IntervalAt(int frame) const {
    return static_cast<float>(std::clamp(frame, 0, LastFrame())) / static_cast<float>(LastFrame());
}

std::vector<IChange*> ScriptedAnimation::changes() {
    return {&colorChanges, &actuators, &scalers, &locationTransitions, &materialOverrides, &SpriteOverrideChanges,
            &EventEmissions};
}

void ScriptedAnimation::Initialize() {
    currentProgressFrame = 0;
    currentDeltaTime = 0;
    lastTickForward_ = true;
    playingForward_ = true;
    const float frames = static_cast<float>(std::max(AnimationDurationFrames, 1));
    secondsPerFrameSliceForward = AnimationDurationSeconds / frames;
    secondsPerFrameSliceBackward = DeactivationDuration / frames;
    for (IChange* change : changes()) change->Initialize();
    materialTextureOverrides.Initialize();
}

bool ScriptedAnimation::ActAll(float interval, bool forward) {
    bool allDone = true;
    // The call stands left of && so that every record acts even after an earlier one has answered
    // false.
    for (IChange* change : changes()) allDone = change->ActIfNeeded(interval, forward) && allDone;
    return allDone;
}

bool ScriptedAnimation::Tick(float deltaTime, bool shouldMoveForward) {
    if (!isEnabledAnimation)
        return true;
    // A turn keeps the current frame but drops the time gathered at the other direction's slice.
    if (shouldMoveForward != lastTickForward_) {
        lastTickForward_ = shouldMoveForward;
        playingForward_ = shouldMoveForward;
        currentDeltaTime = 0;
    }
    const bool cycling = shouldMoveForward && (shouldMirror || shouldLoop);
    // At most one whole cycle per tick: a tiny slice must not count frames without end.
    const int mostFrames = cycling ? 2 * LastFrame() : LastFrame();
    const float slice = shouldMoveForward ? secondsPerFrameSliceForward : secondsPerFrameSliceBackward;
    int frames = 0;
    if (!(slice > 0)) {
        frames = mostFrames;
        currentDeltaTime = 0;
    } else {
        currentDeltaTime += std::max(deltaTime, 0.0f);
        // With 30 frames in 1 s, a tick of 0.05 s is 1.5 slices: one frame plays and about 0.017 s
        // carries over. The quotient stays a double until it is known to be below mostFrames, so
        // the cast to int can't overflow.
        const double whole = std::floor(static_cast<double>(currentDeltaTime) / slice);
        if (whole >= mostFrames) {
            frames = mostFrames;
            currentDeltaTime = 0;
        } else if (whole >= 1) {
            frames = static_cast<int>(whole);
            currentDeltaTime -= static_cast<float>(frames) * slice;
        }
    }
    if (cycling)
        return TickCycling(frames);
    return TickOnce(frames, shouldMoveForward);
}

bool ScriptedAnimation::TickOnce(int frames, bool forward) {
    const int end = forward ? LastFrame() : 0;
    if (frames <= 0)
        return currentProgressFrame == end;
    currentProgressFrame = std::clamp(currentProgressFrame + (forward ? frames : -frames), 0, LastFrame());
    return ActAll(IntervalAt(currentProgressFrame), forward);
}

bool ScriptedAnimation::TickCycling(int frames) {
    bool actedAtBound = false;
    // Steps singly so that neither end is skipped: mirrored, three frames from 28 of 29 act at 29,
    // turn, and stop at 27, which acts after the loop.
    for (int i = 0; i < frames; ++i) {
        actedAtBound = false;
        currentProgressFrame += playingForward_ ? 1 : -1;
        if (playingForward_ && currentProgressFrame >= LastFrame()) {
            currentProgressFrame = LastFrame();
            ActAll(1, true);
            actedAtBound = true;
            if (shouldMirror) {
                playingForward_ = false;
            } else {
                // A loop begins again from how the targets were before its first step.
                ActAll(0, false);
                currentProgressFrame = 0;
            }
        } else if (!playingForward_ && currentProgressFrame <= 0) {
            currentProgressFrame = 0;
            ActAll(0, false);
            actedAtBound = true;
            playingForward_ = true;
        }
    }
    if (frames > 0 && !actedAtBound)
        ActAll(IntervalAt(currentProgressFrame), playingForward_);
    return false;
}

}  // namespace Lumo::UI::Animation
