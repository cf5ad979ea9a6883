// UIPanel: the revised fading panel. Activation shows its children and fades the opacity group
// in (optionally after a delay); the group takes pointer rays only once the fade-in is complete.
// Deactivation waits panelStayAliveAfterGazeExit seconds, then fades out and hides. A running
// fade reads its direction every frame, so activating or deactivating mid-way turns it around.
//
// Without an opacity group the panel switches its children and finishes at once.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"

namespace Lumo::UI {

class UIPanel : public Component, public IPointerEnterHandler, public IPointerExitHandler {
public:
    Ref<CanvasGroup> canvasGroup;
    bool activateOnMouseEnter = false;
    bool deactivateOnMouseExit = false;
    bool hideOnCreate = true;
    // Despite its name, the switch for the activation delay.
    bool DelayForFadeOutSecs = false;
    float ActivationDelay = 1.0f;
    bool enableChildrenOnActivation = true;
    bool disableChildrenOnDeactivation = true;
    Event<> activationEvent;
    Event<> deactivationEvent;
    Event<> OnActivationFinished;
    Event<> OnDeactivationFinished;
    bool isPanelActive = false;

    void ActivatePanel();
    void DeactivatePanel();
    void HidePanel();
    bool IsFading() const { return fadeRoutine_.IsRunning(); }

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void Awake() override;
    void OnDisable() override { HidePanel(); }

private:
    static constexpr const char* kDeactivatingPanel = "DeactivatingPanel";

    void DeactivatingPanel();
    void SetChildrenActive(bool active);
    Routine Fade(bool activation);

    RoutineHandle fadeRoutine_;
};

}  // namespace Lumo::UI
