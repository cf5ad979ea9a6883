/*
 * Turns a time into text and changes a canvas group's opacity over several frames, as a repeating
 * flicker or as a notice. Flicker::Start launches Run as a routine; they share wanted_, which
 * RequestStop clears so that Run leaves its loop and brings the opacity back itself. FadeNotice
 * runs Fade twice around a wait.
 */
#include "player/SessionTimerEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Time.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"

namespace Lumo::Player::SessionTimer {

std::string FormatTimeLeft(float seconds) {
    // Has to come before the cast, as converting NaN or an infinity to an integer is undefined.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto whole = static_cast<long long>(seconds);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60));
    return text;
}

void SetObjectActive(SceneObject* object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

void Flicker::Start(Component& owner, Ref<UI::CanvasGroup> group, FlickerOptions options) {
    routine_.Stop();
    if (!group) return;
    group_ = group;
    // Set before Run starts: were it false, Run would skip its loop and go straight to the ending.
    wanted_ = true;
    routine_ = owner.StartRoutine(Run(std::move(group), options));
}

void Flicker::StopNow() {
    routine_.Stop();
    wanted_ = false;
    // The stopped routine no longer reaches its own ending, so the opacity is restored here.
    if (group_) group_->alpha = 1;
}

Routine Flicker::Run(Ref<UI::CanvasGroup> group, FlickerOptions options) {
    const float period = options.period;
    float counter = 0;
    bool goingInvisible = true;
    while (wanted_) {
        co_await NextFrame();
        if (!group) co_return;
        // A stop requested during the wait leaves before the opacity changes again, so the fade
        // back starts from what was last drawn.
        if (!wanted_) break;
        counter += Time().deltaTime;
        const float faded = period > 0 ? std::clamp(counter / period, 0.0f, 1.0f) : 1.0f;
        if (options.smooth) {
            group->alpha = goingInvisible ? 1 - faded : faded;
        } else {
            group->alpha = goingInvisible ? 0.0f : 1.0f;
        }
        if (counter > period) {
            counter = 0;
            goingInvisible = !goingInvisible;
        }
    }
    if (!group) co_return;
    if (options.backInstantly || !options.smooth || period <= 0) {
        group->alpha = 1;
        co_return;
    }
    // The fade back starts from the opacity the group has: on the way in, the counter that
    // gives that opacity on the way back is the rest of the period.
    if (!goingInvisible) counter = period - counter;
    // With period 0.5, a stop at counter 0.3 while fading out finds opacity 0.4; at modifier 3, a
    // 0.02 s frame takes the counter to 0.24 and the opacity to 0.52.
    while (counter >= 0) {
        counter -= Time().deltaTime * options.backSpeedModifier;
        group->alpha = std::clamp((period - counter) / period, 0.0f, 1.0f);
        co_await NextFrame();
        if (!group) co_return;
    }
    group->alpha = 1;
}

namespace {

// Opacity from 0 to 1 (or back) over `seconds`, a step per frame.
Routine Fade(Ref<UI::CanvasGroup> group, float seconds, bool in) {
    float gone = 0;
    while (gone < seconds) {
        co_await NextFrame();
        if (!group) co_return;
        gone += Time().deltaTime;
        const float part = std::clamp(gone / seconds, 0.0f, 1.0f);
        group->alpha = in ? part : 1 - part;
    }
    group->alpha = in ? 1.0f : 0.0f;
}

}  // namespace

Routine FadeNotice(Ref<UI::CanvasGroup> group, NoticeTimes times) {
    if (!group) {
        co_await WaitForSeconds(times.seen);
        co_return;
    }
    // Made invisible before the object is switched on, so the notice does not flash at its old
    // opacity.
    group->alpha = 0;
    group->gameObject().SetActive(true);
    co_await Fade(group, times.fade, true);
    co_await WaitForSeconds(times.seen);
    co_await Fade(group, times.fade, false);
    if (!group) co_return;
    group->alpha = 0;
    group->gameObject().SetActive(false);
}

}  // namespace Lumo::Player::SessionTimer
