// The custom behaviour of a VR keyboard key of the type Custom, and the generic one, which
// raises OnButtonPressed for the scene to bind (hide the keyboard, send the text...).
#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace Lumo::UI::Keyboard {

class ICustomButtonBehaviour {
public:
    virtual ~ICustomButtonBehaviour() = default;
    virtual void ActivateButton() = 0;
};

// A listener that throws is written to the status log; the others still run.
class VRKeyboardCustomButtonGeneric : public Component, public ICustomButtonBehaviour {
public:
    Event<> OnButtonPressed;

    void ActivateButton() override;
};

}  // namespace Lumo::UI::Keyboard
