// PinKeyboardFocus: walking a tour from the keyboard. Tab moves a visible focus to the next pin
// in reading order around the viewer and Shift+Tab to the previous one; the view turns to the
// focused pin. Enter chooses the focused pin exactly as a completed dwell does.
//
// Reading order is by yaw, clockwise from where the viewer looks, then from the top down; it is
// taken again at every key, so pins spawned by a set change are found at once. The focus frame
// is a child of the focused pin, so it goes with the pin when the set changes.
//
// While an overlay of pins is shown in front of the tour (the map), Tab walks the overlay's pins
// instead, in their own order, and the view stays where it is: the overlay faces the viewer.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo {

class GazableBase;

class PinKeyboardFocus : public Component {
public:
    // The pins are the live pin objects under this parent.
    Ref<SceneObject> pinsParent;
    // The camera the view turns; its parent (the rig) keeps its own rotation.
    Ref<SceneObject> viewCamera;
    // The overlay's pins, walked while overlayShown answers true.
    Ref<SceneObject> overlayPinsParent;
    std::function<bool()> overlayShown;

    void Update() override;

    // Moves the focus one pin on (or back) and turns the view to it; false without pins.
    bool MoveFocus(bool backwards);
    // Chooses the focused pin as a completed dwell would; false without a focus.
    bool ActivateFocused();

    GazableBase* Focused() const { return focused_.Get(); }
    // The live pins in reading order from the present view direction, or the shown overlay's
    // pins in their order.
    std::vector<GazableBase*> PinsInReadingOrder() const;

private:
    bool OverlayShown() const;
    void ShowFrame(GazableBase& pin);
    void TurnViewTo(const GazableBase& pin);

    Ref<GazableBase> focused_;
    Ref<SceneObject> frame_;
};

}  // namespace Lumo
