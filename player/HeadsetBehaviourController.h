// HeadsetBehaviourController: what a headset scene does when the viewer puts the headset on or
// takes it off. Before the app is started (pre-start) and after it (post-start) different
// events are raised; taking the headset off can start a countdown shown on a text that
// restarts the scene when it runs out, and putting it back on cancels it.
//
// The two headset kinds derive from it: OculusGoCustomBehaviourController also drives the
// display to its highest refresh rate, OculusRiftCustomBehaviourController keeps the app
// running in the background and switches the main camera between both eyes and none.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Text;
}
namespace Lumo::XR {
class VRLayer;
}

namespace Lumo::Player {

class HeadsetBehaviourController : public Component {
public:
    Event<> OnStart;
    Event<> OnFirstTimeHMDMounted;
    Event<> OnFirstTimeHMDUnmounted;
    Event<> OnRegularOculusHMDMounted;
    Event<> OnRegularOculusHMDUnmounted;
    Event<> OnStartAppPressed;

    bool shouldCountdownPreStartApp = false;
    bool shouldCountdownPostStartApp = true;
    bool shouldAutoToggleCountdownTextActiveState = false;
    float CountdownTime = 0;
    Ref<UI::Text> CountdownTimerText;
    bool shouldRestartOnCountdownZero = true;
    Event<> OnCountdownZero;

    void Start() override;
    void OnDestroy() override;

    // The viewer started the app: from now on the post-start handlers answer mount changes.
    virtual void onStartAppPressed();
    void onHMDMounted();
    void onHMDUnmounted();
    void StartCountdown();
    void StopCountdown();
    void Restart();

    bool countdownRunning() const { return countdown_.IsRunning(); }
    bool startAppPressed() const { return postStart_; }

protected:
    // Steps of the concrete headset, run where the handlers below place them.
    virtual void OnControllerStart() {}
    virtual void PreStartMounted();
    virtual void PreStartUnmounted();
    virtual void PostStartMounted() = 0;
    virtual void PostStartUnmounted() = 0;

private:
    struct Registration {
        ListenerToken mounted = 0;
        ListenerToken unmounted = 0;
    };
    void Register(Registration& slot, void (HeadsetBehaviourController::*mounted)(),
                  void (HeadsetBehaviourController::*unmounted)());
    void Unregister(Registration& slot);
    Routine Countdown();
    void ShowCountdownText(bool shown);

    // The layer the handlers were registered with; they are removed from it by their tokens.
    XR::VRLayer* layer_ = nullptr;
    Registration preStart_;
    Registration postStartHandlers_;
    bool postStart_ = false;
    RoutineHandle countdown_;
    float remaining_ = 0;
};

}  // namespace Lumo::Player
