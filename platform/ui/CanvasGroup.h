// CanvasGroup: the opacity and input switch of a part of the UI (its object and children).
//
// alpha multiplies the opacity of everything below; interactable and blocksRaycasts decide
// whether the elements below take pointer and gaze input.
#pragma once

#include "platform/scene/Component.h"

namespace Lumo::UI {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace Lumo::UI
