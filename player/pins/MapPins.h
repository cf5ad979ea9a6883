// The map of teleportation pins: a panel on which each set is a hand-placed pin, the pin of the
// set now playing marked in its own colour, with arrows drawn to the pins it leads to.
//
// MapPinController is one pin on the map; ExperienceMapController finds the map pins and marks
// the current one when a set loads; MapConnectionController draws one arrow as a head and
// body pieces laid out along its length.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "player/pins/PinController.h"

class GazeUIPanel;

namespace Lumo {
class VideoSet;
}
namespace Lumo::UI {
class HorizontalOrVerticalLayoutGroup;
}

class MapConnectionController : public Lumo::Component {
public:
    // Builds one piece under the given parent.
    using PieceTemplate = std::function<Lumo::SceneObject*(Lumo::SceneObject& parent)>;

    PieceTemplate arrowHeadTemplate;
    PieceTemplate arrowBodyTemplate;
    float ArrowHeadWidth = 1;
    float ArrowBodyWidth = 1;
    float ElementsSpacing = 1;
    bool ReadValuesFromLayoutComponents = false;
    Lumo::Ref<Lumo::UI::HorizontalOrVerticalLayoutGroup> layoutGroup;

    void Awake() override;
    // Lays out a head and as many body pieces as the distance holds.
    void Initialize(float distance);

private:
    Lumo::SceneObject* AddPiece(const PieceTemplate& piece, float width);
    // The minimum width a template's piece declares, or `fallback`.
    float TemplateMinWidth(const PieceTemplate& piece, float fallback);
};

namespace Lumo::Player {

class MapPinController : public PinController {
public:
    using ConnectionTemplate = std::function<MapConnectionController*(SceneObject& parent)>;

    Color SelfColor = {0.2f, 0.8f, 1, 1};
    Ref<SceneObject> Center;
    Ref<SceneObject> OuterEdge;
    std::vector<Ref<MapPinController>> PinsToConnectTo;
    Ref<SceneObject> ConnectionsParent;
    ConnectionTemplate connectionTemplate;

    float MapPinRadius() const;
    bool isCurrentVideoTransition() const { return m_isCurrentVideoTransition; }
    void SetIsCurrentVideoTransition(bool value);

    void OnEnable() override;
    void UpdateGazable() override;
    void OnTriggerGaze() override;

    void DrawConnectionArrows();
    void ClearConnectionsParent();

private:
    bool m_isCurrentVideoTransition = false;
};

class ExperienceMapController : public Component {
public:
    Ref<SceneObject> BottomCanvasMapParent;
    Ref<SceneObject> GazablesParent;
    Ref<SceneObject> MinimapCameraTransform;
    Ref<GazeUIPanel> MapPanel;
    std::vector<Ref<MapPinController>> mapPins;

    void Start() override;
    // Takes the map pins among the direct children of GazablesParent (replacing the list).
    void CollectMapPins();
    // Marks the pin of that set (the video controller's current set when none is given).
    void UpdateMapPins(const VideoSet* newVideoSet);
    void showBottomMap();
};

}  // namespace Lumo::Player
