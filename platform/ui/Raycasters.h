// Raycasters: the components on a canvas that turn a pointer ray into the UI elements it hits.
//
// GraphicRaycaster serves the mouse and touch screen; ViewerPointerRaycaster serves the gaze
// pointer of the phone-viewer kit. The player enables one or the other as VR is switched on or
// off; only enabled raycasters take part.
#pragma once

#include "platform/scene/Component.h"

namespace Lumo::UI {

class BaseRaycaster : public Component {};

class GraphicRaycaster : public BaseRaycaster {};

class ViewerPointerRaycaster : public BaseRaycaster {};

}  // namespace Lumo::UI
