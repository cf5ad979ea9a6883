// TutorialV2: the guided introduction that plays over the player's first experience, a script
// of steps, each with a narration clip and three groups of scene events (at the step's start,
// after its delay, at its end).
//
// The steps do little by themselves: their events, set in the scene, call the operations below
// to hide objects, let the pins arrive one by one, wait for a gaze on a pin or on the portal
// button, let a single tap skip everything and finally end the tutorial. The step routine never
// moves on by itself; NextStep (from an event, a gazed pin or the portal) does.
//
// Whatever the tutorial adds to other components (next-step listeners on gaze buttons, the skip
// on the main controller's single tap) it removes by the token it got, so skipping or ending
// leaves the pins' own behaviour alone: a pin still teleports afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gaze_ui/GazeUIButton.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Component.h"
#include "player/intro/ListenerSubscription.h"

namespace Lumo::Player {
class MainController;
}

namespace Lumo::Player::Tutorial::V2 {

// One group of scene events of a step.
struct TutorialStepV2Event {
    std::vector<Event<>> evs;
    // The group has been fired at least once.
    bool GotFired = false;

    // Appends a scene event with one listener.
    void Add(std::function<void()> listener);
    // Raises every event in order; a failing one is logged and the next still runs.
    void Invoke();
    // Invoke, unless the group has fired before (or is firing now).
    void InvokeIfNeeded();

private:
    bool firing_ = false;
};

struct TutorialStepV2 {
    std::string title;
    std::shared_ptr<Media::AudioClip> audio;
    // Start the narration only after the delay.
    bool delayAudioToo = false;
    float delay = 2;
    float delayAfterEnd = 1;
    TutorialStepV2Event onStartEvs;
    TutorialStepV2Event onDelayEvs;
    TutorialStepV2Event onEndEvs;
};

class TutorialV2 : public Component {
public:
    Ref<Media::AudioSource> soundsPlayer;
    bool startOnAwake = true;
    Event<> onTutorialStart;
    Event<> onTutorialEnd;
    std::vector<TutorialStepV2> steps;
    int curStepIndex = -1;
    bool tutorialPlaing = false;
    bool audioPlaybackHasFinished = false;
    bool TutorialIsPaused = false;

    // Parent of the pins; each child's gaze button is the one found on it or below it.
    Ref<SceneObject> gazablesCanvas;
    float PinsArrivalTotalTime = 2;
    bool c_PinsAreTurnedOffAndWithNextStepListener = false;
    Ref<GazeUIButton> c_portalButton;
    bool c_portalHasNextStepListener = false;
    std::vector<Ref<SceneObject>> c_TurnOffDuringTutorialObjects;
    bool c_TurnOffDuringTutorialHasHappened = false;
    bool c_onSingleClickHasSkipTutorialListener = false;

    void Awake() override;
    void OnDestroy() override;

    void StartTutorial();
    void NextStep();
    void EndTutorial();
    void SkipTutorial();
    void PauseTutorial();
    void ResumeTutorial();
    void AnimatePinsArrival();
    void PortalAddNextStepListener();
    void PortalRemoveNextStepListener();
    void TurnOffObjectsDuringTutorial();
    void cr_TurnOffDuringTutorial();
    void AddListenerToOnSingleClick();
    void cr_onSingleClickHasSkipTutorialListener();
    void AddNextStepListener(GazeUIButton& button);
    // Removes the listeners the tutorial added to the button; the button's own stay.
    void RemoveNextStepListener(GazeUIButton& button);
    void RemovePinsListeners();

    // The current step; null before the first and after a bad index.
    TutorialStepV2* curStep();

private:
    Routine StepRoutine(int index);
    Routine PinsArrival(std::vector<Ref<SceneObject>> pins, float interval);
    // Waits `seconds` of frame time, counting none while the tutorial is paused.
    Routine WaitCounting(float seconds);
    void PlayNarration();
    void StopStepRoutine();
    void FinalizeCurrentStep();
    // The gaze buttons of the pins now under gazablesCanvas, one per child that has one.
    std::vector<GazeUIButton*> PinButtons() const;

    RoutineHandle stepRoutine_;
    RoutineHandle arrivalRoutine_;
    std::vector<bool> turnedOffStates_;
    // The narration was playing when the tutorial paused, so the resume plays it on.
    bool narrationPausedByTutorial_ = false;
    std::vector<ListenerSubscription<GazeUIButton>> nextStepListeners_;
    ListenerSubscription<GazeUIButton> portalListener_;
    ListenerSubscription<MainController> singleClickListener_;
};

}  // namespace Lumo::Player::Tutorial::V2
