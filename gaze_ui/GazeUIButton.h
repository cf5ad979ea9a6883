// GazeUIButton: a UI element chosen by looking at it. While the pointer (head gaze, controller
// or mouse) rests on it a dwell progress grows, shown by an optional progress image; when the
// progress reaches the dwell target the button fires OnTriggerGaze, once per entry. After the
// pointer leaves, the progress drains, and a re-entry before it is empty continues from where it
// is. A click (or OnGazeTrigger) fires at once.
//
// Pins, menu buttons and info pins all select through this contract; OnGazeEnter, OnGazeExit
// and OnGazeTrigger drive a button without the event system.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"

class GazeUIButton : public Lumo::Component,
                     public Lumo::UI::IPointerEnterHandler,
                     public Lumo::UI::IPointerExitHandler,
                     public Lumo::UI::IPointerClickHandler {
public:
    Lumo::Ref<Lumo::UI::Image> progressBar;
    Lumo::Event<> OnStartGaze;
    Lumo::Event<> OnEndGaze;
    Lumo::Event<> OnTriggerGaze;
    bool overrideGazeProgressTime = false;
    float CustomGazeProgressTime = 2.0f;
    bool overrideGazeGainFocusSpeed = false;
    float CustomGazeGainFocusSpeed = 1.0f;
    bool overrideGazeLoseFocusSpeed = false;
    float CustomGazeLoseFocusSpeed = 2.0f;

    // Progress as a fraction of the dwell target; meaningful once a dwell has resolved its values.
    float GazeProgressClamped() const;
    bool DidTrigger() const { return didTrigger; }
    bool IsGazing() const { return isGazing; }
    bool IsDwelling() const { return dwellRoutine_.IsRunning(); }
    float GazeProgress() const { return gazeProgress; }

    void OnPointerEnter(Lumo::UI::PointerEventData& eventData) override;
    void OnPointerExit(Lumo::UI::PointerEventData& eventData) override;
    void OnPointerClick(Lumo::UI::PointerEventData& eventData) override;
    virtual void TriggerGaze();

    // The base enter, exit and click behaviour without an event system (state buttons keep
    // their visual state).
    void OnGazeEnter() { GazeEnter(); }
    void OnGazeExit() { GazeExit(); }
    void OnGazeTrigger() { GazeClick(); }

    void OnDisable() override;

protected:
    void GazeEnter();
    void GazeExit();
    void GazeClick();

private:
    Lumo::Routine Dwell();
    void SetBarFill(float fill);

    Lumo::RoutineHandle dwellRoutine_;
    bool didTrigger = false;
    bool didClickBeforeTrigger = false;
    bool isGazing = false;
    float gazeProgressTime = 0;
    float gazeGainFocusSpeed = 0;
    float gazeLoseFocusSpeed = 0;
    float gazeProgress = 0;
    bool dwellResolved_ = false;
};
