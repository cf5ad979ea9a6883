/*
 * Builds the pin objects in code and wraps each recipe in a template that can be run again for
 * every pin. A recipe makes an inactive root with a canvas, adds the shared face, dwell ring,
 * button and label, attaches the pin component, fills its fields and only then activates the root.
 * That order matters, since components must find their fields set when they wake. Gaze events
 * travel from the button on the face to the pin component on the root through handlers that check
 * the pin still exists.
 */
#include "player/pins/PinTemplates.h"

#include "gaze_ui/GazeUIButton.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/pins/InfoController.h"
#include "player/pins/PinController.h"
#include "player/pins/PinExperienceController.h"

namespace Lumo {

namespace {

using UI::RectTransform;

RectTransform& AddRect(SceneObject& object, Vector2 size, Vector2 position = {}) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return rect;
}

// The pin's root carries the pin component at unit scale (a minifying pin scales it), built
// inactive so that its components see their fields set when they wake. Below it a small
// world-space canvas that the gaze and mouse rays test holds the parts.
SceneObject& MakeRoot(SceneObject& parent, const char* name, const PinTemplateOptions& options) {
    SceneObject& root = parent.engine().CreateObject(name, &parent);
    // Every builder must activate the root itself as its last step.
    root.SetActive(false);
    SceneObject& canvas = parent.engine().CreateObject("Canvas", &root);
    canvas.AddComponent<UI::Canvas>().renderMode = UI::RenderMode::WorldSpace;
    canvas.AddComponent<UI::GraphicRaycaster>();
    AddRect(canvas, {options.pinSize, options.pinSize});
    // The scale sits on the canvas and not on the root, so the root's own scale stays free for the
    // pin. A face measures pinSize times canvasScale in the root's units.
    canvas.transform.localScale = {options.canvasScale, options.canvasScale, options.canvasScale};
    return root;
}

// Relies on the canvas being the root's first child. MakeRoot creates it first, and anything else
// put directly under the root must come after it.
SceneObject& CanvasOf(SceneObject& root) { return *root.children().front(); }

struct PinParts {
    UI::Image* graphic = nullptr;
    GazeUIButton* button = nullptr;
    UI::Text* label = nullptr;
};

// The graphic with its dwell ring and gaze button, and the label under its own parent (hidden
// when the label is blank).
PinParts MakeParts(SceneObject& pinRoot, const PinTemplateOptions& options) {
    // The parts go under the canvas, not the pin's root, so that they are drawn and hit by its
    // raycaster.
    SceneObject& root = CanvasOf(pinRoot);
    Engine& engine = root.engine();
    PinParts parts;
    SceneObject& face = engine.CreateObject("Graphic", &root);
    AddRect(face, {options.pinSize, options.pinSize});
    parts.graphic = &face.AddComponent<UI::Image>();

    SceneObject& ring = engine.CreateObject("DwellRing", &face);
    // A fifth wider than the face, so the ring reaches past its edge: 120 for a pinSize of 100.
    AddRect(ring, {options.pinSize * 1.2f, options.pinSize * 1.2f});
    auto& bar = ring.AddComponent<UI::Image>();
    bar.type = UI::Image::Type::Filled;
    // Saturated, so the fill shows over the white face and over a bright video.
    bar.color = {0.1f, 0.55f, 1, 0.85f};
    // The ring lies over the face and would otherwise catch the rays meant for the button.
    bar.raycastTarget = false;
    // Empty until a dwell begins; the button fills it through progressBar.
    bar.SetFillAmount(0);

    parts.button = &face.AddComponent<GazeUIButton>();
    parts.button->progressBar = &bar;

    SceneObject& labelParent = engine.CreateObject("Label", &root);
    // Placed below the face: for a pinSize of 100 the band is 400 by 40 at y = -(50 + 30) = -80.
    // The width and offset follow the pin's size, the height does not.
    AddRect(labelParent, {options.pinSize * 4, 40}, {0, -(options.pinSize / 2 + 30)});
    // A dark band behind the label keeps white text readable over a bright video.
    auto& band = labelParent.AddComponent<UI::Image>();
    band.color = {0, 0, 0, 0.55f};
    band.raycastTarget = false;
    SceneObject& labelObject = engine.CreateObject("LabelText", &labelParent);
    AddRect(labelObject, {options.pinSize * 4, 40});
    parts.label = &labelObject.AddComponent<UI::Text>();
    parts.label->color = Color::White();
    parts.label->fontSize = 28;
    parts.label->alignment = UI::TextAnchor::MiddleCenter;
    parts.label->raycastTarget = false;
    return parts;
}

// Puts the pin component on the root while its button sits on the face below, so the two are
// joined by handlers. The root must still be inactive, because callers go on to set fields after
// this returns.
template <class Pin>
Pin& AddPin(SceneObject& root, const PinParts& parts) {
    Pin& pin = root.AddComponent<Pin>();
    pin.uiRenderer = parts.graphic;
    ConnectGazeButton(*parts.button, pin);
    return pin;
}

// Shared by both teleport looks. It leaves the root inactive so that the caller can still change
// the pin, as the way back does with its colour.
PinController& TeleportPin(SceneObject& root, const PinTemplateOptions& options) {
    PinParts parts = MakeParts(root, options);
    auto& pin = AddPin<PinController>(root, parts);
    pin.labelUIText = parts.label;
    pin.shouldMinify = true;
    return pin;
}

SceneObject* BuildTeleport(SceneObject& parent, const PinTemplateOptions& options) {
    SceneObject& root = MakeRoot(parent, "TeleportPin", options);
    TeleportPin(root, options);
    root.SetActive(true);
    return &root;
}

// The second look of a teleport pin, for the way back: smaller and tinted, so a viewer tells
// it from the way on.
SceneObject* BuildTeleportBack(SceneObject& parent, const PinTemplateOptions& options) {
    // Works on a copy because the options are shared with the other templates. Everything derived
    // from pinSize shrinks with it: 100 becomes 75, the ring 90 and the label 300 wide.
    PinTemplateOptions smaller = options;
    smaller.pinSize = options.pinSize * 0.75f;
    SceneObject& root = MakeRoot(parent, "TeleportBackPin", smaller);
    PinController& pin = TeleportPin(root, smaller);
    // Set before activation, so the pin already has its tint when it wakes.
    pin.passiveColor = {0.6f, 0.85f, 1, 1};
    root.SetActive(true);
    return &root;
}

SceneObject* BuildExperience(SceneObject& parent, const PinTemplateOptions& options) {
    SceneObject& root = MakeRoot(parent, "ExperiencePin", options);
    PinParts parts = MakeParts(root, options);
    // A child of the face, so it moves with it; at 0.7 of the size it leaves a rim of the face
    // visible around the picture.
    SceneObject& icon = root.engine().CreateObject("Icon", &parts.graphic->gameObject());
    AddRect(icon, {options.pinSize * 0.7f, options.pinSize * 0.7f});
    auto& iconImage = icon.AddComponent<UI::Image>();
    iconImage.raycastTarget = false;
    auto& pin = AddPin<Player::PinExperienceController>(root, parts);
    pin.labelUIText = parts.label;
    pin.iconImage = &iconImage;
    root.SetActive(true);
    return &root;
}

SceneObject* BuildInfoImage(SceneObject& parent, const PinTemplateOptions& options) {
    SceneObject& root = MakeRoot(parent, "InfoPin", options);
    PinParts parts = MakeParts(root, options);
    Engine& engine = root.engine();
    // The title block and the picture; the picture's height follows its aspect once loaded.
    SceneObject& imageObject = engine.CreateObject("InfoImage", &CanvasOf(root));
    // Starts as a square of the set width, a placeholder until the picture's shape is known.
    AddRect(imageObject, {options.infoImageWidth, options.infoImageWidth});
    auto& image = imageObject.AddComponent<UI::Image>();
    image.raycastTarget = false;
    SceneObject& meta = engine.CreateObject("Meta", &CanvasOf(root));
    auto& metaRect = AddRect(meta, {options.infoImageWidth, 60});
    // The label's parent is the band, so band and text move together from the canvas into the
    // title block and from then on follow it. The label must already exist, hence this comes after
    // MakeParts.
    parts.label->gameObject().parent()->SetParent(&meta);
    auto& pin = AddPin<Player::InfoController>(root, parts);
    pin.labelUIText = parts.label;
    pin.infoImage = &image;
    pin.metaContainer = &metaRect;
    root.SetActive(true);
    return &root;
}

SceneObject* BuildInfoAudio(SceneObject& parent, const PinTemplateOptions& options) {
    SceneObject& root = MakeRoot(parent, "AudioInfoPin", options);
    PinParts parts = MakeParts(root, options);
    // Placed under the root beside the canvas, so the canvas scale does not apply to it. It is
    // created after the canvas, which keeps CanvasOf correct.
    SceneObject& speaker = root.engine().CreateObject("AudioSource", &root);
    auto& source = speaker.AddComponent<Media::AudioSource>();
    auto& pin = AddPin<Player::AudioInfoController>(root, parts);
    pin.labelUIText = parts.label;
    pin.audioSource = &source;
    pin.AudioStoppedIcon = options.audioStoppedIcon;
    pin.AudioPlayingIcon = options.audioPlayingIcon;
    pin.shouldBeSolo = true;
    // A click (or a completed dwell) plays the clip.
    Ref<Player::AudioInfoController> self(&pin);
    // This is added to the trigger handler that AddPin has already connected, so one trigger both
    // reaches the pin's OnTriggerGaze and plays the clip. The reference is checked because the
    // button may fire when the pin is gone.
    parts.button->OnTriggerGaze.Add([self] {
        if (self)
            self->PlayAudio();
    });
    root.SetActive(true);
    return &root;
}

PinTemplate Make(const char* name, SceneObject* (*build)(SceneObject&, const PinTemplateOptions&),
                 const PinTemplateOptions& options) {
    // The options are captured by value, so a template stays usable after the caller's options are
    // gone, and later changes to them do not reach it.
    return {name, [build, options](SceneObject& parent) { return build(parent, options); }};
}

}  // namespace

// Each call adds three more handlers and removes none, so connect a button to the same pin once; a
// second call would make every event arrive twice.
void ConnectGazeButton(GazeUIButton& button, GazableBase& pin) {
    Ref<GazableBase> target(&pin);
    button.OnStartGaze.Add([target] {
        if (target)
            target->OnStartGaze();
    });
    button.OnEndGaze.Add([target] {
        if (target)
            target->OnEndGaze();
    });
    button.OnTriggerGaze.Add([target] {
        if (target)
            target->OnTriggerGaze();
    });
}

PinTemplateSet BuildPinTemplates(const PinTemplateOptions& options) {
    PinTemplateSet set;
    set.teleport = Make("TeleportPin", &BuildTeleport, options);
    set.teleportBack = Make("TeleportBackPin", &BuildTeleportBack, options);
    set.infoImage = Make("InfoPin", &BuildInfoImage, options);
    set.infoAudio = Make("AudioInfoPin", &BuildInfoAudio, options);
    set.experience = Make("ExperiencePin", &BuildExperience, options);
    // Order counts in these lists: position 0 is teleport, 1 the info image and 2 experience. The
    // way back and the audio pin are not in this one and are found by kind and look, each as the
    // second look of its kind. The entries are copies, which still compare equal to the originals
    // because templates compare by name.
    set.byType = {set.teleport, set.infoImage, set.experience};
    set.byKindAndLook = {{"Teleportation", {set.teleport, set.teleportBack}},
                         {"Info", {set.infoImage, set.infoAudio}},
                         {"Experience", {set.experience}}};
    return set;
}

}  // namespace Lumo
