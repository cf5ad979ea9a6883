/*
 * Draws a map of pins joined by arrows and marks the pin whose set is playing.
 * ExperienceMapController gathers the pins at start and then passes each a current flag, which
 * recolours that pin and keeps it from acting on a trigger. An enabled pin redraws its arrows: it
 * works out start and end points between the two circles, places and turns a connection there, and
 * gives it the length to fill with pieces. Placement goes through helpers that serve both plain
 * objects and UI rectangles.
 */
#include "player/pins/MapPins.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/Experience.h"
#include "gaze_ui/GazeUIPanel.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "player/MultiMediaController.h"

using Lumo::SceneObject;

void MapConnectionController::Awake() {
    if (!ReadValuesFromLayoutComponents)
        return;
    if (auto* group = layoutGroup.Get())
        ElementsSpacing = group->spacing;
    ArrowHeadWidth = TemplateMinWidth(arrowHeadTemplate, ArrowHeadWidth);
    ArrowBodyWidth = TemplateMinWidth(arrowBodyTemplate, ArrowBodyWidth);
}

float MapConnectionController::TemplateMinWidth(const PieceTemplate& piece, float fallback) {
    if (!piece)
        return fallback;
    // A sample piece tells the width; it is not kept.
    SceneObject* sample = piece(gameObject());
    if (!sample)
        return fallback;
    // A negative minWidth counts as not declared and leaves the fallback, while zero is taken as a
    // real width.
    float width = fallback;
    if (auto* element = sample->GetComponent<Lumo::UI::LayoutElement>(); element && element->minWidth >= 0)
        width = element->minWidth;
    sample->Destroy();
    return width;
}

SceneObject* MapConnectionController::AddPiece(const PieceTemplate& piece, float width) {
    SceneObject* made = piece ? piece(gameObject()) : nullptr;
    if (!made)
        return nullptr;
    if (auto* rect = Lumo::UI::RectOf(made))
        rect->SetSizeWithCurrentAnchors(Lumo::UI::RectTransform::Axis::Horizontal, width);
    return made;
}

void MapConnectionController::Initialize(float distance) {
    // A head alone is squeezed into a distance no longer than itself, so the arrow does not
    // overrun its target.
    if (distance <= ArrowHeadWidth) {
        AddPiece(arrowHeadTemplate, distance);
        return;
    }
    // With head, body and spacing all 1 and a distance of 6.8, rest runs 5.8, 3.8, 1.8: two full
    // bodies are laid, and the remainder gets a third piece 0.8 wide.
    float rest = distance - ArrowHeadWidth;
    const float step = ArrowBodyWidth + ElementsSpacing;
    // A step of zero would never use the rest up.
    while (step > 0 && rest > step) {
        AddPiece(arrowBodyTemplate, ArrowBodyWidth);
        rest -= step;
    }
    // A remainder that would give a body half its normal width or less is left empty. The
    // shortened piece is scaled in y by the inverse of its width ratio, 1 / 0.8 = 1.25 in the
    // example above.
    if (rest > ElementsSpacing + ArrowBodyWidth / 2) {
        const float stretched = rest - ElementsSpacing;
        if (SceneObject* last = AddPiece(arrowBodyTemplate, stretched))
            last->transform.localScale.y *= ArrowBodyWidth / stretched;
    }
    AddPiece(arrowHeadTemplate, ArrowHeadWidth);
}

namespace Lumo::Player {

namespace {
constexpr const char* kCurrentLoaded = "isCurrentLoaded";
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

// Map pins, their parts and the connections may be plain objects or UI rectangles; a rectangle
// under a rectangle takes x and y from its anchored position, so both read and write through
// these.
Vector3 LocalPlace(const SceneObject& object) { return UI::PlacementInParent(object); }

void SetLocalPlace(SceneObject& object, float x, float y) {
    UI::RectTransform* rect = UI::RectOf(&object);
    if (rect && UI::RectOf(object.parent()))
        rect->anchoredPosition = {x, y};
    else
        object.transform.localPosition = {x, y, object.transform.localPosition.z};
}

Vector3 WorldPlace(const SceneObject& object) { return UI::TransformPointUpTo(object, {}, nullptr); }
}  // namespace

float MapPinController::MapPinRadius() const {
    if (!Center || !OuterEdge)
        return 0;
    return (WorldPlace(*OuterEdge) - WorldPlace(*Center)).Magnitude();
}

void MapPinController::SetIsCurrentVideoTransition(bool value) {
    m_isCurrentVideoTransition = value;
    if (UI::Animator* a = animator.Get())
        a->SetBool(kCurrentLoaded, value);
}

void MapPinController::OnEnable() {
    SetIsCurrentVideoTransition(m_isCurrentVideoTransition);
    DrawConnectionArrows();
}

// The current pin skips the base update and just moves its colour towards SelfColor, at a rate
// tied to frame time.
void MapPinController::UpdateGazable() {
    if (!m_isCurrentVideoTransition) {
        PinController::UpdateGazable();
        return;
    }
    if (UI::Image* image = uiRenderer.Get())
        image->color = ApproachColor(image->color, SelfColor, transitionSpeed * engine().time().deltaTime);
}

void MapPinController::OnTriggerGaze() {
    if (!m_isCurrentVideoTransition)
        PinController::OnTriggerGaze();
}

void MapPinController::ClearConnectionsParent() {
    if (!ConnectionsParent)
        return;
    for (SceneObject* child : ConnectionsParent->children())
        child->Destroy();
}

// Old arrows are cleared before the checks, so a pin without a centre or template ends up with
// none, and repeated calls do not pile arrows up.
void MapPinController::DrawConnectionArrows() {
    ClearConnectionsParent();
    if (!ConnectionsParent || !Center || !connectionTemplate)
        return;
    // The arrows are worked out in the connections' own space: the radii are world lengths,
    // which a scaled board or a shrunk pin makes differ from the lengths an arrow is drawn in.
    const SceneObject& here = *ConnectionsParent;
    auto inHere = [&](const SceneObject& object) { return UI::InverseTransformPoint(here, WorldPlace(object)); };
    auto radiusInHere = [&](const MapPinController& pin, Vector3 centre) {
        return pin.OuterEdge ? (inHere(*pin.OuterEdge) - centre).Magnitude() : 0.0f;
    };
    const Vector3 centre = inHere(*Center);
    const float radius = radiusInHere(*this, centre);
    for (const auto& otherRef : PinsToConnectTo) {
        MapPinController* other = otherRef.Get();
        if (!other || other == this)
            continue;
        const Vector3 target = inHere(other->Center ? *other->Center : other->gameObject());
        Vector3 d = target - centre;
        d.z = 0;
        d = d.Normalized();
        // A way back is drawn beside the way there, each on its own right-hand side, so the
        // two arrows of a two-way link do not cover each other.
        const bool twoWay = std::any_of(other->PinsToConnectTo.begin(), other->PinsToConnectTo.end(),
                                        [&](const Ref<MapPinController>& back) { return back.Get() == this; });
        const float otherRadius = radiusInHere(*other, target);
        const float shift = twoWay ? 0.4f * std::min(radius, otherRadius) : 0.0f;
        // Turning d clockwise by a quarter gives its right side: (1, 0) gives (0, -1), and the way
        // back, (-1, 0), gives (0, 1), so the pair separates.
        const Vector3 side = Vector3{d.y, -d.x, 0} * shift;
        // A shifted line meets the circle at less than a radius along d. For radius 50 and shift
        // 20 that is sqrt(2500 - 400), about 45.8, so the arrow still begins and ends on the
        // circles.
        auto along = [&](float r) { return std::sqrt(std::max(r * r - shift * shift, 0.0f)); };
        const Vector3 start = centre + side + d * along(radius);
        const Vector3 end = target + side - d * along(otherRadius);
        MapConnectionController* connection = connectionTemplate(*ConnectionsParent);
        if (!connection)
            continue;
        SetLocalPlace(connection->gameObject(), start.x, start.y);
        connection->transform().localRotation = Quaternion::Euler(0, 0, std::atan2(d.y, d.x) * kDegrees);
        connection->Initialize((end - start).Magnitude());
    }
}

void ExperienceMapController::Start() {
    CollectMapPins();
    UpdateMapPins(nullptr);
}

void ExperienceMapController::CollectMapPins() {
    mapPins.clear();
    if (SceneObject* parent = GazablesParent.Get()) {
        for (SceneObject* child : parent->children()) {
            // A destroyed child stays among the children until the frame ends, and must not be
            // collected as a pin.
            if (child->IsMarkedForDestruction())
                continue;
            if (auto* pin = child->GetComponent<MapPinController>())
                mapPins.emplace_back(pin);
        }
    }
}

void ExperienceMapController::UpdateMapPins(const VideoSet* newVideoSet) {
    std::int32_t videoID = 0;
    if (newVideoSet) {
        videoID = newVideoSet->videoID;
    } else {
        MultiMediaController* media = MultiMediaController::instance();
        const VideoSet* current =
            media && media->currentExperience ? media->currentExperience->CurrentSet() : nullptr;
        // Without a known current set the marks stay as they were.
        if (!current)
            return;
        videoID = current->videoID;
    }
    // The flag is written to the other pins too, which clears the mark of the previous set. If
    // several pins lead to the same set, all are marked and the camera ends at the last one.
    for (const auto& pinRef : mapPins) {
        MapPinController* pin = pinRef.Get();
        if (!pin)
            continue;
        const bool current = pin->transitionToVideoID == videoID;
        if (current && MinimapCameraTransform) {
            // Both places are local to their own parents, so the camera lines up with the pin when
            // those parents share origin and scale.
            const Vector3 place = LocalPlace(pin->gameObject());
            SetLocalPlace(*MinimapCameraTransform, place.x, place.y);
        }
        pin->SetIsCurrentVideoTransition(current);
    }
}

void ExperienceMapController::showBottomMap() {
    if (GazeUIPanel* panel = MapPanel.Get())
        panel->ActivatePanel();
}

}  // namespace Lumo::Player
