/*
 * Assembles the tour map in code and opens it where the viewer looks. BuildPlayerMap makes a
 * world-space board with a panel, a title and a parent for the pins, and hands the layout a
 * template that ends in MakeMapPin. Each pin carries a template for MakeConnection, whose own
 * templates make the pieces of an arrow, so pins and arrows can be created after the build has
 * returned. The map button and Ctrl+M both end in MapToggle::Toggle, which hides an active panel,
 * or places the board before the main camera and then activates the panel.
 */
#include "app/PlayerMap.h"

#include "app/PlayerIcons.h"
#include "app/UiLayout.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIPanel.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/InputFieldBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/pins/ExperienceMapLayout.h"
#include "player/pins/MapPins.h"
#include "player/pins/PinPlacement.h"
#include "player/pins/PinTemplates.h"

namespace Lumo::App {

namespace {

using UI::RectTransform;

// In canvas units; with kBoardScale the board is 280 * 0.15 = 42 world units wide.
constexpr float kPanelSize = 280;
// World units per canvas unit: at 55 units away the board spans about 42 degrees of the view
// and a pin about 4.
constexpr float kBoardScale = 0.15f;
constexpr int kMapSortingOrder = 10;
// The dwell ring, the label's offset and the layout's margin and footprint are derived from this
// radius, so they follow a change of the disc's size.
constexpr float kPinRadius = 14;
constexpr float kArrowHead = 12;
constexpr float kArrowBody = 8;
// A body piece and its gap take 8 + 3 = 11 units, so a row of three bodies and a head is 3 * 11 +
// 12 = 45 long.
constexpr float kArrowSpacing = 3;
constexpr Color kArrowColor = {1, 1, 1, 0.75f};

RectTransform& AddRect(SceneObject& object, Vector2 size, Vector2 position = {}) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return rect;
}

UI::Image& AddImage(SceneObject& object, std::shared_ptr<UI::Sprite> sprite, Color color) {
    auto& image = object.AddComponent<UI::Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    // Pictures made here are decoration and let rays through. The disc of a pin and the panel's
    // backdrop add their image directly because they must take hits.
    image.raycastTarget = false;
    return image;
}

// The pieces of an arrow lie on a row whose middle is the connection's origin; each piece
// declares its width for the connection to read.
SceneObject* ArrowBody(SceneObject& parent) {
    SceneObject& piece = parent.engine().CreateObject("ArrowBody", &parent);
    AddRect(piece, {kArrowBody, kArrowHead});
    piece.AddComponent<UI::LayoutElement>().minWidth = kArrowBody;
    SceneObject& bar = parent.engine().CreateObject("Bar", &piece);
    // The anchors set below stretch from the left to the right edge of the piece, so a width of 0
    // means as wide as the piece: the bar is 8 by 3.
    auto& barRect = AddRect(bar, {0, 3});
    barRect.anchorMin = {0, 0.5f};
    barRect.anchorMax = {1, 0.5f};
    AddImage(bar, nullptr, kArrowColor);
    return &piece;
}

SceneObject* ArrowHead(SceneObject& parent, const std::shared_ptr<UI::Sprite>& sprite) {
    SceneObject& piece = parent.engine().CreateObject("ArrowHead", &parent);
    AddRect(piece, {kArrowHead, kArrowHead});
    piece.AddComponent<UI::LayoutElement>().minWidth = kArrowHead;
    AddImage(piece, sprite, kArrowColor);
    return &piece;
}

MapConnectionController* MakeConnection(SceneObject& parent, const std::shared_ptr<UI::Sprite>& head) {
    SceneObject& object = parent.engine().CreateObject("Connection", &parent);
    object.SetActive(false);
    auto& rect = AddRect(object, {0, kArrowHead});
    // With the pivot at the middle of the left edge, the row's rectangle extends to the right of
    // the connection's origin.
    rect.pivot = {0, 0.5f};
    auto& row = object.AddComponent<UI::HorizontalLayoutGroup>();
    row.spacing = kArrowSpacing;
    row.childForceExpandWidth = false;
    row.childForceExpandHeight = false;
    auto& connection = object.AddComponent<MapConnectionController>();
    // The capture copies the shared pointer: the template may run after the caller's reference is
    // gone, and the copy keeps the sprite alive until then.
    connection.arrowHeadTemplate = [head](SceneObject& p) { return ArrowHead(p, head); };
    connection.arrowBodyTemplate = [](SceneObject& p) { return ArrowBody(p); };
    connection.layoutGroup = &row;
    connection.ReadValuesFromLayoutComponents = true;
    object.SetActive(true);
    return &connection;
}

// The icons are made once, when the struct is constructed, and shared by the pins of one map
// instead of being made again for each pin.
struct MapSprites {
    std::shared_ptr<UI::Sprite> dot = DotIcon();
    std::shared_ptr<UI::Sprite> ring = RingIcon();
    std::shared_ptr<UI::Sprite> head = ArrowHeadIcon();
};

// One map pin: the arrows first so that they pass under the pins, then the disc with its dwell
// ring and gaze button, then the set's name below it.
Player::MapPinController* MakeMapPin(SceneObject& parent, const MapSprites& sprites) {
    Engine& engine = parent.engine();
    SceneObject& root = engine.CreateObject("MapPin", &parent);
    // Inactive until the pin's fields and its gaze button are connected, so that no component
    // wakes half filled in.
    root.SetActive(false);
    SceneObject& connections = engine.CreateObject("Connections", &root);
    SceneObject& center = engine.CreateObject("Center", &root);
    SceneObject& edge = engine.CreateObject("OuterEdge", &root);
    // Center stays at the pin's origin, so the distance between the two markers is the disc's
    // radius, 14.
    edge.transform.localPosition = {kPinRadius, 0, 0};

    SceneObject& face = engine.CreateObject("Graphic", &root);
    AddRect(face, {2 * kPinRadius, 2 * kPinRadius});
    // Added without AddImage, which would switch the hits off and let the gaze pass the disc to
    // the backdrop.
    auto& graphic = face.AddComponent<UI::Image>();
    graphic.sprite = sprites.dot;
    SceneObject& ring = engine.CreateObject("DwellRing", &face);
    // 36.4 units across against the disc's 28, which leaves a rim of 4.2 visible on each side.
    AddRect(ring, {2.6f * kPinRadius, 2.6f * kPinRadius});
    auto& bar = AddImage(ring, sprites.ring, {0.1f, 0.55f, 1, 0.95f});
    bar.type = UI::Image::Type::Filled;
    // Starts empty; the gaze button gets this image as its progress bar below.
    bar.SetFillAmount(0);
    auto& button = face.AddComponent<GazeUIButton>();
    button.progressBar = &bar;

    SceneObject& labelParent = engine.CreateObject("Label", &root);
    AddRect(labelParent, {150, 20});
    // Under the plain pin object a rectangle is placed by its transform.
    labelParent.transform.localPosition = {0, -(kPinRadius + 13), 0};
    SceneObject& labelObject = engine.CreateObject("LabelText", &labelParent);
    AddRect(labelObject, {150, 20});
    auto& label = AddLabel(labelObject, {}, 14);

    auto& pin = root.AddComponent<Player::MapPinController>();
    pin.uiRenderer = &graphic;
    pin.labelUIText = &label;
    pin.Center = &center;
    pin.OuterEdge = &edge;
    pin.ConnectionsParent = &connections;
    // A copy of the one sprite the arrows need, so that the template does not depend on the
    // lifetime of the sprites reference.
    std::shared_ptr<UI::Sprite> head = sprites.head;
    pin.connectionTemplate = [head](SceneObject& p) { return MakeConnection(p, head); };
    ConnectGazeButton(button, pin);
    root.SetActive(true);
    return &pin;
}

}  // namespace

// Closing leaves the board where it is; opening places it anew from the camera's current position
// and direction.
void MapToggle::Toggle() {
    GazeUIPanel* p = panel.Get();
    if (!p)
        return;
    if (p->isPanelActive) {
        p->HidePanel();
        return;
    }
    // The board stays where it was opened: following the head would pull a pin away from the
    // reticle resting on it.
    if (const UI::Camera* camera = UI::Camera::main()) {
        // These are world values written to a local position, which is right because the board has
        // no parent. A camera at the origin looking along +z puts the board at (0, 0, 55).
        const Vector3 eye = camera->transform().Position();
        const Vector3 forward = camera->transform().Rotation().Rotate({0, 0, 1});
        transform().localPosition = eye + forward * distance;
        FaceViewer(gameObject());
    }
    // Also reached without a main camera; the map then opens where the board last stood.
    p->ActivatePanel();
}

void MapToggle::Update() {
    const bool control = Input::GetKey(Key::LeftControl) || Input::GetKey(Key::RightControl);
    // GetKeyDown reports the press just once, so holding the keys does not open and close the map
    // every frame.
    if (control && Input::GetKeyDown(Key::M) && !UI::TextFieldHasKeyboard())
        Toggle();
}

// The result holds plain pointers to objects in the engine's scene and owns none of them.
PlayerMap BuildPlayerMap(Engine& engine, SceneObject& canvas) {
    PlayerMap map;
    // Shared because the layout's pin template keeps using the sprites after this function has
    // returned.
    auto sprites = std::make_shared<MapSprites>();

    // A canvas in the scene, drawn and hit before the tour's pins. Like the player's canvas it
    // takes the viewer's pointers while the viewer is on and every pointer otherwise.
    SceneObject& board = engine.CreateObject("MapBoard");
    board.SetActive(false);
    auto& boardCanvas = board.AddComponent<UI::Canvas>();
    boardCanvas.renderMode = UI::RenderMode::WorldSpace;
    boardCanvas.sortingOrder = kMapSortingOrder;
    board.AddComponent<UI::GraphicRaycaster>();
    board.AddComponent<UI::ViewerPointerRaycaster>().SetEnabled(false);
    AddRect(board, {kPanelSize, kPanelSize});
    board.transform.localScale = {kBoardScale, kBoardScale, kBoardScale};
    // Sits on the board for two reasons: the toggle moves its own object, which takes the panel
    // along, and it must go on reading the keys while the map is hidden.
    auto& toggle = board.AddComponent<MapToggle>();
    map.toggle = &toggle;

    // The panel stays active so that it can fade; its children are switched with it.
    SceneObject& panelObject = engine.CreateObject("MapPanel", &board);
    panelObject.SetActive(false);
    AddRect(panelObject, {kPanelSize, kPanelSize});
    // The backdrop takes the pointer, so that resting on the map keeps it open.
    panelObject.AddComponent<UI::Image>().color = {0, 0, 0, 0.6f};
    auto& group = panelObject.AddComponent<UI::CanvasGroup>();
    auto& panel = panelObject.AddComponent<GazeUIPanel>();
    panel.canvasGroup = &group;
    // A pointer or gaze that merely crosses the hidden board must not open the map.
    panel.activateOnMouseEnter = false;
    map.panel = &panel;

    SceneObject& title = engine.CreateObject("MapTitle", &panelObject);
    // Measured from the top edge, the title covers the strip from 6 to 32 units below it.
    auto& titleRect = AddRect(title, {kPanelSize, 26}, {0, -6});
    titleRect.anchorMin = titleRect.anchorMax = titleRect.pivot = {0.5f, 1};
    AddLabel(title, "Map", 18);

    SceneObject& pinsParent = engine.CreateObject("MapPins", &panelObject);
    AddRect(pinsParent, {kPanelSize, kPanelSize}, {0, -8});
    map.pinsParent = &pinsParent;
    // Moved onto the pin of the set now playing.
    SceneObject& here = engine.CreateObject("YouAreHere", &pinsParent);
    // Its parent is created before any pin, so the ring comes first among the siblings and lies
    // beneath the discs. At 44.8 units across it still shows around a full dwell ring of 36.4.
    SceneObject& hereRing = engine.CreateObject("Ring", &here);
    AddRect(hereRing, {3.2f * kPinRadius, 3.2f * kPinRadius});
    AddImage(hereRing, sprites->ring, {0.2f, 0.8f, 1, 1});

    toggle.panel = &panel;

    SceneObject& controllerObject = engine.CreateObject("ExperienceMapController", &board);
    controllerObject.SetActive(false);
    auto& controller = controllerObject.AddComponent<Player::ExperienceMapController>();
    controller.GazablesParent = &pinsParent;
    controller.MinimapCameraTransform = &here;
    controller.MapPanel = &panel;
    auto& layout = controllerObject.AddComponent<Player::ExperienceMapLayout>();
    layout.map = &controller;
    // 280 by 240: the 40 units taken off the height leave room for the title.
    layout.area = {kPanelSize, kPanelSize - 40};
    layout.margin = 2 * kPinRadius + 6;
    layout.pinFootprint = 4 * kPinRadius;
    layout.mapPinTemplate = [sprites](SceneObject& parent) { return MakeMapPin(parent, *sprites); };
    map.controller = &controller;
    map.layout = &layout;

    SceneObject& button = engine.CreateObject("MapButton", &canvas);
    // Ends 16 + 44 = 60 units below the canvas's top; the language buttons start at 68, so a
    // taller button would run into them.
    auto& buttonRect = AddRect(button, {110, 44}, {16, -16});
    buttonRect.anchorMin = buttonRect.anchorMax = buttonRect.pivot = {0, 1};
    button.AddComponent<UI::Image>().color = {0, 0, 0, 0.5f};
    SceneObject& buttonLabel = engine.CreateObject("Label", &button);
    AddRect(buttonLabel, {110, 40});
    AddLabel(buttonLabel, "Map", 20);
    // A weak handle, so a click after the board has been destroyed finds null and does nothing.
    Ref<MapToggle> toggleRef(&toggle);
    button.AddComponent<UI::Button>().onClick.Add([toggleRef] {
        if (MapToggle* t = toggleRef.Get())
            t->Toggle();
    });
    map.toggleButton = &button;

    // The board comes last: while it is inactive, switching its children on wakes nothing, and the
    // final call wakes them all with their references to each other in place.
    panelObject.SetActive(true);
    controllerObject.SetActive(true);
    board.SetActive(true);
    return map;
}

}  // namespace Lumo::App
