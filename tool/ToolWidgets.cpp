/*
 * Composes widgets in layers: a bare object with a rectangle, then a panel or label on top of it,
 * then a control whose component is pointed at the graphics made for it. Parents are built before
 * their children, since a child is created under an existing object. The returned references are
 * to components on the new objects, so they are usable only while those objects live. Scroll views
 * also carry the height fitter, which recomputes the content height on each late update, so rows
 * can be added, hidden or removed without telling it.
 */
#include "tool/ToolWidgets.h"

#include <utility>

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace Lumo::Tool::Widgets {

// The height is computed afresh on each call and not accumulated, so the object shrinks again when
// a row is hidden or removed. Without a rectangle of its own it does nothing.
void FitContentHeight::LateUpdate() {
    auto* rect = GetComponent<UI::RectTransform>();
    if (!rect)
        return;
    // With spacing 4, padding 4 and two active rows of 44 and 300, the sum runs 4, 52, 356, and
    // the closing padding makes 360. Spacing is added after the last row too. With no active rows
    // the height is twice the padding.
    float height = padding;
    for (const SceneObject* child : gameObject().children()) {
        if (!child->activeSelf())
            continue;
        // A child without a rectangle adds neither height nor spacing.
        if (const UI::RectTransform* row = UI::RectOf(child))
            height += row->size().y + spacing;
    }
    rect->sizeDelta.y = height + padding;
}

UI::RectTransform& AddRect(SceneObject& object, Vector2 size, Vector2 position, Vector2 anchor, Vector2 pivot) {
    auto& rect = object.AddComponent<UI::RectTransform>();
    // Both anchors sit on the same point, so sizeDelta is the rectangle's actual size and does not
    // stretch with the parent. Callers that need stretching must move the anchors apart
    // afterwards.
    rect.anchorMin = rect.anchorMax = anchor;
    rect.pivot = pivot;
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return rect;
}

SceneObject& MakeObject(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position, Vector2 anchor,
                        Vector2 pivot) {
    SceneObject& object = parent.engine().CreateObject(name, &parent);
    AddRect(object, size, position, anchor, pivot);
    return object;
}

UI::Image& MakePanel(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position, Vector2 anchor,
                     Vector2 pivot, Color color) {
    SceneObject& object = MakeObject(parent, name, size, position, anchor, pivot);
    auto& image = object.AddComponent<UI::Image>();
    image.color = color;
    return image;
}

UI::Text& MakeLabel(SceneObject& parent, const std::string& name, const std::string& text, Vector2 size,
                    Vector2 position, int fontSize, UI::TextAnchor alignment, Vector2 anchor, Vector2 pivot) {
    SceneObject& object = MakeObject(parent, name, size, position, anchor, pivot);
    auto& label = object.AddComponent<UI::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = kLabel;
    // Labels lie on top of button, field and dropdown faces, so they must not catch the pointer in
    // place of the control beneath.
    label.raycastTarget = false;
    return label;
}

UI::Button& MakeButton(SceneObject& parent, const std::string& name, const std::string& text, Vector2 size,
                       Vector2 position, std::function<void()> onClick, Vector2 anchor, Vector2 pivot) {
    UI::Image& face = MakePanel(parent, name, size, position, anchor, pivot, kControl);
    auto& button = face.gameObject().AddComponent<UI::Button>();
    button.targetGraphic = &face;
    // An empty function is not registered, because invoking an empty std::function throws. Callers
    // may pass none and add a listener later.
    if (onClick)
        button.onClick.Add(std::move(onClick));
    MakeLabel(face.gameObject(), "Text", text, size, {}, 15, UI::TextAnchor::MiddleCenter);
    return button;
}

UI::InputField& MakeInputField(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position,
                               const std::string& placeholder, Vector2 anchor, Vector2 pivot) {
    UI::Image& face = MakePanel(parent, name, size, position, anchor, pivot, {0.05f, 0.05f, 0.06f, 1});
    auto& field = face.gameObject().AddComponent<UI::InputField>();
    field.targetGraphic = &face;
    // Centred and 12 narrower than the face, which leaves 6 free on the left and right. Hint and
    // typed text share this rectangle, so they line up.
    const Vector2 inner{size.x - 12, size.y};
    UI::Text& hint = MakeLabel(face.gameObject(), "Placeholder", placeholder, inner, {}, 15);
    hint.color = {0.55f, 0.56f, 0.6f, 1};
    field.placeholder = &hint;
    field.textComponent = &MakeLabel(face.gameObject(), "Text", "", inner, {}, 15);
    return field;
}

UI::Toggle& MakeToggle(SceneObject& parent, const std::string& name, const std::string& text, Vector2 size,
                       Vector2 position, Vector2 anchor, Vector2 pivot) {
    SceneObject& object = MakeObject(parent, name, size, position, anchor, pivot);
    // The sizes derive from the row height. For a 200 by 30 toggle the box is 24 wide from x 3 to
    // 27, the checkmark 16, and the label starts at 34 and is 166 wide, ending exactly at the
    // right edge.
    UI::Image& box = MakePanel(object, "Background", {size.y - 6, size.y - 6}, {3, 0}, {0, 0.5f}, {0, 0.5f},
                               kControl);
    UI::Image& check = MakePanel(box.gameObject(), "Checkmark", {size.y - 14, size.y - 14}, {}, {0.5f, 0.5f},
                                 {0.5f, 0.5f}, kAccent);
    check.raycastTarget = false;
    auto& toggle = object.AddComponent<UI::Toggle>();
    toggle.graphic = &check;
    toggle.targetGraphic = &box;
    MakeLabel(object, "Label", text, {size.x - size.y - 4, size.y}, {size.y + 4, 0}, 15, UI::TextAnchor::MiddleLeft,
              {0, 0.5f}, {0, 0.5f});
    return toggle;
}

UI::Slider& MakeSlider(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position, float minValue,
                       float maxValue, Vector2 anchor, Vector2 pivot) {
    UI::Image& track = MakePanel(parent, name, size, position, anchor, pivot, kControl);
    SceneObject& fillArea = MakeObject(track.gameObject(), "Fill Area", size);
    UI::Image& fill = MakePanel(fillArea, "Fill", {0, size.y}, {}, {0, 0.5f}, {0, 0.5f}, kAccent);
    fill.raycastTarget = false;
    auto& fillRect = *fill.gameObject().GetComponent<UI::RectTransform>();
    // Replaces the single-point anchors from MakePanel: the fill now spans its area's full height
    // and has no width while both anchors are at x 0. The zero sizeDelta keeps the rectangle
    // exactly between its anchors.
    fillRect.anchorMin = {0, 0};
    fillRect.anchorMax = {0, 1};
    fillRect.sizeDelta = {0, 0};
    UI::Image& handle = MakePanel(track.gameObject(), "Handle", {10, size.y + 6}, {}, {0, 0.5f}, {0.5f, 0.5f},
                                  kLabel);
    handle.raycastTarget = false;
    auto& slider = track.gameObject().AddComponent<UI::Slider>();
    slider.minValue = minValue;
    slider.maxValue = maxValue;
    slider.fillRect = &fillRect;
    slider.handleRect = handle.gameObject().GetComponent<UI::RectTransform>();
    slider.targetGraphic = &track;
    return slider;
}

UI::Dropdown& MakeDropdown(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position,
                           Vector2 anchor, Vector2 pivot) {
    UI::Image& face = MakePanel(parent, name, size, position, anchor, pivot, kControl);
    auto& dropdown = face.gameObject().AddComponent<UI::Dropdown>();
    dropdown.targetGraphic = &face;
    // Leaves room for the arrow. At width 200 the caption is 170 wide and shifted left by 10, so
    // it covers x 5 to 175, while the arrow covers 176 to 196.
    dropdown.captionText = &MakeLabel(face.gameObject(), "Label", "", {size.x - 30, size.y}, {-10, 0}, 15);
    MakeLabel(face.gameObject(), "Arrow", "\u25BE", {20, size.y}, {-4, 0}, 15, UI::TextAnchor::MiddleCenter,
              {1, 0.5f}, {1, 0.5f});
    return dropdown;
}

UI::ScrollRect& MakeScrollView(SceneObject& parent, const std::string& name, Vector2 size, Vector2 position,
                               Vector2 anchor, Vector2 pivot) {
    UI::Image& frame = MakePanel(parent, name, size, position, anchor, pivot, {0.08f, 0.09f, 0.10f, 0.9f});
    SceneObject& viewport = MakeObject(frame.gameObject(), "Viewport", size);
    viewport.AddComponent<UI::RectMask>();
    // Anchored and pivoted at the top edge, so added height extends downwards and the first row
    // stays in place. The height starts at 0 and is left to the fitter.
    SceneObject& content = MakeObject(viewport, "Content", {size.x, 0}, {}, {0.5f, 1}, {0.5f, 1});
    auto& list = content.AddComponent<UI::VerticalLayoutGroup>();
    list.spacing = 4;
    list.padding = {4, 4, 4, 4};
    list.childControlHeight = true;
    list.childForceExpandHeight = false;
    list.childControlWidth = true;
    // This spacing must equal the layout group's, and the fitter's default padding of 4 matches
    // the group's as well. If they drift apart, the content height no longer agrees with where the
    // rows are laid out.
    content.AddComponent<FitContentHeight>().spacing = 4;
    auto& scroll = frame.gameObject().AddComponent<UI::ScrollRect>();
    scroll.viewport = viewport.GetComponent<UI::RectTransform>();
    scroll.content = content.GetComponent<UI::RectTransform>();
    scroll.horizontal = false;
    return scroll;
}

}  // namespace Lumo::Tool::Widgets
