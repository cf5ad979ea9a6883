// AnimationChange<T>: one change record of a scripted animation, a sequence of timed
// compositions of one kind (see TimeChangeComposition). Initialize sorts the sequence by start
// and, when a start lies past 1, scales every start into 0..1; ActIfNeeded lets each
// composition act at the animation's interval and answers whether all of them are done.
#pragma once

#include <algorithm>
#include <vector>

#include "gaze_ui/animation/TimeChangeCompositions.h"

namespace Lumo::UI::Animation {

class IChange {
public:
    virtual ~IChange() = default;
    virtual void Initialize() = 0;
    virtual bool ActIfNeeded(float interval, bool shouldMoveForward) = 0;
};

template <class T>
class AnimationChange : public IChange {
public:
    bool changeIsEnabled = true;
    std::vector<T> sequence;
    float currentIntervalValue = 0;

    void Initialize() override {
        currentIntervalValue = 0;
        std::stable_sort(sequence.begin(), sequence.end(),
                         [](const T& a, const T& b) { return a.CompareTo(&b) < 0; });
        if (!sequence.empty() && sequence.back().startInterval > 1) {
            const float last = sequence.back().startInterval;
            for (T& step : sequence) step.startInterval = std::max(step.startInterval / last, 0.0f);
        }
        // Each step's span ends where the next one starts; the last one's at the end.
        for (size_t i = 0; i < sequence.size(); ++i)
            sequence[i].Initialize(i + 1 < sequence.size() ? sequence[i + 1].startInterval : 1.0f);
    }

    // A disabled record holds nothing up: it counts as done without acting.
    bool ActIfNeeded(float interval, bool shouldMoveForward) override {
        currentIntervalValue = interval;
        if (!changeIsEnabled)
            return true;
        bool allDone = true;
        // Undoing goes from the latest step back, so a target that two steps change ends with
        // what the earlier one found.
        if (shouldMoveForward) {
            for (T& step : sequence) allDone = step.Act(interval, true) && allDone;
        } else {
            for (auto it = sequence.rbegin(); it != sequence.rend(); ++it) allDone = it->Act(interval, false) && allDone;
        }
        return allDone;
    }
};

class ColorChangeChange : public AnimationChange<ColorChange> {};
class ActuatorChange : public AnimationChange<Actuator> {};
class ScalerChange : public AnimationChange<Scaler> {};
class LocationTransitionChange : public AnimationChange<LocationTransition> {};
class MaterialOverrideChange : public AnimationChange<MaterialOverride> {};
class MaterialTextureOverrideChange : public AnimationChange<MaterialTextureOverride> {};
class SpriteOverrideChange : public AnimationChange<SpriteOverride> {};
class EventEmitterChange : public AnimationChange<EventEmitter> {};

}  // namespace Lumo::UI::Animation
