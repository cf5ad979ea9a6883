// Input modules: the components on the event system's object that feed it pointer input.
//
// StandaloneInputModule reads the mouse and touch screen; ViewerPointerInputModule reads the
// gaze pointer of the phone-viewer kit. The player enables the one that matches the VR state.
#pragma once

#include "platform/scene/Component.h"

namespace Lumo::UI {

class BaseInputModule : public Component {};

class StandaloneInputModule : public BaseInputModule {};

class ViewerPointerInputModule : public BaseInputModule {};

}  // namespace Lumo::UI
