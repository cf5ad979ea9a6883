// Helpers for the UI tests: a recorder of every pointer notification and builders for
// canvases and elements.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::UI::Testing {

// Appends "kind:object" for each notification to a log shared by all recorders of a test.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IScrollHandler {
public:
    // Only a reference to the log is kept, so the vector must outlive every recorder that writes
    // to it.
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnScroll(PointerEventData& data) override {
        // The cast drops the fraction: a wheel delta of 1.5 on an object named "a" is noted as
        // "scroll 1:a", and one of 0.4 as "scroll 0:a".
        Note("scroll " + std::to_string(static_cast<int>(data.scrollDelta.y)));
    }

private:
    // The object's name is read when the notification arrives. Because all recorders push to one
    // vector, its order is the order of delivery across objects, which tests can compare as a
    // whole.
    void Note(const std::string& kind) { log_.push_back(kind + ":" + gameObject().name()); }
    std::vector<std::string>& log_;
};

// Gives back the canvas component; a test that adds elements passes its gameObject() as their
// parent.
inline Canvas& MakeCanvas(Engine& engine, const std::string& name,
                          RenderMode mode = RenderMode::ScreenSpaceOverlay, int sortingOrder = 0) {
    SceneObject& object = engine.CreateObject(name);
    auto& canvas = object.AddComponent<Canvas>();
    canvas.renderMode = mode;
    canvas.sortingOrder = sortingOrder;
    // Put on the canvas's own object, so that pointer rays can find the elements under it.
    object.AddComponent<GraphicRaycaster>();
    return canvas;
}

// An element with a rectangle of `size` whose centre is `position` from the parent's centre.
inline SceneObject& MakeElement(Engine& engine, SceneObject& parent, const std::string& name,
                                Vector2 position, Vector2 size) {
    SceneObject& object = engine.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    // The anchors keep their defaults. On an 800 by 600 overlay canvas, a position of {100, 0}
    // puts the centre at {500, 300} on screen.
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

// An element that can be hit by the pointer and tells about it: the image gives rays something to
// meet, and the recorder notes what arrives in `log`.
inline SceneObject& MakeImage(Engine& engine, SceneObject& parent, const std::string& name, Vector2 position,
                              Vector2 size, std::vector<std::string>& log) {
    SceneObject& object = MakeElement(engine, parent, name, position, size);
    object.AddComponent<Image>();
    object.AddComponent<Recorder>(log);
    return object;
}

}  // namespace Lumo::UI::Testing
