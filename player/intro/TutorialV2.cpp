#include "player/intro/TutorialV2.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "player/MainController.h"
#include "player/StatusTextView.h"
#include "player/intro/ObjectStates.h"

namespace Lumo::Player::Tutorial::V2 {

void TutorialStepV2Event::Add(std::function<void()> listener) { evs.emplace_back().Add(std::move(listener)); }

void TutorialStepV2Event::Invoke() {
    firing_ = true;
    // By index: an event may add events to this very group.
    for (size_t i = 0; i < evs.size(); ++i) {
        Event<> event = evs[i];
        event.RaiseGuarded([](const std::exception& e) { StatusTextView::LogException(e); });
    }
    firing_ = false;
    GotFired = true;
}

void TutorialStepV2Event::InvokeIfNeeded() {
    // A group whose own event moves the tutorial on is firing while NextStep finalizes the
    // step; firing it again from there would never end.
    if (!GotFired && !firing_)
        Invoke();
}

void TutorialV2::Awake() {
    if (startOnAwake)
        StartTutorial();
}

void TutorialV2::OnDestroy() {
    nextStepListeners_.clear();
    portalListener_.Remove();
    singleClickListener_.Remove();
}

TutorialStepV2* TutorialV2::curStep() {
    if (curStepIndex < 0 || curStepIndex >= static_cast<int>(steps.size()))
        return nullptr;
    return &steps[static_cast<size_t>(curStepIndex)];
}

void TutorialV2::StartTutorial() {
    if (!gameObject().activeInHierarchy()) {
        Log::Warning("TutorialV2 can't start because its object '" + gameObject().name() + "' is inactive");
        return;
    }
    // Starting again begins at the first step without finishing the step that ran.
    StopStepRoutine();
    tutorialPlaing = true;
    curStepIndex = -1;
    TutorialIsPaused = false;
    narrationPausedByTutorial_ = false;
    onTutorialStart.Raise();
    NextStep();
}

void TutorialV2::NextStep() {
    if (!tutorialPlaing || curStepIndex + 1 >= static_cast<int>(steps.size()))
        return;
    if (stepRoutine_.IsRunning()) {
        StopStepRoutine();
        FinalizeCurrentStep();
        // A finalizing event may have ended the tutorial or moved it on already.
        if (!tutorialPlaing || stepRoutine_.IsRunning() || curStepIndex + 1 >= static_cast<int>(steps.size()))
            return;
    }
    stepRoutine_ = StartRoutine(StepRoutine(curStepIndex + 1));
}

void TutorialV2::FinalizeCurrentStep() {
    if (TutorialStepV2* step = curStep()) {
        step->onDelayEvs.InvokeIfNeeded();
        step->onEndEvs.InvokeIfNeeded();
    }
}

void TutorialV2::StopStepRoutine() {
    if (stepRoutine_.IsRunning())
        StopRoutine(stepRoutine_);
    stepRoutine_ = {};
}

void TutorialV2::PlayNarration() {
    if (soundsPlayer && soundsPlayer->clip) {
        soundsPlayer->SetTime(0);
        soundsPlayer->Play();
    }
    audioPlaybackHasFinished = false;
}

Routine TutorialV2::WaitCounting(float seconds) {
    double counted = 0;
    while (counted + 1e-9 < seconds) {
        co_await NextFrame();
        if (!TutorialIsPaused)
            counted += Time().deltaTime;
    }
}

Routine TutorialV2::StepRoutine(int index) {
    curStepIndex = index;
    // A copy of what the routine reads: the step's events may change the list of steps.
    const TutorialStepV2 step = steps[static_cast<size_t>(index)];
    if (soundsPlayer) {
        soundsPlayer->Stop();
        soundsPlayer->clip = step.audio;
    }
    narrationPausedByTutorial_ = false;
    if (!step.delayAudioToo)
        PlayNarration();
    steps[static_cast<size_t>(index)].onStartEvs.Invoke();

    co_await WaitCounting(step.delay);
    if (!tutorialPlaing)
        co_return;
    if (step.delayAudioToo)
        PlayNarration();
    steps[static_cast<size_t>(index)].onDelayEvs.Invoke();

    const double clipLength = step.audio ? step.audio->length : 0;
    // Without delayAudioToo the narration has already played for the delay.
    co_await WaitCounting(static_cast<float>(step.delayAudioToo ? clipLength : clipLength - step.delay));
    audioPlaybackHasFinished = true;
    co_await WaitCounting(step.delayAfterEnd);
    if (tutorialPlaing)
        steps[static_cast<size_t>(index)].onEndEvs.Invoke();
}

void TutorialV2::EndTutorial() {
    // Ending twice (a tap that skips after the script ended it) announces the end once.
    if (tutorialPlaing) {
        tutorialPlaing = false;
        onTutorialEnd.Raise();
    }
    tutorialPlaing = false;
    StopStepRoutine();
    if (soundsPlayer) {
        soundsPlayer->Stop();
        soundsPlayer->clip = nullptr;
    }
    narrationPausedByTutorial_ = false;
}

void TutorialV2::SkipTutorial() {
    EndTutorial();
    if (c_PinsAreTurnedOffAndWithNextStepListener) {
        if (arrivalRoutine_.IsRunning())
            StopRoutine(arrivalRoutine_);
        if (gazablesCanvas) {
            for (SceneObject* child : gazablesCanvas->children()) child->SetActive(true);
        }
        c_PinsAreTurnedOffAndWithNextStepListener = false;
    }
    // The next-step listeners stay on the pins after they arrived; they go whatever the flag
    // says, and only they go.
    RemovePinsListeners();
    nextStepListeners_.clear();
    PortalRemoveNextStepListener();
    cr_TurnOffDuringTutorial();
    cr_onSingleClickHasSkipTutorialListener();
}

void TutorialV2::PauseTutorial() {
    if (!tutorialPlaing || TutorialIsPaused)
        return;
    narrationPausedByTutorial_ = soundsPlayer && soundsPlayer->isPlaying();
    if (narrationPausedByTutorial_)
        soundsPlayer->Pause();
    TutorialIsPaused = true;
}

void TutorialV2::ResumeTutorial() {
    if (!tutorialPlaing || !TutorialIsPaused)
        return;
    // Only a narration the pause interrupted plays on: one still waiting for its delay starts
    // when the delay is over, not at the resume.
    if (!audioPlaybackHasFinished && soundsPlayer && soundsPlayer->clip && narrationPausedByTutorial_)
        soundsPlayer->UnPause();
    narrationPausedByTutorial_ = false;
    TutorialIsPaused = false;
}

std::vector<GazeUIButton*> TutorialV2::PinButtons() const {
    std::vector<GazeUIButton*> buttons;
    if (!gazablesCanvas)
        return buttons;
    for (SceneObject* child : gazablesCanvas->children()) {
        if (auto* button = child->GetComponentInChildren<GazeUIButton>())
            buttons.push_back(button);
    }
    return buttons;
}

void TutorialV2::AnimatePinsArrival() {
    if (!gazablesCanvas)
        return;
    gazablesCanvas->SetActive(true);
    std::vector<Ref<SceneObject>> pins;
    for (SceneObject* child : gazablesCanvas->children()) pins.emplace_back(child);
    if (pins.empty())
        return;
    const float interval = PinsArrivalTotalTime / static_cast<float>(pins.size());
    c_PinsAreTurnedOffAndWithNextStepListener = true;
    for (const Ref<SceneObject>& pin : pins) {
        pin->SetActive(false);
        if (auto* button = pin->GetComponentInChildren<GazeUIButton>())
            AddNextStepListener(*button);
    }
    if (arrivalRoutine_.IsRunning())
        StopRoutine(arrivalRoutine_);
    arrivalRoutine_ = StartRoutine(PinsArrival(std::move(pins), interval));
}

Routine TutorialV2::PinsArrival(std::vector<Ref<SceneObject>> pins, float interval) {
    for (const Ref<SceneObject>& pin : pins) {
        // A set change may have taken the pin away meanwhile.
        if (pin)
            pin->SetActive(true);
        co_await WaitForSeconds(interval);
    }
    c_PinsAreTurnedOffAndWithNextStepListener = false;
}

void TutorialV2::AddNextStepListener(GazeUIButton& button) {
    Ref<TutorialV2> self(this);
    nextStepListeners_.emplace_back(button, &GazeUIButton::OnTriggerGaze, [self] {
        if (self)
            self->NextStep();
    });
}

void TutorialV2::RemoveNextStepListener(GazeUIButton& button) {
    std::erase_if(nextStepListeners_, [&](const ListenerSubscription<GazeUIButton>& s) {
        return !s.Active() || s.owner() == &button;
    });
}

void TutorialV2::RemovePinsListeners() {
    for (GazeUIButton* button : PinButtons()) RemoveNextStepListener(*button);
}

void TutorialV2::PortalAddNextStepListener() {
    if (!c_portalButton)
        return;
    c_portalHasNextStepListener = true;
    if (portalListener_.Active())
        return;
    Ref<TutorialV2> self(this);
    portalListener_ = ListenerSubscription<GazeUIButton>(*c_portalButton, &GazeUIButton::OnTriggerGaze, [self] {
        if (self)
            self->NextStep();
    });
}

void TutorialV2::PortalRemoveNextStepListener() {
    portalListener_.Remove();
    c_portalHasNextStepListener = false;
}

void TutorialV2::TurnOffObjectsDuringTutorial() {
    if (c_TurnOffDuringTutorialObjects.empty())
        return;
    // Hiding twice would record the hidden states and lose the ones to give back.
    if (!c_TurnOffDuringTutorialHasHappened)
        turnedOffStates_ = RecordAndHide(c_TurnOffDuringTutorialObjects);
    c_TurnOffDuringTutorialHasHappened = true;
}

void TutorialV2::cr_TurnOffDuringTutorial() {
    if (!c_TurnOffDuringTutorialHasHappened)
        return;
    if (!RestoreActiveStates(c_TurnOffDuringTutorialObjects, turnedOffStates_)) {
        for (const Ref<SceneObject>& object : c_TurnOffDuringTutorialObjects) {
            if (object)
                object->SetActive(true);
        }
    }
    turnedOffStates_.clear();
    c_TurnOffDuringTutorialHasHappened = false;
}

void TutorialV2::AddListenerToOnSingleClick() {
    MainController* main = MainController::instance();
    if (!main)
        return;
    c_onSingleClickHasSkipTutorialListener = true;
    Ref<TutorialV2> self(this);
    singleClickListener_ = ListenerSubscription<MainController>(*main, &MainController::onScreenSingleClick, [self] {
        if (self)
            self->SkipTutorial();
    });
}

void TutorialV2::cr_onSingleClickHasSkipTutorialListener() {
    singleClickListener_.Remove();
    c_onSingleClickHasSkipTutorialListener = false;
}

}  // namespace Lumo::Player::Tutorial::V2
