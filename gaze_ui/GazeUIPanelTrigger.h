// GazeUIPanelTrigger: a separate hot zone that relays pointer enter and exit, so a panel can be
// opened and closed from an area other than its own.
#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

class GazeUIPanelTrigger : public Lumo::Component,
                           public Lumo::UI::IPointerEnterHandler,
                           public Lumo::UI::IPointerExitHandler {
public:
    Lumo::Event<> onMouseEnter;
    Lumo::Event<> onMouseExit;

    void OnPointerEnter(Lumo::UI::PointerEventData&) override { onMouseEnter.Raise(); }
    void OnPointerExit(Lumo::UI::PointerEventData&) override { onMouseExit.Raise(); }
};
