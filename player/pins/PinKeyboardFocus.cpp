/*
 * Reads Tab and Enter each frame and moves a focus through the pins. A move builds a fresh list,
 * finds the focused pin in it, steps to a neighbour, frames it and, outside the overlay, turns the
 * view. Because the list starts at the view direction, turning the view also changes the order the
 * next key press sees. Only the focused pin and its frame are remembered between keys.
 */
#include "player/pins/PinKeyboardFocus.h"

#include <algorithm>
#include <cmath>

#include "gaze_ui/GazeUIButton.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputFieldBase.h"
#include "platform/ui/RectTransform.h"
#include "player/pins/GazableBase.h"
#include "player/pins/PinPlacement.h"

namespace Lumo {

namespace {

constexpr float kDegrees = 57.2957795f;
// The frame's margin around the pin's face, in canvas units.
constexpr float kFrameMargin = 40;

struct Bearing {
    float yaw = 0;    // degrees, clockwise from +z
    float pitch = 0;  // degrees, positive up
};

// Straight right, (1, 0, 0), gives yaw 90 and pitch 0; (0, 1, 1) gives yaw 0 and pitch 45. The
// clamp keeps a rounding error just past 1 from making asin return NaN, and a direction of almost
// no length counts as straight ahead.
Bearing BearingOf(const Vector3& direction) {
    const float length = direction.Magnitude();
    if (length < 1e-6f) return {};
    return {std::atan2(direction.x, direction.z) * kDegrees,
            std::asin(std::clamp(direction.y / length, -1.0f, 1.0f)) * kDegrees};
}

// Degrees clockwise from `from` to `to`, in [0, 360).
float ClockwiseFrom(float from, float to) {
    // fmod keeps the sign, hence the added turn: from 350 to 10 is -340, which becomes 20. From 0
    // to -0.3 would be 359.7 and is returned as 0.
    float d = std::fmod(to - from, 360.0f);
    if (d < 0) d += 360;
    // A pin straight ahead (within rounding of the turn to it) reads first, not last.
    return d > 359.5f ? 0 : d;
}

}  // namespace

bool PinKeyboardFocus::OverlayShown() const {
    return overlayPinsParent && overlayShown && overlayShown();
}

std::vector<GazableBase*> PinKeyboardFocus::PinsInReadingOrder() const {
    std::vector<GazableBase*> pins;
    const bool overlay = OverlayShown();
    SceneObject* parent = overlay ? overlayPinsParent.Get() : pinsParent.Get();
    if (!parent) return pins;
    for (SceneObject* child : parent->children()) {
        // Destroyed pins can still be listed under the parent, so they are skipped along with
        // hidden ones.
        if (child->IsMarkedForDestruction() || !child->activeInHierarchy()) continue;
        if (auto* pin = child->GetComponent<GazableBase>()) pins.push_back(pin);
    }
    // The overlay's pins keep their sibling order; the sort by bearing is for the tour's pins
    // only.
    if (overlay) return pins;
    const Vector3 eye = viewCamera ? viewCamera->transform.Position() : Vector3{};
    const float viewYaw = viewCamera ? BearingOf(viewCamera->transform.Forward()).yaw : 0;
    auto key = [&](const GazableBase* pin) {
        const Bearing b = BearingOf(pin->transform().Position() - eye);
        // Pairs compare yaw first. At equal yaw the negated pitch puts the higher pin first:
        // pitches 10 and -5 give -10 and 5. Equal keys keep their sibling order through the stable
        // sort.
        return std::pair{ClockwiseFrom(viewYaw, b.yaw), -b.pitch};
    };
    std::stable_sort(pins.begin(), pins.end(),
                     [&](const GazableBase* a, const GazableBase* b) { return key(a) < key(b); });
    return pins;
}

bool PinKeyboardFocus::MoveFocus(bool backwards) {
    const std::vector<GazableBase*> pins = PinsInReadingOrder();
    if (pins.empty()) return false;
    GazableBase* current = focused_.Get();
    const auto at = std::find(pins.begin(), pins.end(), current);
    GazableBase* next = nullptr;
    // No focus yet, or one whose pin is not in this list, as after the overlay opens or closes:
    // start from an end.
    if (at == pins.end()) {
        next = backwards ? pins.back() : pins.front();
    } else {
        const auto i = static_cast<size_t>(at - pins.begin());
        // Wraps at both ends. Adding the size before taking 1 keeps the unsigned index from going
        // below zero: with 3 pins, back from 0 is (0 + 3 - 1) % 3 = 2.
        next = backwards ? pins[(i + pins.size() - 1) % pins.size()] : pins[(i + 1) % pins.size()];
    }
    focused_ = Ref<GazableBase>(next);
    ShowFrame(*next);
    if (!OverlayShown()) TurnViewTo(*next);
    return true;
}

bool PinKeyboardFocus::ActivateFocused() {
    GazableBase* pin = focused_.Get();
    if (!pin || pin->gameObject().IsMarkedForDestruction()) return false;
    GazeUIButton* button = pin->gameObject().GetComponentInChildren<GazeUIButton>();
    if (!button) return false;
    // Goes through the button rather than calling the pin, so every handler attached to the button
    // takes part.
    button->TriggerGaze();
    return true;
}

void PinKeyboardFocus::ShowFrame(GazableBase& pin) {
    // The old frame goes first, so a pin without a button or a sized face leaves no frame behind,
    // though it still holds the focus.
    if (SceneObject* old = frame_.Get()) old->Destroy();
    frame_ = {};
    auto* button = pin.gameObject().GetComponentInChildren<GazeUIButton>();
    SceneObject* face = button ? &button->gameObject() : nullptr;
    SceneObject* canvas = face ? face->parent() : nullptr;
    const auto* faceRect = face ? face->GetComponent<UI::RectTransform>() : nullptr;
    if (!canvas || !faceRect) return;
    SceneObject& frame = engine().CreateObject("KeyboardFocusFrame", canvas);
    auto& rect = frame.AddComponent<UI::RectTransform>();
    // A small face (a map's disc) gets a border in proportion.
    const float margin = std::min(kFrameMargin, 0.4f * std::min(faceRect->sizeDelta.x, faceRect->sizeDelta.y));
    // The margin is shared by two sides: a 200 by 200 face takes 40 and gets a 240 frame, 20 on
    // each side; a 50 by 50 face takes 20 and gets 70.
    rect.sizeDelta = faceRect->sizeDelta + Vector2{margin, margin};
    rect.anchoredPosition = faceRect->anchoredPosition;
    auto& image = frame.AddComponent<UI::Image>();
    image.color = Color::Yellow();
    image.raycastTarget = false;
    // Drawn first, so the face covers its middle and a border shows.
    MoveToFirstSibling(frame);
    frame_ = Ref<SceneObject>(&frame);
}

void PinKeyboardFocus::TurnViewTo(const GazableBase& pin) {
    SceneObject* camera = viewCamera.Get();
    if (!camera) return;
    const Bearing b = BearingOf(pin.transform().Position() - camera->transform.Position());
    const float rigYaw = camera->parent() ? BearingOf(camera->parent()->transform.Forward()).yaw : 0;
    // The rotation is local to the rig, so the rig's yaw is taken off: a pin at 100 with the rig
    // at 30 needs 70. Pitch is negated because a positive turn about x looks down.
    camera->transform.localRotation = Quaternion::Euler(-b.pitch, b.yaw - rigYaw, 0);
}

void PinKeyboardFocus::Update() {
    // While a text field has the keyboard, Tab and Enter belong to the field.
    if (UI::TextFieldHasKeyboard()) return;
    if (Input::GetKeyDown(Key::Tab)) {
        MoveFocus(Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift));
    } else if (Input::GetKeyDown(Key::Return)) {
        ActivateFocused();
    }
}

}  // namespace Lumo
