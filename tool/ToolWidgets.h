// Small builders for the tool's panels and pin views, made of the toolkit's own components:
// rectangles, panels, labels, buttons, text fields, toggles, sliders, choice lists and scroll
// views, in one consistent look. Each makes its object under the parent and answers the
// component a caller wires.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace Lumo {
class SceneObject;
}
namespace Lumo::UI {
class Button;
class Dropdown;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Slider;
class Toggle;
}  // namespace Lumo::UI

namespace Lumo::Tool::Widgets {

// Grows its object's height to hold its active children, one under the other, so that a
// scroll view's content is as tall as its rows.
class FitContentHeight : public Component {
public:
    float spacing = 0;
    float padding = 4;
    void LateUpdate() override;
};

inline const Color kPanel{0.12f, 0.13f, 0.15f, 0.92f};
inline const Color kControl{0.24f, 0.26f, 0.30f, 1};
inline const Color kAccent{0.20f, 0.50f, 0.90f, 1};
inline const Color kLabel{0.92f, 0.93f, 0.95f, 1};

// A rectangle centred `position` from the parent's anchor point (the centre unless set).
UI::RectTransform& AddRect(SceneObject& object, Vector2 size, Vector2 position = {}, Vector2 anchor = {0.5f, 0.5f},
                           Vector2 pivot = {0.5f, 0.5f});
SceneObject& MakeObject(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position = {},
                        Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f});
UI::Image& MakePanel(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position = {},
                     Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f}, Color color = kPanel);
UI::Text& MakeLabel(SceneObject& parent, const std::string& name, const std::string& text, Vector2 size,
                    Vector2 position = {}, int fontSize = 16, UI::TextAnchor alignment = UI::TextAnchor::MiddleLeft,
                    Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f});
UI::Button& MakeButton(SceneObject& parent, const std::string& name, const std::string& text, Vector2 size,
                       Vector2 position, std::function<void()> onClick, Vector2 anchor = {0.5f, 0.5f},
                       Vector2 pivot = {0.5f, 0.5f});
UI::InputField& MakeInputField(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position,
                               const std::string& placeholder = {}, Vector2 anchor = {0.5f, 0.5f},
                               Vector2 pivot = {0.5f, 0.5f});
UI::Toggle& MakeToggle(SceneObject& parent, const std::string& name, const std::string& text, Vector2 size,
                       Vector2 position, Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f});
UI::Slider& MakeSlider(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position, float minValue,
                       float maxValue, Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f});
UI::Dropdown& MakeDropdown(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position,
                           Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f});
// A vertical scroll view: the answer's content (top-pivoted, growing downwards) holds the rows.
UI::ScrollRect& MakeScrollView(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position,
                               Vector2 anchor = {0.5f, 0.5f}, Vector2 pivot = {0.5f, 0.5f});

}  // namespace Lumo::Tool::Widgets
