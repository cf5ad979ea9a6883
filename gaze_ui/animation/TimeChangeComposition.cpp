/*
 * Decides when a step captures, applies and restores its target, leaving the how to the derived
 * kinds. Act keeps two flags: applied_ says that a captured value is waiting to be given back,
 * isDone that nothing is left to do in the current direction. Initialize has to run first, as it
 * fixes the end of the span.
 */
#include "gaze_ui/animation/TimeChangeComposition.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace Lumo::UI::Animation {

void TimeChangeComposition::Initialize(float nextCompStart) {
    localCurrentInteval = 0;
    isDone = false;
    applied_ = false;
    // The lower bound is capped at 1 to keep it from passing the upper one, which std::clamp
    // doesn't allow; a start of 0.3 with the next at 0.2 gives an end of 0.3.
    endInterval = std::clamp(nextCompStart, std::min(startInterval, 1.0f), 1.0f);
}

float TimeChangeComposition::LocaliseInterval(float globalInterval) const {
    const float span = endInterval - startInterval;
    if (!(span > 0))
        return globalInterval >= startInterval ? 1.0f : 0.0f;
    // A span from 0.2 to 0.6 at interval 0.3 gives 0.25.
    return std::clamp((globalInterval - startInterval) / span, 0.0f, 1.0f);
}

bool TimeChangeComposition::Act(float interval, bool shouldMoveForward) {
    if (shouldMoveForward) {
        if (applied_ && isDone)
            return true;
        if (interval < startInterval)
            return isDone = false;
        // Captured once per run, or each blend would start from its own last result.
        if (!applied_) {
            Capture();
            applied_ = true;
        }
        localCurrentInteval = IsInstant() ? 1.0f : LocaliseInterval(interval);
        isDone = Apply(localCurrentInteval) && localCurrentInteval >= 1;
        return isDone;
    }
    if (!applied_)
        return isDone = true;
    // Back at the very start every step is undone; elsewhere a step stays applied down to its
    // start, so playing back shows at each frame what playing forward showed there.
    if (interval >= startInterval && interval > 0) {
        // Past its span a later step has taken over the target.
        if (!IsInstant() && interval < endInterval) {
            localCurrentInteval = LocaliseInterval(interval);
            Apply(localCurrentInteval);
        }
        // applied_ stays set, so turning forward here resumes from the value first captured.
        return isDone = false;
    }
    Restore();
    applied_ = false;
    localCurrentInteval = 0;
    return isDone = true;
}

int TimeChangeComposition::CompareTo(const TimeChangeComposition* other) const {
    if (other == nullptr)
        throw std::invalid_argument("Object is not a TimeChangeComposition, Cannot Compare " + ToString());
    if (startInterval < other->startInterval)
        return -1;
    return startInterval > other->startInterval ? 1 : 0;
}

std::string TimeChangeComposition::ToString() const {
    std::ostringstream text;
    text << KindName() << "\nstartInterval:" << startInterval << "\nisOneActioned:"
         << (isOneActioned ? "True" : "False") << "\tisDone" << (isDone ? "True" : "False");
    return text.str();
}

}  // namespace Lumo::UI::Animation
