// Placing the elements of screens that the app's builders make.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::App {

// Places the object by its upper-left corner, `position` right of and below the parent's.
inline void PlaceTopLeft(SceneObject& object, Vector2 position, Vector2 size) {
    auto* rect = object.GetComponent<UI::RectTransform>();
    if (!rect)
        rect = &object.AddComponent<UI::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 1};
    rect->pivot = {0, 1};
    rect->anchoredPosition = {position.x, -position.y};
    rect->sizeDelta = size;
}

}  // namespace Lumo::App
