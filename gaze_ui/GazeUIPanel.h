// GazeUIPanel: a part of a menu that fades in when it is gazed at (or activated by code) and
// fades out a while after the gaze leaves. A re-entry before the stay-alive time has passed
// keeps it up; the fade speeds and the stay-alive time come from the current GazeUISettings.
//
// The panel's opacity group is required; without one the panel only switches its children.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"

class GazeUIPanel : public Lumo::Component,
                    public Lumo::UI::IPointerEnterHandler,
                    public Lumo::UI::IPointerExitHandler {
public:
    Lumo::Ref<Lumo::UI::CanvasGroup> canvasGroup;
    bool activateOnMouseEnter = true;
    bool deactivateOnMouseExit = true;
    Lumo::Event<> activationEvent;
    Lumo::Event<> deactivationEvent;
    bool isPanelActive = false;

    void ActivatePanel();
    // Deactivates after panelStayAliveAfterGazeExit seconds; each call schedules one more, and
    // an activation cancels them all.
    void DeactivatePanel();
    void HidePanel();
    bool IsFading() const { return fadeRoutine_.IsRunning(); }

    void OnPointerEnter(Lumo::UI::PointerEventData& eventData) override;
    void OnPointerExit(Lumo::UI::PointerEventData& eventData) override;

    void Awake() override;
    void OnDisable() override { HidePanel(); }

private:
    static constexpr const char* kDeactivatingPanel = "DeactivatingPanel";

    void DeactivatingPanel();
    void SetChildrenActive(bool active);
    Lumo::Routine Fade();

    Lumo::RoutineHandle fadeRoutine_;
};
