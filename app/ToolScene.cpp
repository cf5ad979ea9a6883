/*
 * Assembles the editor scene and its preview scene and registers both with the engine. Most
 * objects are created inactive, given their components and references, and only then activated, so
 * that components wake with their fields filled; the ToolController is activated last of all.
 * Widgets report to their controllers through callbacks that hold a Ref and do nothing once the
 * target is gone. The helper builders and BuildToolScene record the main components in one
 * ToolScene, which callers use to reach them.
 */
#include "app/ToolScene.h"

#include <functional>
#include <memory>
#include <utility>

#include "app/PlayerIcons.h"
#include "app/PlayerScene.h"
#include "app/ToolPlaybackBar.h"
#include "app/StatusLine.h"
#include "delivery/FileDownloadManager.h"
#include "gaze_ui/GazeUIManager.h"
#include "platform/media/Texture.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Material.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"
#include "player/StatusTextView.h"
#include "tool/FileBrowser.h"
#include "tool/ToolConfirmDialog.h"
#include "tool/ToolController.h"
#include "tool/ToolEditorSettingsView.h"
#include "tool/ToolExperienceSettingsView.h"
#include "tool/ToolInputManager.h"
#include "tool/ToolKeys.h"
#include "tool/ToolMenus.h"
#include "tool/ToolPinTemplates.h"
#include "tool/ToolPinsController.h"
#include "tool/ToolPlaybackController.h"
#include "tool/ToolPlayListEntrees.h"
#include "tool/ToolPreviewController.h"
#include "tool/ToolVideoEntrees.h"
#include "tool/ToolWidgets.h"

namespace Lumo::App {

namespace {

using namespace Tool;
using namespace Tool::Widgets;

// Creates the object inactive so that components added to it do not wake before their fields are
// set. The caller has to activate it once it is complete; the row builders below instead return
// their rows still inactive and leave that step to whoever asked for the row.
SceneObject& Prepare(Engine& engine, const char* name, SceneObject* parent = nullptr) {
    SceneObject& object = engine.CreateObject(name, parent);
    object.SetActive(false);
    return object;
}

// Turns a method without arguments into a click callback. It captures a Ref instead of the bare
// pointer and tests it on each call, so a widget that outlives its controller can still be clicked
// without effect.
template <class T>
std::function<void()> Call(T* target, void (T::*method)()) {
    Ref<T> ref(target);
    return [ref, method] {
        if (ref) (ref.Get()->*method)();
    };
}

// A floating menu: a small world-space canvas with a panel, turned to the camera when shown.
SceneObject& MakeWorldMenu(Engine& engine, const char* name, Vector2 size, Vector2 panelOffset) {
    // The tree is root, canvas, panel, each the first child of the one before, and PanelOf depends
    // on that order. The controllers are put on separate holder objects outside this root, so
    // hiding the menu does not deactivate its controller.
    SceneObject& root = engine.CreateObject(name);
    SceneObject& canvas = engine.CreateObject("Canvas", &root);
    auto& c = canvas.AddComponent<UI::Canvas>();
    c.renderMode = UI::RenderMode::WorldSpace;
    c.sortingOrder = 5;
    canvas.AddComponent<UI::GraphicRaycaster>();
    // The canvas stays centred while the panel may be pushed aside, so the offset is added on both
    // sides. A 400 by 330 panel offset by 330 gives a canvas 800 + 660 = 1460 wide and 660 high:
    // the panel's far edge at 530 lies within the half width of 730. The abs keeps a negative
    // offset from shrinking it.
    AddRect(canvas, {size.x * 2 + 2 * std::abs(panelOffset.x), size.y * 2});
    // Sizes inside the menu are given in canvas units, ten to one world unit, so a panel 400 wide
    // measures 40 in the world.
    canvas.transform.localScale = {0.1f, 0.1f, 0.1f};
    MakePanel(canvas, "Panel", size, panelOffset);
    root.SetActive(false);
    return root;
}

// Works only on a root made by MakeWorldMenu: it takes the first child twice and checks nothing,
// so anything inserted ahead of the canvas or the panel would be returned by mistake.
SceneObject& PanelOf(SceneObject& menu) {
    return *menu.children().front()->children().front();
}

// Builds a first page that asks for the kind of pin and one page of looks for each kind, all on
// the same panel. The number `kind`, 0 to 2, ties a button, its grid, its inventory and the values
// passed to the controller together.
void BuildRightClickMenu(Engine& engine, ToolScene& scene) {
    SceneObject& menu = MakeWorldMenu(engine, "RightClickMenu", {420, 260}, {0, 0});
    SceneObject& panel = PanelOf(menu);
    SceneObject& holder = Prepare(engine, "RightClickMenuController");
    auto& controller = holder.AddComponent<ToolRightClickMenuController>();
    controller.menu = &menu;
    SceneObject& kinds = MakeObject(panel, "Kinds", {420, 260});
    controller.menuReverser = &kinds;
    MakeLabel(kinds, "Title", "Add which pin?", {400, 40}, {0, 100}, 20, UI::TextAnchor::MiddleCenter);
    Ref<ToolRightClickMenuController> ref(&controller);
    const char* names[] = {"Teleport", "Info", "Experience"};
    // These arrays hold the addresses of the controller's own Ref fields, so the loop can fill
    // them by index. Their order must match `names`, because the same index is also what the
    // controller receives from the callbacks.
    Ref<SceneObject>* buttons[] = {&controller.pinButton, &controller.infoButton, &controller.experienceButton};
    Ref<SceneObject>* grids[] = {&controller.teleportationPinsGridLayout, &controller.infoPinsGridLayout,
                                 &controller.experiencePinsGridLayout};
    for (int kind = 0; kind < 3; ++kind) {
        // The buttons stand at heights 40, -20 and -80; steps of 60 with a height of 48 leave gaps
        // of 12.
        UI::Button& button = MakeButton(kinds, std::string(names[kind]) + "Button", names[kind], {360, 48},
                                        {0, 40.0f - 60.0f * static_cast<float>(kind)}, [ref, kind] {
                                            if (ref) ref->OnTeleportationPinsGridLayoutSelected(kind);
                                        });
        *buttons[kind] = &button.gameObject();
        SceneObject& gridObject = MakeObject(panel, std::string(names[kind]) + "Grid", {400, 240});
        MakeLabel(gridObject, "Title", std::string(names[kind]) + " looks", {400, 36}, {0, 100}, 18,
                  UI::TextAnchor::MiddleCenter);
        SceneObject& cells = MakeObject(gridObject, "Cells", {400, 140}, {0, 10});
        auto& grid = cells.AddComponent<UI::GridLayoutGroup>();
        // Five cells with their four gaps take 5 * 70 + 4 * 8 = 382 of the 400 width, and a sixth
        // would not fit.
        grid.cellSize = {70, 70};
        grid.spacing = {8, 8};
        MakeButton(gridObject, "Back", "Back", {120, 36}, {0, -100}, [ref, kind] {
            if (ref) ref->OnClickBackToPinsGrid(kind);
        });
        auto& inventory = cells.AddComponent<PinsInventoryController>();
        inventory.kind = kind;
        inventory.gridGroup = &grid;
        // The inventory gets a function instead of finished buttons, so it can make them under a
        // parent of its choice after this builder has returned. The function captures nothing from
        // here. One image serves both as the button's icon and as the surface that is clicked.
        inventory.buttonTemplate = [](SceneObject& parent) -> PinsInventoryButton* {
            UI::Image& face = MakePanel(parent, "LookButton", {70, 70});
            auto& look = face.gameObject().AddComponent<PinsInventoryButton>();
            look.myIcon = &face;
            Ref<PinsInventoryButton> lookRef(&look);
            face.gameObject().AddComponent<UI::Button>().onClick.Add([lookRef] {
                if (lookRef) lookRef->OnClickEnter();
            });
            return &look;
        };
        *grids[kind] = &gridObject;
    }
    // Activation waits until the loop has filled the buttons and grids, so the controller does not
    // wake with half its references empty.
    holder.SetActive(true);
    scene.rightMenu = &controller;
}

// Builds the three menus for existing pins, one block each so that the short local names can be
// reused. Each block follows the same order: a hidden world menu, an inactive holder with the
// controller, the widgets and their callbacks, activation of the holder, and last the pointer in
// `scene`.
void BuildPinMenus(Engine& engine, ToolScene& scene) {
    {
        // With an offset of 330 and a width of 400 the panel's near edge is 130 canvas units from
        // the menu's own position, leaving that spot uncovered.
        SceneObject& menu = MakeWorldMenu(engine, "PinMenu", {400, 330}, {330, 0});
        SceneObject& panel = PanelOf(menu);
        SceneObject& holder = Prepare(engine, "PinMenuController");
        auto& c = holder.AddComponent<ToolLeftClickPinMenuController>();
        c.gazableMenu = &menu;
        // This page and the Looks page below take up the same area of the panel, so they are meant
        // to be shown in turn. The controller is given both.
        SceneObject& main = MakeObject(panel, "Main", {400, 330});
        c.reverser = &main;
        MakeLabel(main, "Title", "Teleport to", {360, 30}, {0, 140}, 18);
        c.pinMenuDropdown = &MakeDropdown(main, "TransitionTo", {360, 40}, {0, 100});
        c.customTextInputField = &MakeInputField(main, "CustomText", {360, 40}, {0, 50}, "Custom text");
        c.pinImageScaleSlider = &MakeSlider(main, "Scale", {360, 20}, {0, 10}, 0.2f, 3);
        Ref<ToolLeftClickPinMenuController> ref(&c);
        c.pinMenuDropdown->onValueChanged.Add([ref](int i) { if (ref) ref->OnTranistionToChanged(i); });
        c.customTextInputField->onEndEdit.Add([ref](std::string t) { if (ref) ref->OnEnteredCustomText(t); });
        c.pinImageScaleSlider->onValueChanged.Add([ref](float v) { if (ref) ref->OnScaleSliderChange(v); });
        MakeButton(main, "LoadTarget", "Go to target", {175, 40}, {-92, -40}, Call(&c, &ToolLeftClickPinMenuController::OnClickLoadPin));
        c.pinSizeButton = &MakeButton(main, "Look", "Look", {175, 40}, {92, -40},
                                      Call(&c, &ToolLeftClickPinMenuController::OnClickChangePinSize))
                               .gameObject();
        // The base class is named explicitly because the compiler would otherwise deduce T twice,
        // as the derived class from `&c` and as the base from the method, and reject the call.
        MakeButton(main, "Remove", "Remove pin", {360, 40}, {0, -90},
                   Call<ToolGazableMenuController>(&c, &ToolGazableMenuController::OnClickRemoveGazable));
        SceneObject& looks = MakeObject(panel, "Looks", {400, 330});
        // The two buttons stand at x = -90 and 90. Their captions count from one while the
        // callback passes the index from zero, so "Look 2" sends 1.
        for (int i = 0; i < 2; ++i)
            MakeButton(looks, "Look " + std::to_string(i), "Look " + std::to_string(i + 1), {170, 50},
                       {-90.0f + 180.0f * static_cast<float>(i), 40}, [ref, i] { if (ref) ref->OnChangePinSize(i); });
        MakeButton(looks, "Back", "Back", {170, 40}, {0, -60},
                   Call(&c, &ToolLeftClickPinMenuController::OnClickBackToTeleportationGrid));
        c.teleportationPinsSizeInventoryManu = &looks;
        holder.SetActive(true);
        scene.pinMenu = &c;
    }
    {
        SceneObject& menu = MakeWorldMenu(engine, "InfoMenu", {400, 300}, {330, 0});
        SceneObject& panel = PanelOf(menu);
        SceneObject& holder = Prepare(engine, "InfoMenuController");
        auto& c = holder.AddComponent<ToolLeftClickInfoMenuController>();
        c.gazableMenu = &menu;
        Ref<ToolLeftClickInfoMenuController> ref(&c);
        SceneObject& image = MakeObject(panel, "ImageItems", {400, 200}, {0, 40});
        c.infoPinItems = &image;
        const char* dirs[] = {"Up", "Down", "Left", "Right", "Centre"};
        // Five buttons 72 wide in steps of 78 stand at x = -156, -78, 0, 78 and 156. The
        // controller receives only the index, so reordering `dirs` would change what each caption
        // does.
        for (int d = 0; d < 5; ++d)
            MakeButton(image, dirs[d], dirs[d], {72, 36}, {-156.0f + 78.0f * static_cast<float>(d), 70},
                       [ref, d] { if (ref) ref->OnClickChangeExpandDirection(d); });
        MakeButton(image, "Transparency", "Transparency", {360, 36}, {0, 25},
                   Call(&c, &ToolLeftClickInfoMenuController::OnClickToggleTransparency));
        c.infoImageScaleSlider = &MakeSlider(image, "Scale", {360, 20}, {0, -15}, 0.2f, 3);
        c.infoImageScaleSlider->onValueChanged.Add([ref](float v) { if (ref) ref->OnScaleSliderChange(v); });
        SceneObject& audio = MakeObject(panel, "AudioItems", {400, 80}, {0, -60});
        c.infoAudioPinItems = &audio;
        UI::Button& load = MakeButton(audio, "LoadAudio", "Load", {360, 40}, {0, 0},
                                      Call(&c, &ToolLeftClickInfoMenuController::OnClickLoadAudio));
        // The caption is reached as the button's first child, which relies on MakeButton adding
        // its label before anything else. The file browser and the confirm dialog find their
        // captions in the same way.
        c.loadText = load.gameObject().children().front()->GetComponent<UI::Text>();
        MakeButton(panel, "Remove", "Remove pin", {360, 40}, {0, -120},
                   Call<ToolGazableMenuController>(&c, &ToolGazableMenuController::OnClickRemoveGazable));
        holder.SetActive(true);
        scene.infoMenu = &c;
    }
    {
        SceneObject& menu = MakeWorldMenu(engine, "ExperienceMenu", {400, 100}, {330, 0});
        SceneObject& holder = Prepare(engine, "ExperienceMenuController");
        // This menu offers nothing but removal, so the controller needs only the menu itself and
        // has no pages to switch.
        auto& c = holder.AddComponent<ToolLeftClickExperienceMenuController>();
        c.gazableMenu = &menu;
        MakeButton(PanelOf(menu), "Remove", "Remove pin", {360, 40}, {0, 0},
                   Call<ToolGazableMenuController>(&c, &ToolGazableMenuController::OnClickRemoveGazable));
        holder.SetActive(true);
        scene.experienceMenu = &c;
    }
}

// Pressing a row's handle starts its reorder, releasing it ends it. The handle takes the drag
// itself: were it left to the scroll view around the list, the drag's start would end the press
// (and the reorder) after a few pixels.
template <class Row>
struct ReorderHandle : Component, UI::IPointerDownHandler, UI::IPointerUpHandler, UI::IDragHandler {
    // Row can be any component with BeginReordering and EndReordering; both kinds of list row
    // below are used. The Ref is tested on each event, so a release that arrives after the row has
    // been removed is ignored.
    Ref<Row> row;
    void OnPointerDown(UI::PointerEventData&) override { if (row) row->BeginReordering(); }
    void OnPointerUp(UI::PointerEventData&) override { if (row) row->EndReordering(); }
    void OnDrag(UI::PointerEventData&) override {}
};

// The grip a row is dragged up or down by.
template <class Row>
void MakeReorderHandle(SceneObject& row, Vector2 position, Ref<Row> view) {
    UI::Image& handle = MakePanel(row, "Handle", {30, 36}, position, {0, 1}, {0, 1}, {0.35f, 0.37f, 0.42f, 1});
    // The character is the sign with three horizontal bars, so the font in use has to contain it.
    MakeLabel(handle.gameObject(), "Grip", "\u2261", {30, 36}, {}, 20, UI::TextAnchor::MiddleCenter);
    handle.gameObject().AddComponent<ReorderHandle<Row>>().row = view;
}

// One row of the video sets list: the number, name and load button, a fold toggle and the
// drag handle; below them the editing fields.
ToolVideoEntreeView* BuildVideoRow(SceneObject& parent) {
    Engine& engine = parent.engine();
    // The finished row is returned inactive, so the code that calls this template can fill in its
    // data before the row wakes.
    SceneObject& row = Prepare(engine, "VideoEntree", &parent);
    AddRect(row, {332, 44}, {}, {0.5f, 1}, {0.5f, 1});
    auto& element = row.AddComponent<UI::LayoutElement>();
    // The minimum and preferred heights are equal, so the list gives the folded row exactly 44.
    // Keep this in step with shrinkedViewHeight below.
    element.minHeight = element.preferredHeight = 44;
    auto& background = row.AddComponent<UI::Image>();
    background.color = {0.16f, 0.17f, 0.2f, 1};
    auto& view = row.AddComponent<ToolVideoEntreeView>();
    view.background = &background;
    view.shrinkedViewHeight = 44;
    // The editing fields start 46 below the row's top and are 200 high, so the open height of 250
    // leaves 4 beneath them.
    view.expandedViewHeight = 250;
    Ref<ToolVideoEntreeView> ref(&view);
    // The head of the row is laid out from its left edge: number from 6, name 36 to 186, Load 192
    // to 248, fold 252 to 288 and handle 292 to 322, in a width of 332. Widening one part means
    // moving those to its right.
    view.Nubmer = &MakeLabel(row, "Number", "", {28, 36}, {6, -4}, 15, UI::TextAnchor::MiddleLeft, {0, 1}, {0, 1});
    view.nameInput = &MakeInputField(row, "Name", {150, 36}, {36, -4}, "Name", {0, 1}, {0, 1});
    view.nameInput->onEndEdit.Add([ref](std::string t) { if (ref) ref->OnNameChanged(t); });
    view.editButton = &MakeButton(row, "Load", "Load", {56, 36}, {192, -4}, Call(&view, &ToolVideoEntreeView::OnClickLoad),
                                  {0, 1}, {0, 1});
    UI::Toggle& fold = MakeToggle(row, "Fold", "", {36, 36}, {252, -4}, {0, 1}, {0, 1});
    fold.onValueChanged.Add([ref](bool open) { if (ref) ref->OnViewToggle(open); });
    MakeReorderHandle(row, {292, -4}, ref);

    SceneObject& inputs = MakeObject(row, "Inputs", {332, 200}, {0, -46}, {0.5f, 1}, {0.5f, 1});
    view.inputsParent = &inputs;
    view.videoPathTypeDropdown = &MakeDropdown(inputs, "VideoPathType", {100, 32}, {6, 0}, {0, 1}, {0, 1});
    // The callback passes on the index of the option, 0 for File and 1 for URL, so the order of
    // this list is part of what the view relies on. Adding the options before the listener also
    // keeps the filling from reaching the view as a user's choice.
    view.videoPathTypeDropdown->AddOptions(std::vector<std::string>{"File", "URL"});
    view.videoPathTypeDropdown->onValueChanged.Add([ref](int t) { if (ref) ref->OnChangeVideoPathType(t); });
    // The URL field and the browse button have the same place and size, so only one of them should
    // be visible, according to the path type. The view is given both for that purpose. The
    // screenshot pair further down is arranged in the same way.
    view.videoUrlInput = &MakeInputField(inputs, "VideoUrl", {216, 32}, {110, 0}, "Video URL", {0, 1}, {0, 1});
    view.videoUrlInput->onEndEdit.Add([ref](std::string t) { if (ref) ref->OnVideoUrlChanged(t); });
    view.browseVideoButton = &MakeButton(inputs, "BrowseVideo", "Browse video", {216, 32}, {110, 0},
                                         Call(&view, &ToolVideoEntreeView::OnClickBrowseVideo), {0, 1}, {0, 1})
                                  .gameObject();
    // The lines of fields are 32 high with gaps of 6, which puts their tops at 0, -38, -76, -114
    // and -152.
    view.altVideoUrlInput = &MakeInputField(inputs, "AltVideoUrl", {320, 32}, {6, -38}, "Other video URL", {0, 1}, {0, 1});
    view.altVideoUrlInput->onEndEdit.Add([ref](std::string t) { if (ref) ref->OnAltVideoUrlChanged(t); });
    view.screenshotPathTypeDropdown = &MakeDropdown(inputs, "ScreenshotPathType", {100, 32}, {6, -76}, {0, 1}, {0, 1});
    view.screenshotPathTypeDropdown->AddOptions(std::vector<std::string>{"File", "URL"});
    view.screenshotPathTypeDropdown->onValueChanged.Add([ref](int t) { if (ref) ref->OnChangeScreenshotPathType(t); });
    view.screenshotUrlInput = &MakeInputField(inputs, "ScreenshotUrl", {216, 32}, {110, -76}, "Screenshot URL", {0, 1}, {0, 1});
    view.screenshotUrlInput->onEndEdit.Add([ref](std::string t) { if (ref) ref->OnScreenshotUrlChanged(t); });
    view.browseScreenshotButton = &MakeButton(inputs, "BrowseScreenshot", "Browse screenshot", {216, 32}, {110, -76},
                                              Call(&view, &ToolVideoEntreeView::OnClickBrowseScreenshot), {0, 1}, {0, 1})
                                       .gameObject();
    view.accompanimentUrlInput = &MakeInputField(inputs, "AccompanimentUrl", {320, 32}, {6, -114}, "Narration URL", {0, 1}, {0, 1});
    view.accompanimentUrlInput->onEndEdit.Add([ref](std::string t) { if (ref) ref->OnAccompanimentUrlChanged(t); });
    MakeButton(inputs, "SetCamera", "Keep view", {156, 32}, {6, -152}, Call(&view, &ToolVideoEntreeView::OnClickSetCameraRotation),
               {0, 1}, {0, 1});
    MakeButton(inputs, "Remove", "Remove set", {156, 32}, {170, -152}, Call(&view, &ToolVideoEntreeView::OnClickRemove),
               {0, 1}, {0, 1});
    view.indexText = &MakeLabel(inputs, "Id", "", {320, 20}, {6, -186}, 12, UI::TextAnchor::MiddleLeft, {0, 1}, {0, 1});
    // A new row starts folded, in agreement with the height of 44 set above; the fold toggle
    // reports to OnViewToggle.
    inputs.SetActive(false);
    return &view;
}

// Follows BuildVideoRow but keeps everything on one line, with no fold and no fields below. From
// the left: name 36 to 128, Show 132 to 182, Main 186 to 236, X 240 to 266, icon 268 to 298 and
// handle 300 to 330, so only 2 of the 332 remain. This row, too, is returned inactive.
ToolPlayListEntreeView* BuildPlaylistRow(SceneObject& parent) {
    Engine& engine = parent.engine();
    SceneObject& row = Prepare(engine, "PlayListEntree", &parent);
    AddRect(row, {332, 44}, {}, {0.5f, 1}, {0.5f, 1});
    auto& element = row.AddComponent<UI::LayoutElement>();
    element.minHeight = element.preferredHeight = 44;
    auto& background = row.AddComponent<UI::Image>();
    background.color = {0.16f, 0.17f, 0.2f, 1};
    auto& view = row.AddComponent<ToolPlayListEntreeView>();
    view.background = &background;
    Ref<ToolPlayListEntreeView> ref(&view);
    view.indexText = &MakeLabel(row, "Number", "", {28, 36}, {6, -4}, 15, UI::TextAnchor::MiddleLeft, {0, 1}, {0, 1});
    view.experienceNameField = &MakeInputField(row, "Name", {92, 36}, {36, -4}, "Experience", {0, 1}, {0, 1});
    view.experienceNameField->onEndEdit.Add([ref](std::string t) { if (ref) ref->OnNameChanged(t); });
    view.editButton = &MakeButton(row, "Load", "Show", {50, 36}, {132, -4}, Call(&view, &ToolPlayListEntreeView::OnClickLoad),
                                  {0, 1}, {0, 1});
    MakeButton(row, "Home", "Main", {50, 36}, {186, -4}, Call(&view, &ToolPlayListEntreeView::OnClickMakeHomeExp), {0, 1}, {0, 1});
    MakeButton(row, "Remove", "X", {26, 36}, {240, -4}, Call(&view, &ToolPlayListEntreeView::OnClickRemove), {0, 1}, {0, 1});
    view.iconViewer = &MakePanel(row, "Icon", {30, 30}, {268, -7}, {0, 1}, {0, 1}, Color::White());
    MakeReorderHandle(row, {300, -4}, ref);
    view.iconViewer->preserveAspect = true;
    // One ring picture stands in for both missing images, and the viewer starts with it so that it
    // is not a blank white square before a real icon is set.
    view.noIconSprite = view.noScreenShotIconSprite = RingIcon();
    view.iconViewer->sprite = view.noIconSprite;
    return &view;
}

// Builds the browser as a full-canvas blocker with a fixed panel of 720 by 560 in its middle. The
// view receives the widgets, the list of drives and a function for making list rows, and it is
// recorded in `scene` for later use.
void BuildFileBrowser(Engine& engine, SceneObject& canvas, ToolScene& scene, const ToolSceneOptions& options) {
    SceneObject& root = Prepare(engine, "FileBrowser", &canvas);
    AddRect(root, {0, 0}, {}, {0.5f, 0.5f});
    auto& rootRect = *root.GetComponent<UI::RectTransform>();
    // AddRect gave a centred rectangle of zero size. Moving the anchors to opposite corners makes
    // it follow the canvas, and a sizeDelta of zero leaves no margin.
    rootRect.anchorMin = {0, 0};
    rootRect.anchorMax = {1, 1};
    rootRect.sizeDelta = {0, 0};
    // The blocker keeps clicks from reaching the video while the browser is open.
    root.AddComponent<UI::Image>().color = {0, 0, 0, 0.45f};
    auto& view = root.AddComponent<FileBrowserView>();
    view.drives = options.drives;
    UI::Image& panel = MakePanel(root, "Panel", {720, 560});
    SceneObject& p = panel.gameObject();
    Ref<FileBrowserView> ref(&view);
    view.DriveListDropdown = &MakeDropdown(p, "Drives", {300, 36}, {-190, 240});
    view.DriveListDropdown->itemHeight = 30;
    view.DriveListDropdown->onValueChanged.Add([ref](int i) { if (ref) ref->DriveChanged(i); });
    MakeButton(p, "Up", "Up", {90, 36}, {20, 240}, Call(&view, &FileBrowserView::PreviousFolder));
    MakeButton(p, "Root", "Root", {90, 36}, {120, 240}, Call(&view, &FileBrowserView::OpenRootDirectory));
    view.PathText = &MakeLabel(p, "Path", "", {680, 28}, {0, 200}, 14);
    UI::ScrollRect& list = MakeScrollView(p, "Content", {680, 330}, {0, 20});
    view.ContentScrollrect = &list;
    // Items are added under the scroll view's content object, not the scroll view itself, so that
    // they move with the list.
    view.DiskContentPlace = &list.content->gameObject();
    // Makes one list row under the given place. It captures nothing from the builder, so the view
    // can call it whenever a folder is listed. The row comes back inactive with an empty name and
    // with both icons present, for the view to complete.
    view.itemTemplate = [](SceneObject& place) -> DiskContentItemScript* {
        SceneObject& row = Prepare(place.engine(), "Item", &place);
        AddRect(row, {660, 30}, {}, {0.5f, 1}, {0.5f, 1});
        auto& element = row.AddComponent<UI::LayoutElement>();
        element.minHeight = element.preferredHeight = 30;
        row.AddComponent<UI::Image>().color = {0.14f, 0.15f, 0.18f, 1};
        auto& item = row.AddComponent<DiskContentItemScript>();
        Ref<DiskContentItemScript> itemRef(&item);
        row.AddComponent<UI::Button>().onClick.Add([itemRef] { if (itemRef) itemRef->ButtonClick(); });
        item.FolderIcon = &MakePanel(row, "FolderIcon", {22, 18}, {8, 0}, {0, 0.5f}, {0, 0.5f}, {0.95f, 0.75f, 0.3f, 1});
        item.FileIcon = &MakePanel(row, "FileIcon", {16, 22}, {10, 0}, {0, 0.5f}, {0, 0.5f}, {0.8f, 0.82f, 0.86f, 1});
        // The icons lie on the clickable row, so they must not catch the pointer. They also
        // overlap each other, at 8 to 30 and 10 to 26, so an item should show just one of them.
        item.FolderIcon->raycastTarget = item.FileIcon->raycastTarget = false;
        item.NameField = &MakeLabel(row, "Name", "", {610, 30}, {40, 0}, 15, UI::TextAnchor::MiddleLeft, {0, 0.5f}, {0, 0.5f});
        return &item;
    };
    view.SelectedFileText = &MakeLabel(p, "Selected", "", {680, 26}, {0, -165}, 14);
    view.saveNameField = &MakeInputField(p, "SaveName", {400, 36}, {-130, -230}, "File name");
    UI::Button& open = MakeButton(p, "Open", "Open", {120, 36}, {160, -230}, Call(&view, &FileBrowserView::OpenFileButtonClick));
    view.OpenFileButton = &open;
    view.openButtonLabel = open.gameObject().children().front()->GetComponent<UI::Text>();
    MakeButton(p, "Cancel", "Cancel", {120, 36}, {290, -230}, Call(&view, &FileBrowserView::CloseFileBrowser));
    scene.browser = &view;
    // Awake reads the drives, then the browser waits hidden.
    root.SetActive(true);
    root.SetActive(false);
}

}  // namespace

// The order of the steps matters, since later ones use what earlier ones made: the pins controller
// needs the catalogues and the pins' parent, the media controller needs the sphere, the side
// panel's label is passed on to the pin menu, and the input manager needs the pins controller and
// the right-click menu. The returned struct is a plain record of where things are.
ToolScene BuildToolScene(Engine& engine, const PlayerSettings& settings, const ToolSceneOptions& options) {
    ToolScene scene;
    SceneObject& downloads = Prepare(engine, "FileDownloadManager");
    auto& manager = downloads.AddComponent<Cache::FileDownloadManager>();
    manager.connectTimeOut = settings.connectTimeOut;
    manager.noDataTimeOut = settings.noDataTimeOut;
    downloads.SetActive(true);

    SceneObject& camera = Prepare(engine, "Main Camera");
    camera.AddComponent<UI::Camera>().fieldOfView = settings.fieldOfView;
    camera.SetActive(true);
    scene.camera = &camera;

    SceneObject& events = Prepare(engine, "EventSystem");
    events.AddComponent<UI::EventSystem>();
    events.AddComponent<UI::StandaloneInputModule>();
    events.SetActive(true);

    SceneObject& gaze = Prepare(engine, "GazeUIManager");
    gaze.AddComponent<GazeUIManager>().settings = std::make_shared<GazeUISettings>();
    gaze.SetActive(true);

    SceneObject& sphere = Prepare(engine, "VideoSphere");
    auto& video = sphere.AddComponent<Media::VideoPlayer>();
    video.isLooping = true;
    // The player gets its own texture and the sphere its own material, so changes to either stay
    // within this scene. The media controller below is handed both the player and the sphere.
    video.targetTexture = std::make_shared<Media::Texture>();
    auto& renderer = sphere.AddComponent<UI::Renderer>();
    renderer.sharedMaterial = std::make_shared<UI::Material>();
    renderer.sharedMaterial->SetColor("_Color", Color::White());
    sphere.SetActive(true);
    scene.video = &video;

    // The catalogues of pin looks and the pins controller that uses them.
    const ToolPinTemplateSet templates = BuildToolPinTemplates();
    SceneObject& catalogues = Prepare(engine, "PinCatalogues");
    catalogues.AddComponent<TeleportationPinsArrayForGridLayout>().teleportationPins = templates.teleportation;
    catalogues.AddComponent<InfoPinsArrayForGridLayout>().infoPins = templates.info;
    catalogues.AddComponent<ExperiencePinsArrayForGridLayout>().experiencePins = templates.experience;
    // Activated ahead of the pins controller, so the catalogues are already in the scene when that
    // controller wakes.
    catalogues.SetActive(true);
    // This is a bare parent with no components to fill in, so it can be created active.
    SceneObject& pinsRoot = engine.CreateObject("Pins");
    scene.pinsParent = &pinsRoot;
    SceneObject& pinsObject = Prepare(engine, "ToolPinsController");
    auto& pins = pinsObject.AddComponent<ToolPinsController>();
    pins.pinsParent = &pinsRoot;
    pins.toolVersion = 4.1f;
    pins.pinV1PlayerDistance = kPinV1PlayerDistance;
    pinsObject.SetActive(true);
    scene.pins = &pins;

    SceneObject& mediaObject = Prepare(engine, "MultiMediaController");
    auto& media = mediaObject.AddComponent<MultiMediaController>();
    media.nativeVideoPlayer = &video;
    media.videoRenderer = &sphere;
    media.useOnline = settings.useOnline;
    media.transitionTime = 0;
    media.uiTurnOnDelayTime = 0;
    mediaObject.SetActive(true);
    scene.media = &media;

    // The editor's panels on a screen canvas above the pins and menus.
    SceneObject& canvas = Prepare(engine, "ToolCanvas");
    canvas.AddComponent<UI::Canvas>().sortingOrder = kToolCanvasSortingOrder;
    canvas.AddComponent<UI::GraphicRaycaster>();
    canvas.SetActive(true);

    // This object stays inactive until the end of the function. Its file name field, auto-save
    // toggle, unsaved marker and confirm dialog are only assigned along the way, and the callbacks
    // made before then just keep a Ref to it.
    SceneObject& toolObject = Prepare(engine, "ToolController");
    auto& tool = toolObject.AddComponent<ToolController>();
    tool.isPlaylistTool = options.isPlaylistTool;
    tool.previewFolderUrl = options.previewFolderUrl;
    tool.workingFolder = options.workingFolder;
    scene.tool = &tool;

    UI::Image& bar = MakePanel(canvas, "TopBar", {0, 48}, {0, 0}, {0.5f, 1}, {0.5f, 1});
    auto& barRect = *bar.gameObject().GetComponent<UI::RectTransform>();
    // The anchors span the top edge, so the width of 0 means as wide as the canvas, while the
    // height stays 48. The pivot at the top makes the bar hang down from that edge.
    barRect.anchorMin = {0, 1};
    barRect.anchorMax = {1, 1};
    SceneObject& b = bar.gameObject();
    // `x` is the left edge of the next item in the bar, and each item moves it on by its width
    // plus 6. New starts at 8 and is 60 wide, so Open starts at 74 and, being 64 wide, puts the
    // next one at 144.
    float x = 8;
    // The lambda captures locals by reference and moves `x`, so it may only be used inside this
    // function. The click callback is moved into the button and outlives it.
    auto barButton = [&](const char* name, const char* text, float width, std::function<void()> onClick) {
        MakeButton(b, name, text, {width, 36}, {x, 0}, std::move(onClick), {0, 0.5f}, {0, 0.5f});
        x += width + 6;
    };
    barButton("New", "New", 60, Call(&tool, &ToolController::OnClickNewExpirience));
    barButton("Open", "Open", 64, Call(&tool, &ToolController::OnClickLoadExperience));
    barButton("OpenAutosave", "Auto-save", 90, Call(&tool, &ToolController::OnClickLoadExperienceFromAutosave));
    barButton("Save", "Save", 60, Call(&tool, &ToolController::OnClickSave));
    barButton("SaveAs", "Save as", 76, Call(&tool, &ToolController::OnClickSaveExperienceAs));
    barButton("Undo", "Undo", 60, Call(&tool, &ToolController::OnClickUndo));
    barButton("Redo", "Redo", 60, Call(&tool, &ToolController::OnClickRedo));
    // A playlist has no preview button. The items after it are placed from `x`, so they close up
    // by 86 in that case.
    if (!options.isPlaylistTool)
        barButton("Preview", "Preview", 80, Call(&tool, &ToolController::OnClickPreview));
    UI::InputField& fileName = MakeInputField(b, "FileName", {220, 36}, {x, 0}, "File name", {0, 0.5f}, {0, 0.5f});
    x += 226;
    tool.fileNameInputField = &fileName;
    {
        Ref<ToolController> ref(&tool);
        fileName.onEndEdit.Add([ref](std::string name) { if (ref) ref->OnFileNameChanged(name); });
    }
    UI::Toggle& autoSave = MakeToggle(b, "AutoSave", "Auto-save", {120, 36}, {x, 0}, {0, 0.5f}, {0, 0.5f});
    x += 126;
    tool.autoSaveToggle = &autoSave;
    // SetAutoSaveActive is static, so this callback needs neither a Ref nor the `tool` instance.
    autoSave.onValueChanged.Add([](bool on) { ToolController::SetAutoSaveActive(on); });
    tool.unsavedMarker = &MakeLabel(b, "Unsaved", "", {170, 36}, {x, 0}, 15, UI::TextAnchor::MiddleLeft, {0, 0.5f}, {0, 0.5f});

    SceneObject& exitHolder = engine.CreateObject("Exit", &b);
    AddRect(exitHolder, {0, 0});
    auto& exit = exitHolder.AddComponent<ToolShowHideMenuController>();
    // The buttons on the right are measured from the bar's right edge: Exit covers 8 to 68, the
    // settings button 74 to 174 and Editor 180 to 250. The last two are made further down, since
    // they need the panels they open.
    MakeButton(b, "ExitButton", "Exit", {60, 36}, {-8, 0}, Call(&exit, &ToolShowHideMenuController::ExitAPP), {1, 0.5f}, {1, 0.5f});

    // The side panel: the running set, the list of sets (or entries) and the add button.
    UI::Image& side = MakePanel(canvas, "SidePanel", {348, 0}, {0, -48}, {0, 1}, {0, 1});
    auto& sideRect = *side.gameObject().GetComponent<UI::RectTransform>();
    sideRect.anchorMin = {0, 0};
    sideRect.anchorMax = {0, 1};
    // With the anchors along the whole left edge, the height of -48 means 48 less than the canvas,
    // and the offset of -48 starts the panel just under the top bar. A canvas 720 high gives a
    // panel of 672.
    sideRect.sizeDelta = {348, -48};
    SceneObject& s = side.gameObject();
    UI::Text& running = MakeLabel(s, "RunningVideo", "", {330, 30}, {8, -6}, 16, UI::TextAnchor::MiddleLeft, {0, 1}, {0, 1});
    // The list runs from 40 to 560 below the panel's top and the add button starts at 566, so a
    // change of the list's height has to move the button as well.
    UI::ScrollRect& list = MakeScrollView(s, "Entries", {340, 520}, {4, -40}, {0, 1}, {0, 1});
    list.scrollSensitivity = 20;
    // Both modes fill the same scroll view, but each creates its own controller and sets only its
    // own pointers in `scene`. Code that uses videoEntries, playback or playlistEntries therefore
    // has to know which mode was built.
    if (!options.isPlaylistTool) {
        SceneObject& holder = Prepare(engine, "VideoEntreesController");
        auto& entries = holder.AddComponent<ToolVideoEntreesController>();
        entries.videoEntreesParent = &list.content->gameObject();
        entries.runningVideoText = &running;
        // The row builder and the parent are set before the holder is activated, so the controller
        // can make rows from the moment it wakes.
        entries.rowTemplate = BuildVideoRow;
        holder.SetActive(true);
        scene.videoEntries = &entries;
        MakeButton(s, "AddVideoSet", "Add video set", {330, 36}, {8, -566},
                   Call(&entries, &ToolVideoEntreesController::OnClickAddVideoSet), {0, 1}, {0, 1});
        scene.playback = BuildToolPlaybackBar(s);
        // The narration manager shares the playback bar's object, so it lives as long as the bar
        // and exists only when video sets are edited.
        scene.playback->gameObject().AddComponent<ToolAccompanimentManager>();
    } else {
        SceneObject& holder = Prepare(engine, "PlayListEntreesController");
        auto& entries = holder.AddComponent<ToolPlayListEntreesController>();
        entries.playListEntreesParent = &list.content->gameObject();
        entries.rowTemplate = BuildPlaylistRow;
        holder.SetActive(true);
        scene.playlistEntries = &entries;
        MakeButton(s, "AddPlayListSet", "Add experience", {330, 36}, {8, -566},
                   Call(&entries, &ToolPlayListEntreesController::OnClickAddPlayListSet), {0, 1}, {0, 1});
        entries.screenshotViewer = &MakePanel(s, "EntryScreenshot", {120, 60}, {8, 4}, {0, 0}, {0, 0}, Color::White());
        entries.screenshotViewer->preserveAspect = true;
        entries.screenshotViewer->sprite = RingIcon();
    }

    // The document's settings and the editor's own, each folded behind a button.
    SceneObject& settingsPanel = MakePanel(canvas, "ExperienceSettings", {360, 250}, {-8, -56}, {1, 1}, {1, 1}).gameObject();
    // The panel is switched off before the view is added, so the view does not wake until the
    // panel is first opened, by which time its fields are set.
    settingsPanel.SetActive(false);
    auto& experienceSettings = settingsPanel.AddComponent<ToolExperienceSettingsView>();
    {
        Ref<ToolExperienceSettingsView> ref(&experienceSettings);
        MakeLabel(settingsPanel, "Title", options.isPlaylistTool ? "Playlist" : "Experience", {340, 26}, {0, 106}, 17);
        experienceSettings.nameInput = &MakeInputField(settingsPanel, "Name", {340, 34}, {0, 70}, "Name");
        // One field serves both modes. The mode is copied into the callback because `options` is
        // only a reference and may no longer exist when the name is edited.
        experienceSettings.nameInput->onEndEdit.Add([ref, playlist = options.isPlaylistTool](std::string v) {
            if (!ref) return;
            if (playlist) ref->OnPlayListNameEdited(v); else ref->OnExperienceNameEdited(v);
        });
        experienceSettings.mainExpName = &MakeLabel(settingsPanel, "Main", "", {340, 24}, {0, 40}, 14);
        experienceSettings.iconPathTypeDropdown = &MakeDropdown(settingsPanel, "IconPathType", {100, 34}, {-120, 8});
        experienceSettings.iconPathTypeDropdown->AddOptions(std::vector<std::string>{"File", "URL"});
        experienceSettings.iconPathTypeDropdown->onValueChanged.Add([ref](int t) { if (ref) ref->OnChangeScreenshotPathType(t); });
        // As in the video rows, the URL field and the browse button share one place, and the path
        // type decides which of them applies.
        experienceSettings.iconPathInput = &MakeInputField(settingsPanel, "IconUrl", {230, 34}, {56, 8}, "Icon URL");
        experienceSettings.iconPathInput->onEndEdit.Add([ref](std::string v) { if (ref) ref->OnIconUrlEdited(v); });
        experienceSettings.browseIconButton =
            &MakeButton(settingsPanel, "BrowseIcon", "Browse icon", {230, 34}, {56, 8},
                        Call(&experienceSettings, &ToolExperienceSettingsView::OnClickBrowseIcon))
                 .gameObject();
        experienceSettings.screenshotInput = &MakeInputField(settingsPanel, "Screenshot", {340, 34}, {0, -32}, "Screenshot URL");
        experienceSettings.screenshotInput->onEndEdit.Add([ref](std::string v) { if (ref) ref->OnScreenshotUrlEdited(v); });
        experienceSettings.iconViewer = &MakePanel(settingsPanel, "Icon", {80, 80}, {-110, -80}, {0.5f, 0.5f}, {0.5f, 0.5f}, Color::White());
        experienceSettings.screenshotViewer =
            &MakePanel(settingsPanel, "ScreenshotViewer", {160, 80}, {60, -80}, {0.5f, 0.5f}, {0.5f, 0.5f}, Color::White());
    }
    scene.experienceSettings = &experienceSettings;
    SceneObject& editorPanel = MakePanel(canvas, "EditorSettings", {300, 120}, {-8, -56}, {1, 1}, {1, 1}).gameObject();
    auto& editorSettings = editorPanel.AddComponent<ToolEditorSettingsView>();
    {
        Ref<ToolEditorSettingsView> ref(&editorSettings);
        MakeLabel(editorPanel, "MouseLabel", "View speed", {280, 22}, {0, 40}, 14);
        editorSettings.mouseSensitivity = &MakeSlider(editorPanel, "Mouse", {260, 16}, {0, 18}, 0, 400);
        // The listener is added after the slider has its range, so a change raised while the range
        // is being set cannot reach the view as a new speed.
        editorSettings.mouseSensitivity->onValueChanged.Add([ref](float v) { if (ref) ref->OnMouseSensitivityChanged(v); });
        MakeLabel(editorPanel, "ScrollLabel", "Scroll speed", {280, 22}, {0, -12}, 14);
        editorSettings.scrollSensitivity = &MakeSlider(editorPanel, "Scroll", {260, 16}, {0, -34}, 0, 100);
        editorSettings.scrollSensitivity->onValueChanged.Add([ref](float v) { if (ref) ref->OnScrollSensitivityChanged(v); });
    }
    scene.editorSettings = &editorSettings;
    // Makes a callback that flips one panel and closes the other if the flip opened it, because
    // both panels hang in the same corner. With the experience settings open, a press on Editor
    // shows the editor panel and hides the settings; a second press hides the editor panel and
    // leaves both closed.
    auto toggleShown = [](SceneObject* panel, SceneObject* other) {
        Ref<SceneObject> a(panel), o(other);
        return [a, o] {
            if (!a) return;
            a->SetActive(!a->activeSelf());
            // activeSelf is read again after the flip, so it tells whether the panel has just been
            // opened.
            if (o && a->activeSelf()) o->SetActive(false);
        };
    };
    MakeButton(b, "SettingsButton", options.isPlaylistTool ? "Playlist" : "Experience", {100, 36}, {-74, 0},
               toggleShown(&settingsPanel, &editorPanel), {1, 0.5f}, {1, 0.5f});
    MakeButton(b, "EditorButton", "Editor", {70, 36}, {-180, 0}, toggleShown(&editorPanel, &settingsPanel), {1, 0.5f}, {1, 0.5f});

    // The status line, above everything.
    SceneObject& statusCanvas = Prepare(engine, "StatusCanvas");
    statusCanvas.AddComponent<UI::Canvas>().sortingOrder = kStatusCanvasSortingOrder;
    statusCanvas.SetActive(true);
    SceneObject& statusObject = Prepare(engine, "StatusText", &statusCanvas);
    // The offset of 180 is close to half the side panel's width of 348, so the text sits about in
    // the middle of the area beside that panel.
    AddRect(statusObject, {900, 60}, {180, 12}, {0.5f, 0}, {0.5f, 0});
    auto& status = AddStatusLine(statusObject, 20, false);
    // AddStatusLine sets no colours. White is given both to the label and to the view as its
    // colour for ordinary messages, so the two agree from the start.
    statusObject.GetComponent<UI::Text>()->color = Color::White();
    status.normalTextColor = Color::White();
    statusObject.SetActive(true);
    scene.status = &status;

    // The question, over the panels.
    SceneObject& dialogCanvas = Prepare(engine, "DialogCanvas");
    // The order is derived from the tool canvas, so the dialogs stay above the panels if that
    // constant changes.
    dialogCanvas.AddComponent<UI::Canvas>().sortingOrder = kToolCanvasSortingOrder + 2;
    dialogCanvas.AddComponent<UI::GraphicRaycaster>();
    dialogCanvas.SetActive(true);
    // The browser is added to this canvas before the confirm dialog, so the dialog, as the later
    // sibling, is drawn over it when both are open.
    BuildFileBrowser(engine, dialogCanvas, scene, options);
    SceneObject& dialogRoot = Prepare(engine, "ConfirmDialog", &dialogCanvas);
    auto& dialogRect = AddRect(dialogRoot, {0, 0});
    dialogRect.anchorMin = {0, 0};
    dialogRect.anchorMax = {1, 1};
    dialogRoot.AddComponent<UI::Image>().color = {0, 0, 0, 0.5f};
    // The controller is kept off the panel it controls, so hiding the panel does not deactivate
    // the controller.
    SceneObject& holder = Prepare(engine, "ConfirmDialogController");
    auto& dialog = holder.AddComponent<ToolConfirmDialog>();
    dialog.panel = &dialogRoot;
    SceneObject& box = MakePanel(dialogRoot, "Box", {520, 200}).gameObject();
    dialog.messageText = &MakeLabel(box, "Message", "", {480, 100}, {0, 30}, 17, UI::TextAnchor::MiddleCenter);
    UI::Button& confirm = MakeButton(box, "Confirm", "Discard", {150, 40}, {-90, -60}, Call(&dialog, &ToolConfirmDialog::Confirm));
    dialog.confirmLabel = confirm.gameObject().children().front()->GetComponent<UI::Text>();
    MakeButton(box, "Cancel", "Cancel", {150, 40}, {90, -60}, Call(&dialog, &ToolConfirmDialog::Cancel));
    dialogRoot.SetActive(true);
    holder.SetActive(true);
    // This assignment has to come before the ToolController is activated at the end.
    tool.confirmDialog = &dialog;
    scene.dialog = &dialog;

    BuildRightClickMenu(engine, scene);
    BuildPinMenus(engine, scene);
    // The pin menu shares the side panel's label for the running set. The link is made here
    // because the label is built long before the menu; other menus of this type can be added to
    // the list.
    for (ToolLeftClickPinMenuController* menu : {scene.pinMenu}) menu->runningVideoText = &running;

    SceneObject& inputObject = Prepare(engine, "ToolInputManager");
    auto& input = inputObject.AddComponent<ToolInputManager>();
    {
        // The input manager knows nothing of pins or menus: it reports a click that met nothing
        // together with a position. These listeners turn a left click into a new pin and a right
        // click into the menu at that position. Both targets must exist by now, which is why this
        // object is built after them.
        Ref<ToolPinsController> pinsRef(&pins);
        Ref<ToolRightClickMenuController> menuRef(scene.rightMenu);
        input.leftClickedOnNothingEvent.Add([pinsRef](Vector3 p) { if (pinsRef) pinsRef->OnClickAddNewPin(p); });
        input.rightClickedOnNothingEvent.Add([menuRef](Vector3 p) { if (menuRef) menuRef->ShowMenu(p); });
    }
    inputObject.SetActive(true);
    scene.input = &input;

    // The last activation of all: the controller now wakes with its fields set and with the
    // panels, dialogs, menus and input manager in place. Done earlier, it would wake without its
    // confirm dialog or the widgets of the top bar.
    toolObject.SetActive(true);
    return scene;
}

// Builds the ordinary player scene from a changed copy of the settings, so the caller's settings
// stay as they are, and then lays a canvas with a Back button over it.
ToolPreviewController* BuildToolPreviewScene(Engine& engine, const PlayerSettings& settings,
                                             const ToolSceneOptions& options) {
    PlayerSettings preview = settings;
    // The folder name is simply appended, so previewFolderUrl has to end with a slash: "work/"
    // gives "work/Experiences/", while "work" would give "workExperiences/".
    preview.experiencesOnlineFolder = options.previewFolderUrl + "Experiences/";
    preview.forceDownloadExperiences = false;
    preview.mainControllerState = 0;
    BuildPlayerScene(engine, preview);
    SceneObject& canvas = Prepare(engine, "PreviewCanvas");
    // One above the status canvas's order, so that the Back button is not covered by anything
    // drawn at that level or lower.
    canvas.AddComponent<UI::Canvas>().sortingOrder = kStatusCanvasSortingOrder + 1;
    canvas.AddComponent<UI::GraphicRaycaster>();
    auto& controller = canvas.AddComponent<ToolPreviewController>();
    MakeButton(canvas, "Back", "Back to the editor", {200, 40}, {16, -16},
               Call(&controller, &ToolPreviewController::OnClickGoBack), {0, 1}, {0, 1});
    canvas.SetActive(true);
    return &controller;
}

// Registers a builder function for each scene instead of building anything at once. The functions
// keep their own copies of the settings and options, so the caller's objects need not outlive this
// call.
void RegisterToolScenes(Engine& engine, const PlayerSettings& settings, const ToolSceneOptions& options,
                        std::function<void(const ToolScene&)> onTool) {
    // The file to open is handed to the first editor only.
    auto openFile = std::make_shared<std::string>(options.openFile);
    engine.RegisterScene(kToolSceneName, [settings, options, onTool, openFile](Engine& e) {
        const ToolScene scene = BuildToolScene(e, settings, options);
        // std::exchange hands over the path and leaves the shared string empty, so an editor built
        // later, for instance on return from the preview, starts without a file. The string is
        // held through a shared_ptr because copies of the lambda must all see it emptied. It is
        // set after the ToolController has been activated, so code that runs on waking cannot read
        // it yet.
        scene.tool->startFile = std::exchange(*openFile, {});
        // The callback is optional. It runs last, so it sees the finished scene with startFile
        // already set.
        if (onTool)
            onTool(scene);
    });
    engine.RegisterScene(kToolPreviewSceneName,
                         [settings, options](Engine& e) { BuildToolPreviewScene(e, settings, options); });
}

}  // namespace Lumo::App
