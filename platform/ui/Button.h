// Button: a control that raises onClick when it is clicked (pressed and released over it
// without a drag) while interactable; Press() does the same from code.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace Lumo::UI {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace Lumo::UI
