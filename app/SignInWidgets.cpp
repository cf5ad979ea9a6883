/*
 * Builds the sign-in controls as small object trees: Box makes a face image, and the working parts
 * are then hung on it. Button, InputField and ChoiceToggle all go through AddGaze, which adds the
 * dwell trigger and its bar. Button and InputField also go through Look, whose component repaints
 * the face from the control's interactivity, while a toggle's face is painted by its own change
 * event. Apart from the colour constants, all state lives in the components created here.
 */
#include "app/SignInWidgets.h"

#include <utility>

#include "app/UiLayout.h"
#include "gaze_ui/GazeUIButton.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::App::SignInWidgets {

namespace {

const Color kDimmed{0.45f, 0.47f, 0.50f, 1};
const Color kChosen{0.20f, 0.70f, 0.35f, 1};

// Reuses a RectTransform the object already has, so placing an object twice moves it instead of
// adding a second one. Anchors and pivot all sit in the middle, which makes anchoredPosition an
// offset between centres and sizeDelta the plain size. Callers that need other anchors change them
// afterwards, as Stretch and AddGaze do.
UI::RectTransform& Place(SceneObject& object, Vector2 centre, Vector2 size) {
    auto* rect = object.GetComponent<UI::RectTransform>();
    if (!rect)
        rect = &object.AddComponent<UI::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    return *rect;
}

// Draws the face of a control as the control's interactivity says, and lets the gaze button
// work it only while it is interactable.
class InteractableLook : public Component {
public:
    Ref<UI::Selectable> control;
    Ref<UI::Image> face;
    Ref<GazeUIButton> gaze;
    Color normal;

    // A control that is gone counts as not interactable, so its face dims and its gaze button goes
    // off. The colour is written on each run, so a colour set on the face elsewhere does not last.
    void LateUpdate() override {
        UI::Selectable* selectable = control.Get();
        const bool on = selectable != nullptr && selectable->IsInteractable();
        if (UI::Image* image = face.Get())
            image->color = on ? normal : kDimmed;
        if (GazeUIButton* button = gaze.Get(); button && button->enabled() != on)
            button->SetEnabled(on);
    }
};

// The dwell bar along the bottom edge of a face, grown from its left by the dwell progress.
class DwellBar : public Component {
public:
    float fullWidth = 0;
    // Only the width is touched; the height stays as AddGaze set it. On a face 200 wide, a
    // fillAmount of 0.25 gives a bar 50 wide.
    void LateUpdate() override {
        auto* image = GetComponent<UI::Image>();
        auto* rect = GetComponent<UI::RectTransform>();
        if (image && rect)
            rect->sizeDelta.x = fullWidth * image->fillAmount;
    }
};

GazeUIButton& AddGaze(Engine& engine, UI::Image& face, Vector2 size, std::function<void()> action) {
    SceneObject& object = face.gameObject();
    SceneObject& barObject = engine.CreateObject("Dwell", &object);
    // Place centres the bar, so its anchors and pivot are then moved to the lower-left corner.
    // With all three there, position 0, 0 lies on the face's corner and a growing width extends to
    // the right only.
    auto& rect = Place(barObject, {0, 0}, {0, 5});
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0, 0};
    auto& bar = barObject.AddComponent<UI::Image>();
    bar.color = Color{1, 1, 1, 0.7f};
    // The bar lies over the face, so it must let rays through to it.
    bar.raycastTarget = false;
    bar.fillAmount = 0;
    barObject.AddComponent<DwellBar>().fullWidth = size.x;
    auto& gaze = object.AddComponent<GazeUIButton>();
    gaze.progressBar = &bar;
    gaze.OnTriggerGaze.Add(std::move(action));
    return gaze;
}

// `normal` must be the colour the face was built with, since the component paints it back whenever
// the control is interactable.
void Look(UI::Image& face, UI::Selectable& control, GazeUIButton& gaze, Color normal) {
    auto& look = face.gameObject().AddComponent<InteractableLook>();
    look.control = &control;
    look.face = &face;
    look.gaze = &gaze;
    look.normal = normal;
}

}  // namespace

void Stretch(SceneObject& object) {
    // With the anchors in opposite corners sizeDelta is the difference from the parent's size, so
    // the zero size passed here means exactly as large as the parent.
    auto& rect = Place(object, {0, 0}, {0, 0});
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
}

SceneObject& Screen(Engine& engine, SceneObject& parent, const std::string& name) {
    SceneObject& object = engine.CreateObject(name, &parent);
    object.SetActive(false);
    Stretch(object);
    return object;
}

UI::Text& Label(Engine& engine, SceneObject& parent, const std::string& name, const std::string& text,
                Vector2 centre, Vector2 size, int fontSize, UI::TextAnchor alignment) {
    SceneObject& object = engine.CreateObject(name, &parent);
    Place(object, centre, size);
    return AddLabel(object, text, fontSize, alignment);
}

UI::Image& Box(Engine& engine, SceneObject& parent, const std::string& name, Color color, Vector2 centre,
               Vector2 size, bool hitByRays) {
    SceneObject& object = engine.CreateObject(name, &parent);
    Place(object, centre, size);
    auto& image = object.AddComponent<UI::Image>();
    image.color = color;
    image.raycastTarget = hitByRays;
    return image;
}

UI::Button& Button(Engine& engine, SceneObject& parent, const std::string& name, const std::string& text,
                   Vector2 centre, Vector2 size, std::function<void()> action) {
    UI::Image& face = Box(engine, parent, name, kButtonFace, centre, size, true);
    SceneObject& pressObject = engine.CreateObject("Press", &face.gameObject());
    auto& button = pressObject.AddComponent<UI::Button>();
    // An empty std::function throws when called, so it is never added as a listener.
    if (action)
        button.onClick.Add(std::move(action));
    UI::Button* pressed = &button;
    // The dwell presses the button itself, because `action` has been moved into onClick and must
    // not be used again.
    GazeUIButton& gaze = AddGaze(engine, face, size, [pressed] { pressed->Press(); });
    Label(engine, face.gameObject(), "Label", text, {0, 0}, size, 20);
    Look(face, button, gaze, kButtonFace);
    return button;
}

UI::InputField& InputField(Engine& engine, SceneObject& parent, const std::string& name,
                           const std::string& placeholder, Vector2 centre, Vector2 size,
                           UI::ContentType contentType) {
    UI::Image& face = Box(engine, parent, name, kFieldFace, centre, size, true);
    SceneObject& object = face.gameObject();
    // The labels are centred, so taking 24 off the width leaves a margin of 12 on either side.
    const Vector2 textSize{size.x - 24, size.y};
    UI::Text& hint = Label(engine, object, "Placeholder", placeholder, {0, 0}, textSize, 20, UI::TextAnchor::MiddleLeft);
    hint.color = Color{0.45f, 0.47f, 0.52f, 1};
    UI::Text& shown = Label(engine, object, "Text", "", {0, 0}, textSize, 20, UI::TextAnchor::MiddleLeft);
    shown.color = Color{0.08f, 0.09f, 0.12f, 1};
    auto& field = object.AddComponent<UI::InputField>();
    field.textComponent = &shown;
    field.placeholder = &hint;
    field.contentType = contentType;
    field.targetGraphic = &face;
    UI::InputField* focused = &field;
    GazeUIButton& gaze = AddGaze(engine, face, size, [focused] { focused->ActivateInputField(); });
    Look(face, field, gaze, kFieldFace);
    return field;
}

UI::Toggle& ChoiceToggle(Engine& engine, SceneObject& parent, const std::string& name, const std::string& text,
                         std::shared_ptr<UI::Sprite> picture, Vector2 centre, Vector2 size) {
    UI::Image& face = Box(engine, parent, name, kButtonFace, centre, size, true);
    SceneObject& object = face.gameObject();
    // For a height of 150 the logo is a square of 80 raised by 20, so it ends 20 below the centre.
    // The name is centred at -75 + 24 = -51 and, being 36 high, starts 33 below the centre, clear
    // of the logo.
    UI::Image& logo = Box(engine, object, "Logo", Color::White(), {0, 20}, {size.y - 70, size.y - 70});
    logo.sprite = std::move(picture);
    logo.preserveAspect = true;
    Label(engine, object, "Name", text, {0, -size.y / 2 + 24}, {size.x, 36}, 20);
    SceneObject& switchObject = engine.CreateObject("Switch", &object);
    auto& toggle = switchObject.AddComponent<UI::Toggle>();
    UI::Image* shownFace = &face;
    // The face gets no InteractableLook, which would overwrite the chosen colour on its next
    // LateUpdate.
    toggle.onValueChanged.Add([shownFace](bool on) { shownFace->color = on ? kChosen : kButtonFace; });
    UI::Toggle* chosen = &toggle;
    AddGaze(engine, face, size, [chosen] { chosen->SetIsOn(true); });
    return toggle;
}

}  // namespace Lumo::App::SignInWidgets
