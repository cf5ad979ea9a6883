// Image: a UI picture tinted by its colour; fillAmount (0 to 1) is the shown fraction, which
// progress indicators such as the gaze dwell ring grow and drain.
#pragma once

#include "platform/ui/Graphic.h"

namespace Lumo::UI {

class Image : public Graphic {
public:
    float fillAmount = 1;
};

}  // namespace Lumo::UI
