// Input modules: the components on the event system's object that feed it pointer input.
//
// StandaloneInputModule reads the mouse and touch screen; GazeInputModule the head gaze;
// ViewerPointerInputModule the gaze pointer of the phone-viewer kit. The player enables the
// one that matches the VR state. BaseInputModule is the base to build further modules on.
#pragma once

#include "platform/ui/BaseInputModule.h"
#include "platform/ui/GazeInputModule.h"
#include "platform/ui/StandaloneInputModule.h"
