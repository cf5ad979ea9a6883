// Placing the elements of screens that the app's builders make, and their labels.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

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

// A white label on the object that lets pointer rays through to what lies behind it.
inline UI::Text& AddLabel(SceneObject& object, std::string text, int fontSize,
                          UI::TextAnchor alignment = UI::TextAnchor::MiddleCenter) {
    auto& label = object.AddComponent<UI::Text>();
    label.text = std::move(text);
    label.color = Color::White();
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.raycastTarget = false;
    return label;
}

}  // namespace Lumo::App
