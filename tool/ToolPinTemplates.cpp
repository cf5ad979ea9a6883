/*
 * Builds the pin views the editor can place and lets the user pick among them.
 * BuildToolPinTemplates wraps each look in a function that assembles its view on demand; the
 * catalogue components hold lists of such looks, and ToolPinTemplatesOfKind finds a list by kind.
 * PinsInventoryController reads one list at Start and numbers its buttons by position in it, and a
 * clicked button passes that number to the right-click menu. The catalogues must therefore be
 * filled before the controllers start, and their order must stay the same afterwards.
 */
#include "tool/ToolPinTemplates.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tool/ToolGazableViews.h"
#include "tool/ToolMenus.h"
#include "tool/ToolWidgets.h"

namespace Lumo::Tool {

// The first catalogue to wake claims the instance; a later one destroys its own object, so lookups
// by kind keep reading the first one's list.
void TeleportationPinsArrayForGridLayout::Awake() {
    if (!ClaimInstance())
        gameObject().Destroy();
}

void InfoPinsArrayForGridLayout::Awake() {
    if (!ClaimInstance())
        gameObject().Destroy();
}

void ExperiencePinsArrayForGridLayout::Awake() {
    if (!ClaimInstance())
        gameObject().Destroy();
}

// The result points into the catalogue's own vector, so use it at once rather than keeping it: it
// is only good while that component lives.
const std::vector<ToolPinTemplate>* ToolPinTemplatesOfKind(int kind) {
    // Static, so that the pointer returned for a missing catalogue stays valid after the call.
    static const std::vector<ToolPinTemplate> none;
    switch (kind) {
        case 0:
            if (auto* c = TeleportationPinsArrayForGridLayout::instance())
                return &c->teleportationPins;
            return &none;
        case 1:
            if (auto* c = InfoPinsArrayForGridLayout::instance())
                return &c->infoPins;
            return &none;
        case 2:
            if (auto* c = ExperiencePinsArrayForGridLayout::instance())
                return &c->experiencePins;
            return &none;
        default:
            return nullptr;
    }
}

namespace {

using Widgets::AddRect;
using Widgets::MakeInputField;
using Widgets::MakeLabel;
using Widgets::MakePanel;

// The view's root at unit scale, inactive until the pins controller has set its pin, with a
// small world-space canvas below it that the mouse rays test.
SceneObject& MakeRoot(SceneObject& parent, const std::string& name, const ToolPinTemplateOptions& options,
                      Vector2 canvasSize) {
    SceneObject& root = parent.engine().CreateObject(name, &parent);
    // Deactivated before anything is added, so the view is inactive the whole time it is being
    // assembled.
    root.SetActive(false);
    SceneObject& canvas = parent.engine().CreateObject("Canvas", &root);
    canvas.AddComponent<UI::Canvas>().renderMode = UI::RenderMode::WorldSpace;
    canvas.AddComponent<UI::GraphicRaycaster>();
    AddRect(canvas, canvasSize);
    // Sizes below the canvas are in canvas units: at the default scale of 0.1, a canvas 400 wide
    // spans 40 units of its parent.
    canvas.transform.localScale = {options.canvasScale, options.canvasScale, options.canvasScale};
    return root;
}

// Relies on MakeRoot having made the canvas as the root's first child; put further objects under
// the canvas, not ahead of it.
SceneObject& CanvasOf(SceneObject& root) {
    return *root.children().front();
}

PinTemplate Teleport(const ToolPinTemplateOptions& options, const std::string& name, Color color, float size) {
    // Captures by value, because the function runs long after BuildToolPinTemplates and its
    // options argument are gone.
    return {name, [options, color, size](SceneObject& parent) -> SceneObject* {
                SceneObject& root = MakeRoot(parent, "TeleportPin", options, {options.pinSize * 4, options.pinSize * 2});
                auto& view = root.AddComponent<ToolPinController>();
                SceneObject& canvas = CanvasOf(root);
                UI::Image& face = MakePanel(canvas, "Graphic", {size, size}, {}, {0.5f, 0.5f}, {0.5f, 0.5f}, color);
                view.iconImage = &face;
                // The caption's offset follows the face size, not `pinSize`: a face of 100 gives
                // -(50 + 24) = -74, one of 60 gives -54, so the gap between face and caption is
                // the same for both looks.
                UI::Image& band = MakePanel(canvas, "Label", {options.pinSize * 4, 34},
                                            {0, -(size / 2 + 24)}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0, 0, 0.6f});
                // Only the face should answer the mouse; the caption band is much wider and would
                // catch clicks beside the pin.
                band.raycastTarget = false;
                view.label = &MakeLabel(band.gameObject(), "LabelText", "", {options.pinSize * 4, 34}, {}, 22,
                                        UI::TextAnchor::MiddleCenter);
                return &root;
            }};
}

PinTemplate Info(const ToolPinTemplateOptions& options, bool audio) {
    return {audio ? "InfoAudio" : "InfoImage", [options, audio](SceneObject& parent) -> SceneObject* {
                SceneObject& root = MakeRoot(parent, audio ? "InfoAudioPin" : "InfoImagePin", options,
                                             {options.infoImageWidth * 2, options.infoImageWidth * 2});
                auto& view = root.AddComponent<ToolInfoController>();
                view.isInfoAudioPin = audio;
                SceneObject& canvas = CanvasOf(root);
                UI::Image& icon = MakePanel(canvas, "Icon", {options.pinSize * 0.8f, options.pinSize * 0.8f}, {},
                                            {0.5f, 0.5f}, {0.5f, 0.5f}, {0.95f, 0.75f, 0.2f, 1});
                view.iconImage = &icon;
                MakeLabel(icon.gameObject(), "Mark", audio ? "\u266A" : "i", {options.pinSize, options.pinSize}, {},
                          40, UI::TextAnchor::MiddleCenter)
                    .color = Color::Black();
                SceneObject& picture = Widgets::MakeObject(canvas, "InfoImageCanvas",
                                                           {options.infoImageWidth, options.infoImageWidth * 0.5f},
                                                           {0, options.pinSize});
                UI::Image& image = MakePanel(picture, "InfoImage",
                                             {options.infoImageWidth, options.infoImageWidth * 0.5f}, {},
                                             {0.5f, 0.5f}, {0.5f, 0.5f}, Color::White());
                // Keeps the large picture from taking mouse hits meant for the icon or the input
                // fields.
                image.raycastTarget = false;
                view.infoImage = &image;
                view.infoImageCanvas = &picture;
                // The two fields sit at +20 and -20 and are 36 high, which leaves 4 units between
                // them and fits the height of 80.
                SceneObject& meta = Widgets::MakeObject(picture, "Meta", {options.infoImageWidth, 80});
                view.metaContainer = meta.GetComponent<UI::RectTransform>();
                view.titleText = &MakeInputField(meta, "Title", {options.infoImageWidth, 36}, {0, 20}, "Title");
                UI::InputField& url = MakeInputField(meta, audio ? "AudioUrl" : "ImageUrl",
                                                     {options.infoImageWidth, 36}, {0, -20},
                                                     audio ? "Audio URL" : "Image URL");
                // Only one of `urlAudio` and `urlText` is set, according to the pin's type; the
                // other keeps its default.
                if (audio) {
                    view.urlAudio = &url;
                    view.audioPlayer = &root.AddComponent<Media::AudioSource>();
                    // Showing the view must not start the sound by itself.
                    view.audioPlayer->playOnAwake = false;
                } else {
                    view.urlText = &url;
                }
                // The callbacks hold a Ref, not the raw view, and test it before each call, so a
                // field that reports after the view has gone does nothing.
                Ref<ToolInfoController> self(&view);
                view.titleText->onEndEdit.Add([self](const std::string& text) {
                    if (self) self->DidEnterTitle(text);
                });
                // Both types report through DidEnterUrl, so the view itself has to tell an audio
                // address from an image address.
                url.onEndEdit.Add([self](const std::string& text) {
                    if (self) self->DidEnterUrl(text);
                });
                return &root;
            }};
}

PinTemplate ExperiencePin(const ToolPinTemplateOptions& options) {
    return {"Experience", [options](SceneObject& parent) -> SceneObject* {
                SceneObject& root = MakeRoot(parent, "ExperiencePin", options,
                                             {options.infoImageWidth * 2, options.infoImageWidth * 2});
                auto& view = root.AddComponent<ToolExperiencePinController>();
                SceneObject& canvas = CanvasOf(root);
                UI::Image& icon = MakePanel(canvas, "Icon", {options.pinSize * 1.4f, options.pinSize}, {},
                                            {0.5f, 0.5f}, {0.5f, 0.5f}, {0.45f, 0.8f, 0.45f, 1});
                view.iconImage = &icon;
                // With a `pinSize` of 100 the name field lies at -76 and the picture field at
                // -116; the step of 40 leaves 4 units between fields 36 high.
                view.experienceNameInput = &MakeInputField(canvas, "ExperienceName", {options.infoImageWidth, 36},
                                                           {0, -(options.pinSize / 2 + 26)}, "Experience");
                view.imageUrlInput = &MakeInputField(canvas, "ImageUrl", {options.infoImageWidth, 36},
                                                     {0, -(options.pinSize / 2 + 66)}, "Picture URL");
                Ref<ToolExperiencePinController> self(&view);
                view.experienceNameInput->onEndEdit.Add([self](const std::string& text) {
                    if (self) self->DidEnterExperienceName(text);
                });
                view.imageUrlInput->onEndEdit.Add([self](const std::string& text) {
                    if (self) self->DidEnterImageUrl(text);
                });
                return &root;
            }};
}

}  // namespace

// A look's position in its list is the index its button later hands to the menu, so inserting or
// reordering entries changes what an index means. The icon sprites are null here, which leaves the
// colour to tell the look buttons apart.
ToolPinTemplateSet BuildToolPinTemplates(const ToolPinTemplateOptions& options) {
    ToolPinTemplateSet set;
    const Color go{0.25f, 0.6f, 1, 1};
    const Color back{0.85f, 0.45f, 0.3f, 1};
    set.teleportation.push_back({Teleport(options, "Teleport", go, options.pinSize), nullptr, go});
    set.teleportation.push_back({Teleport(options, "TeleportSmall", back, options.pinSize * 0.6f), nullptr, back});
    set.info.push_back({Info(options, false), nullptr, {0.95f, 0.75f, 0.2f, 1}});
    set.info.push_back({Info(options, true), nullptr, {0.95f, 0.55f, 0.2f, 1}});
    set.experience.push_back({ExperiencePin(options), nullptr, {0.45f, 0.8f, 0.45f, 1}});
    return set;
}

// A negative kind is checked against the teleportation list. With two looks there, 1 is kept while
// 2 and -1 become 0; with an empty list every index becomes 0.
void PinsInventoryButton::SetPinIndex(int index) {
    const int count = kind < 0 ? static_cast<int>(ToolPinTemplatesOfKind(0)->size())
                               : static_cast<int>(ToolPinTemplatesOfKind(kind)->size());
    pinIndex_ = index < 0 || index >= count ? 0 : index;
}

void PinsInventoryButton::SetIcon(std::shared_ptr<UI::Sprite> sprite) {
    if (myIcon)
        myIcon->sprite = std::move(sprite);
}

void PinsInventoryButton::SetColor(Color color) {
    if (myIcon)
        myIcon->color = color;
}

void PinsInventoryButton::OnClickEnter() {
    static const char* const kNames[] = {"teleportation Index : ", "info Index : ", "experience Index : "};
    ToolRightClickMenuController* menu = ToolRightClickMenuController::instance();
    // The check also guards the index into `kNames`. A button of kind -1 skips this block, so the
    // menu keeps the pin type chosen earlier and only the look changes.
    if (kind >= 0 && kind <= 2) {
        Log::Info(kNames[kind] + std::to_string(pinIndex_));
        if (menu)
            menu->selectPinType = menu->tempSelectedPinType;
    }
    if (menu) {
        // Both choices are stored before OnClickPinsButton, which resets and hides the menu.
        menu->selectPinTypeIndex = pinIndex_;
        menu->OnClickPinsButton();
    }
}

void PinsInventoryController::Start() {
    const std::vector<ToolPinTemplate>* templates = ToolPinTemplatesOfKind(kind);
    // Whatever the list held before is replaced by the catalogue's icons; an unknown kind leaves
    // it empty.
    gridInventory.clear();
    if (templates) {
        for (const ToolPinTemplate& t : *templates) gridInventory.push_back({t.iconSprite, t.iconColor});
    }
    if (UI::GridLayoutGroup* grid = gridGroup.Get()) {
        grid->constraint = UI::GridLayoutGroup::Constraint::FixedColumnCount;
        // One column per look, held between 1 and 5: two looks give 2 columns, seven give 5 and so
        // a second row, and none still gives 1.
        grid->constraintCount = std::max(1, std::min(5, static_cast<int>(gridInventory.size())));
    }
    // Buttons from an earlier run are destroyed first, so starting again does not double the grid.
    for (Ref<PinsInventoryButton>& button : buttons_) {
        if (button)
            button->gameObject().Destroy();
    }
    buttons_.clear();
    if (!buttonTemplate || !gridGroup)
        return;
    for (size_t i = 0; i < gridInventory.size(); ++i) {
        PinsInventoryButton* button = buttonTemplate(gridGroup->gameObject());
        // A skipped button does not shift the others, since each takes its index from the
        // catalogue position; `buttons_` may then be shorter than `gridInventory`.
        if (!button)
            continue;
        // Must come before SetPinIndex, which uses the kind to choose the list that limits the
        // index.
        button->kind = kind;
        button->SetIcon(gridInventory[i].iconSprite);
        button->SetColor(gridInventory[i].iconColor);
        button->SetPinIndex(static_cast<int>(i));
        // Activated last, once kind, icon, colour and index are all in place.
        button->gameObject().SetActive(true);
        buttons_.emplace_back(button);
    }
}

}  // namespace Lumo::Tool
