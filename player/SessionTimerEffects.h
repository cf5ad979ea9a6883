// What both session timer views draw with: the mm:ss text of a time, the flickering of a
// fading group, and a notice that fades in, stays and fades out. The views own the routines;
// these only describe one run of each.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Lumo {
class Component;
class SceneObject;
}
namespace Lumo::UI {
class CanvasGroup;
}

namespace Lumo::Player::SessionTimer {

// "mm:ss": the minutes within the hour and the seconds, each with two digits, both cut and not
// rounded (65 s reads "01:05", 3,600 s "00:00"). A negative or non-finite time reads "00:00".
std::string FormatTimeLeft(float seconds);

// Switches the object (when there is one) only when its own state differs.
void SetObjectActive(SceneObject* object, bool active);

struct FlickerOptions {
    // Seconds of one fade out or one fade in.
    float period = 1;
    // Fade smoothly, or switch between invisible and visible.
    bool smooth = true;
    // At the end jump back to full opacity, or fade back faster than the flicker faded.
    bool backInstantly = false;
    float backSpeedModifier = 3;
};

// The flickering of one group, started and stopped by a view. A new start ends a running one
// first. When asked to stop, the group returns to full opacity (at once, or fading back from
// the opacity it has).
class Flicker {
public:
    void Start(Component& owner, Ref<UI::CanvasGroup> group, FlickerOptions options);
    // Asks the running flicker to end; it brings the group back to full opacity.
    void RequestStop() { wanted_ = false; }
    // Ends at once with the group fully shown.
    void StopNow();
    bool IsRunning() const { return routine_.IsRunning(); }

private:
    Routine Run(Ref<UI::CanvasGroup> group, FlickerOptions options);

    RoutineHandle routine_;
    Ref<UI::CanvasGroup> group_;
    bool wanted_ = false;
};

struct NoticeTimes {
    float fade = 0.5f;  // seconds of each fade
    float seen = 2;     // seconds at full opacity between them
};

// Fades the group in over `fade` seconds, holds it for `seen`, fades it out and switches its
// object off; without a group only waits the hold time.
Routine FadeNotice(Ref<UI::CanvasGroup> group, NoticeTimes times);

}  // namespace Lumo::Player::SessionTimer
