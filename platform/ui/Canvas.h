// Canvas: the root of a piece of UI; the raycasters on its object find the elements below it.
#pragma once

#include "platform/scene/Component.h"

namespace Lumo::UI {

class Canvas : public Component {};

}  // namespace Lumo::UI
