#include "app/ExperienceDocks.h"

#include <functional>

#include "app/UiLayout.h"
#include "content/SettingsManager.h"
#include "gaze_ui/DynamicCanvasController.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIPanel.h"
#include "menus/docks/CarouselButtonsController.h"
#include "menus/docks/DynamicMacDockStyleButtonsController.h"
#include "menus/docks/ExperienceButtonFill.h"
#include "menus/docks/FlatCarouselButtonsController.h"
#include "menus/docks/LoadExperienceButton.h"
#include "menus/docks/ReverseCarouselButtonsController.h"
#include "platform/core/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Lumo::App {

namespace {

// A button is a square of kButtonSide canvas units, kButtonScale metres each.
constexpr float kButtonSide = 200;
constexpr float kButtonScale = 0.0025f;
// Below the horizon, so the reticle resting straight ahead is not on a button, yet in view.
const Vector3 kButtonsStartingPosition{0, -0.7f, 2.5f};
constexpr float kAngularStep = 12;  // degrees between buttons on an arc
constexpr float kFlatStep = 0.55f;  // metres between buttons on the straight strip
const Color kFace{0.08f, 0.08f, 0.1f, 0.85f};
const Color kRing{1, 1, 1, 0.8f};

SceneObject& Prepare(Engine& engine, const char* name, SceneObject* parent = nullptr) {
    SceneObject& object = engine.CreateObject(name, parent);
    object.SetActive(false);
    return object;
}

UI::RectTransform& Place(SceneObject& object, Vector2 position, Vector2 size) {
    auto* rect = object.GetComponent<UI::RectTransform>();
    if (!rect)
        rect = &object.AddComponent<UI::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *rect;
}

// Shows the menu button only once it has a picture: an image without a sprite would draw a
// plain white square.
class MenuButtonPicture : public Component {
public:
    void LateUpdate() override {
        if (auto* image = GetComponent<UI::Image>())
            image->SetEnabled(image->sprite != nullptr);
    }
};

// The buttons the carousels and the plain dock read, made from the pick and filled from the
// cache as the dynamic dock makes its own.
void MakeButtonsFromPick(SceneObject& container, DynamicCanvasController* canvas) {
    const std::optional<std::vector<ExperienceSet>> sets = Player::PickedExperienceSets();
    if (!sets)
        return;
    for (const ExperienceSet& set : *sets) {
        SceneObject& object = BuildExperienceButton(container);
        auto* button = object.GetComponent<Player::LoadExperienceButton>();
        button->experienceName = set.name;
        Player::FillFromCache(*button, canvas);
    }
}

template <class Row>
Row& AddRow(SceneObject& object, SceneObject& camera, DynamicCanvasController& canvas, GazeUIPanel& panel,
            SceneObject& buttons, UI::Image& menuImage, const std::function<void(Row&)>& fill) {
    Row& row = object.AddComponent<Row>();
    row.head = &camera;
    row.dcController = &canvas;
    row.myPannel = &panel;
    row.menuButtonImage = &menuImage;
    row.experienceButtonsParent = &buttons;
    fill(row);
    return row;
}

}  // namespace

std::optional<ExperienceButtonsStyle> ParseExperienceButtonsStyle(const std::string& text) {
    static const std::pair<const char*, ExperienceButtonsStyle> kStyles[] = {
        {"none", ExperienceButtonsStyle::None},
        {"dock", ExperienceButtonsStyle::Dock},
        {"plainDock", ExperienceButtonsStyle::PlainDock},
        {"carousel", ExperienceButtonsStyle::Carousel},
        {"flatCarousel", ExperienceButtonsStyle::FlatCarousel},
        {"reverseCarousel", ExperienceButtonsStyle::ReverseCarousel}};
    for (const auto& [name, style] : kStyles) {
        if (text == name)
            return style;
    }
    return std::nullopt;
}

SceneObject& BuildExperienceButton(SceneObject& container) {
    Engine& engine = container.engine();
    SceneObject& object = engine.CreateObject("ExperienceButton", &container);
    // Each button is a canvas of its own, so rays meet it in its own plane on the arc.
    object.AddComponent<UI::Canvas>().renderMode = UI::RenderMode::WorldSpace;
    // The main controller switches between the two with VR, as on every canvas.
    object.AddComponent<UI::GraphicRaycaster>();
    object.AddComponent<UI::ViewerPointerRaycaster>().SetEnabled(false);
    Place(object, {0, 0}, {kButtonSide, kButtonSide});
    object.transform.localScale = {kButtonScale, kButtonScale, kButtonScale};
    object.AddComponent<UI::Image>().color = kFace;
    object.AddComponent<UI::Animator>();

    SceneObject& pictureObject = engine.CreateObject("Picture", &object);
    Place(pictureObject, {0, 18}, {170, 130});
    auto& picture = pictureObject.AddComponent<UI::Image>();
    picture.raycastTarget = false;
    picture.preserveAspect = true;

    SceneObject& nameObject = engine.CreateObject("Name", &object);
    Place(nameObject, {0, -76}, {190, 36});
    auto& name = AddLabel(nameObject, {}, 20);

    SceneObject& ringObject = engine.CreateObject("Ring", &object);
    Place(ringObject, {0, 0}, {kButtonSide, kButtonSide});
    auto& ring = ringObject.AddComponent<UI::Image>();
    ring.type = UI::Image::Type::Filled;
    ring.fillAmount = 0;
    ring.color = kRing;
    ring.raycastTarget = false;

    auto& gaze = object.AddComponent<GazeUIButton>();
    gaze.progressBar = Ref<UI::Image>(&ring);
    auto& button = object.AddComponent<Player::LoadExperienceButton>();
    // The picture is both the icon and the raw icon: it shows a sprite or a whole texture.
    button.icon = &picture;
    button.rawIcon = &picture;
    button.experienceNameHolder = &name;
    button.ConnectGazeEvents(gaze);
    return object;
}

ExperienceDocks BuildExperienceDocks(Engine& engine, const PlayerSettings& settings, SceneObject& camera,
                                     SceneObject& playerCanvas) {
    ExperienceDocks docks;
    const std::optional<ExperienceButtonsStyle> style = ParseExperienceButtonsStyle(settings.experienceButtons);
    if (!style) {
        Log::Warning("menus.experienceButtons '" + settings.experienceButtons +
                     "' is no layout (none, dock, plainDock, carousel, flatCarousel, reverseCarousel); no "
                     "experience buttons are shown");
        return docks;
    }
    docks.style = *style;
    if (*style == ExperienceButtonsStyle::None)
        return docks;

    // The rows read the operator's pick through the settings component that lives for the run.
    if (SettingsManager::instance() == nullptr) {
        SceneObject& settingsObject = Prepare(engine, "SettingsManager");
        settingsObject.AddComponent<SettingsManager>();
        settingsObject.SetActive(true);
    }

    // The menu button in the upper left corner, below the map's button, shows the experience
    // loaded from the row.
    SceneObject& menuButton = Prepare(engine, "ExperienceMenuButton", &playerCanvas);
    auto& menuRect = menuButton.AddComponent<UI::RectTransform>();
    menuRect.anchorMin = menuRect.anchorMax = menuRect.pivot = {0, 1};
    menuRect.anchoredPosition = {16, -72};
    menuRect.sizeDelta = {64, 64};
    auto& menuImage = menuButton.AddComponent<UI::Image>();
    menuImage.raycastTarget = false;
    menuImage.preserveAspect = true;
    menuButton.AddComponent<MenuButtonPicture>();
    menuButton.SetActive(true);
    docks.menuButtonImage = &menuImage;

    SceneObject& root = Prepare(engine, "ExperienceButtons");
    auto& canvas = root.AddComponent<DynamicCanvasController>();
    canvas.cam = &camera;
    root.SetActive(true);
    docks.root = &root;

    SceneObject& panelObject = Prepare(engine, "ExperienceButtonsPanel", &root);
    auto& group = panelObject.AddComponent<UI::CanvasGroup>();
    auto& panel = panelObject.AddComponent<GazeUIPanel>();
    panel.canvasGroup = &group;
    // The row stays up: it is the viewer's way to the other experiences.
    panel.deactivateOnMouseExit = false;
    panelObject.SetActive(true);

    // The carousels turn an origin of their own, with the buttons' container below it.
    SceneObject& origin = engine.CreateObject("CarouselOrigin", &panelObject);
    SceneObject& buttons = engine.CreateObject("Buttons", &origin);
    docks.buttons = &buttons;

    SceneObject& rowObject = Prepare(engine, "ExperienceButtonsController", &root);
    auto docksFill = [&](Player::MacDockStyleButtonsController& dock) {
        dock.buttonsStartingPosition = kButtonsStartingPosition;
        dock.buttonsAngularStep = kAngularStep;
        dock.weightsRange = 2 * kAngularStep;
        dock.maxWeightAddition = 0.1f;
        dock.minZoomScale = 0.8f;
        dock.addZoomScale = 2;
    };
    switch (*style) {
        case ExperienceButtonsStyle::Dock:
            docks.row = &AddRow<Player::DynamicMacDockStyleButtonsController>(
                rowObject, camera, canvas, panel, buttons, menuImage, [&](auto& dock) {
                    docksFill(dock);
                    dock.ReadPlpl = settings.experienceButtonsFromSavedPick;
                    dock.experienceButtonTemplate = BuildExperienceButton;
                });
            break;
        case ExperienceButtonsStyle::PlainDock:
            MakeButtonsFromPick(buttons, &canvas);
            docks.row = &AddRow<Player::MacDockStyleButtonsController>(rowObject, camera, canvas, panel, buttons,
                                                                      menuImage, docksFill);
            break;
        case ExperienceButtonsStyle::Carousel:
            MakeButtonsFromPick(buttons, &canvas);
            docks.row = &AddRow<Player::CarouselButtonsController>(
                rowObject, camera, canvas, panel, buttons, menuImage, [&](auto& carousel) {
                    carousel.carouselOrigin = &origin;
                    carousel.buttonsStartingPosition = kButtonsStartingPosition;
                    carousel.angularStep = kAngularStep;
                    // Half the head's turn: the row scrolls past the gaze as the head turns.
                    carousel.rotSpeedMultiplier = 0.5f;
                });
            break;
        case ExperienceButtonsStyle::FlatCarousel:
            MakeButtonsFromPick(buttons, &canvas);
            // The strip's origin faces the viewer, so its buttons turn round to show their faces.
            for (SceneObject* button : buttons.children()) button->transform.SetLocalEulerAngles({0, 180, 0});
            docks.row = &AddRow<Player::FlatCarouselButtonsController>(
                rowObject, camera, canvas, panel, buttons, menuImage, [&](auto& carousel) {
                    carousel.carouselOrigin = &origin;
                    carousel.carouselOriginStartingLocPos = {0, kButtonsStartingPosition.y, kButtonsStartingPosition.z};
                    carousel.step = kFlatStep;
                    carousel.stepSpeedMultiplier = kFlatStep / kAngularStep;
                });
            break;
        case ExperienceButtonsStyle::ReverseCarousel:
            MakeButtonsFromPick(buttons, &canvas);
            docks.row = &AddRow<Player::ReverseCarouselButtonsController>(
                rowObject, camera, canvas, panel, buttons, menuImage, [&](auto& carousel) {
                    carousel.buttonsStartingPosition = kButtonsStartingPosition;
                    carousel.buttonsAngularStep = kAngularStep;
                    carousel.rotSpeedCoefficient = 0.5f;
                });
            break;
        case ExperienceButtonsStyle::None:
            break;
    }
    rowObject.SetActive(true);
    if (auto* reverse = dynamic_cast<Player::ReverseCarouselButtonsController*>(docks.row))
        reverse->FirstTimeSetup();
    // Shown at once: a fade begun before the first frame has no time step and would read as
    // faded out.
    group.alpha = 1;
    panel.ActivatePanel();
    return docks;
}

}  // namespace Lumo::App
