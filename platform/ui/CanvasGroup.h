// CanvasGroup: the opacity and input switch of a part of the UI (its object and children).
//
// alpha multiplies the opacity of everything below; interactable decides whether the
// controls below (buttons, toggles, sliders...) react; blocksRaycasts false makes the
// elements below transparent to pointer and gaze rays, which then reach what lies behind.
// A group with ignoreParentGroups is not affected by the groups above it.
#pragma once

#include "platform/scene/Component.h"

namespace Lumo::UI {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Whether the groups at and above the object let rays stop on it, and let its controls react.
bool GroupsBlockRaycasts(const SceneObject& object);
bool GroupsAllowInteraction(const SceneObject& object);
// The product of the alphas of the groups at and above the object.
float GroupAlpha(const SceneObject& object);

}  // namespace Lumo::UI
