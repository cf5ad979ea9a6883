// ScrollRect: a scroll view, a viewport through which a larger content rectangle is moved by
// dragging it, by the mouse wheel, by its scrollbars or from code.
//
// The content is a child of the viewport (the scroll view's own rectangle when no viewport is
// set); it moves only along the axes switched on. With Clamped movement the content always
// covers the viewport: it stops at its edges, and content smaller than the viewport stays
// where its pivot puts it (a top pivot keeps a short list at the top). One wheel step moves
// the content scrollSensitivity units; wheel up shows what lies above (or, for a view that
// scrolls only sideways, to the left).
//
// normalizedPosition is (0, 0) with the content's bottom-left corner in the viewport's and
// (1, 1) with its top-right one; an axis without room to scroll reads 0. Scrollbars, when
// set, show the position and the visible fraction and move the content when dragged. Every
// change of the position, whatever moved it, raises onValueChanged once with the new
// position; changes of the content's size are picked up in LateUpdate.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace Lumo::UI {

class RectTransform;
class Scrollbar;

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float scrollSensitivity = 1;

    Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.Get(); }
    Scrollbar* verticalScrollbar() const { return verticalScrollbar_.Get(); }
    // Binds a scrollbar both ways (null unbinds): it follows the content, and moving it moves
    // the content.
    void SetHorizontalScrollbar(Scrollbar* scrollbar);
    void SetVerticalScrollbar(Scrollbar* scrollbar);

    Vector2 normalizedPosition() const;
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    // Clamped to 0..1 with Clamped movement. Code may move an axis that dragging does not.
    void SetNormalizedPosition(Vector2 position);
    void SetHorizontalNormalizedPosition(float value) { SetAxisPosition(0, value); }
    void SetVerticalNormalizedPosition(float value) { SetAxisPosition(1, value); }

    bool isDragging() const { return dragging_; }

    Event<Vector2> onValueChanged;

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override { dragging_ = false; }
    void OnDestroy() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };

    const RectTransform* ViewRect() const;
    Bounds ViewBounds() const;
    // The content's rectangle in the viewport's space, grown to the viewport's size around the
    // content's pivot when it is smaller.
    Bounds ContentBounds() const;
    // What must be added to a content moved by delta to keep it covering the viewport.
    Vector2 ClampOffset(Vector2 delta) const;
    // Moves the content to the position on the axes switched on.
    void SetContentPosition(Vector2 position);
    void MoveContent(Vector2 delta);
    void SetAxisPosition(int axis, float value);
    // Brings the scrollbars in line and announces a changed position.
    void Refresh();
    // Takes the first position seen as the one the view starts from.
    void Remember();
    void Bind(Ref<Scrollbar>& slot, ListenerToken& token, Scrollbar* scrollbar, int axis);

    Ref<Scrollbar> horizontalScrollbar_;
    Ref<Scrollbar> verticalScrollbar_;
    ListenerToken horizontalToken_ = 0;
    ListenerToken verticalToken_ = 0;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 announced_;
    bool known_ = false;
};

}  // namespace Lumo::UI
