// Scrollbar: a handle that slides along a track, for the position of a scroll view or of a
// paged list.
//
// value (0 to 1) is the handle's position along the track and size (0 to 1) its length as a
// fraction of the track; with numberOfSteps above 1 the value snaps to that many evenly spaced
// positions. The handle is a child of the track's object (the sliding area) and is placed by
// its anchors, so its size delta along the track should be 0. Dragging the handle moves it
// with the pointer; pressing the track beside the handle moves it one size towards the
// pointer. onValueChanged is raised whenever the value changes, except through
// SetValueWithoutNotify.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace Lumo::UI {

class RectTransform;

class Scrollbar : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    int numberOfSteps = 0;

    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float s);

    Event<float> onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void Start() override { UpdateVisuals(); }

private:
    struct Track;
    bool vertical() const {
        return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }
    bool FindTrack(const PointerEventData& eventData, Track& track) const;
    void Set(float v, bool notify);
    void UpdateVisuals();

    float value_ = 0;
    float size_ = 0.2f;
    float grabOffset_ = 0;  // from the handle's centre to where it was grabbed, along the track
};

}  // namespace Lumo::UI
