// Image: a UI picture (a sprite, or a plain rectangle without one) tinted by its colour;
// fillAmount (0 to 1) is the shown fraction of a Filled image, which progress indicators such
// as the gaze dwell ring grow and drain.
#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Lumo::UI {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    float fillAmount = 1;

    // Clamps to 0..1, as a fraction outside that range shows nothing meaningful.
    void SetFillAmount(float value) { fillAmount = value < 0 ? 0 : (value > 1 ? 1 : value); }
};

}  // namespace Lumo::UI
