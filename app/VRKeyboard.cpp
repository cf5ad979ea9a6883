/*
 * Builds a keyboard worked by gaze as scene objects under a given parent, with its panel, an input
 * line if needed, and the keys. Positions come from a grid of columns and rows, and a small maker
 * turns each grid cell into a face, a progress ring, a label and the components that react to the
 * gaze. A completed gaze activates the key's button component, while Hide and the button that
 * reopens the keys call the keyboard controller through their own events. The root stays inactive
 * during the build and is switched on once the controller has its references.
 */
#include "app/VRKeyboard.h"

#include <array>
#include <cctype>

#include "app/UiLayout.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/VRKeyboardButton.h"
#include "gaze_ui/VRKeyboardController.h"
#include "gaze_ui/VRKeyboardCustomButton.h"
#include "gaze_ui/VRKeyboardDesktopInput.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichInputField.h"
#include "platform/ui/RichText.h"

namespace Lumo::App {

namespace {

using UI::Keyboard::KeyboardButtonType;

const Color kPanel{0.08f, 0.09f, 0.11f, 0.92f};
const Color kKeyFace{0.22f, 0.42f, 0.75f, 1};
const Color kFunctionFace{0.16f, 0.3f, 0.52f, 1};
const Color kRing{1, 0.85f, 0.2f, 0.55f};
const Color kLine{0.95f, 0.95f, 0.95f, 1};
constexpr float kMargin = 12;
constexpr float kLineHeight = 48;
// Digits, letters and signs share this width: ten single keys plus one column at the right for
// Back, Clear and Hide.
constexpr int kColumns = 11;
// Row 0 holds the digits, rows 1 to 3 the letters, row 4 the signs and Space.
constexpr int kRows = 5;

// Where the keys go: a key `width` columns wide at a column and row of the grid.
struct Grid {
    Vector2 key;
    float gap;

    // Columns may be fractional, which staggers the letter rows. With 40 by 40 keys and a gap of
    // 4, At(9.5, 2) is {418, 88}.
    Vector2 At(float column, float row) const { return {column * (key.x + gap), row * (key.y + gap)}; }
    // A wide key also covers the gaps it spans, so its right edge lines up with single keys. With
    // 40 wide keys and a gap of 4, 1.5 columns give 62; Enter at 418 then ends at 480, the right
    // edge of column 10.
    Vector2 Size(float columns) const { return {columns * key.x + (columns - 1) * gap, key.y}; }
};

UI::RichText& Label(Engine& engine, SceneObject& parent, const std::string& text, Vector2 size, Color color,
                    float fontSize, UI::TextAnchor alignment) {
    SceneObject& object = engine.CreateObject("Symbol", &parent);
    PlaceTopLeft(object, {0, 0}, size);
    auto& label = object.AddComponent<UI::RichText>();
    label.text = text;
    label.color = color;
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.enableWordWrapping = false;
    // Rays must pass through the symbol to the key face behind it.
    label.raycastTarget = false;
    return label;
}

// Holds references to the engine and the keyboard being filled, so it must not outlive the build
// that created it.
class KeyMaker {
public:
    KeyMaker(Engine& engine, VRKeyboard& keyboard, Grid grid) : engine_(engine), keyboard_(keyboard), grid_(grid) {}

    // A gaze key: its face takes the rays, the ring over it shows the dwell, the label its symbol.
    UI::Keyboard::VRKeyboardButton& Make(SceneObject& parent, const std::string& name, const std::string& text,
                                         KeyboardButtonType type, float column, float row, float columns = 1) {
        SceneObject& object = engine_.CreateObject("Key " + name, &parent);
        const Vector2 size = grid_.Size(columns);
        PlaceTopLeft(object, grid_.At(column, row), size);
        auto& face = object.AddComponent<UI::Image>();
        face.color = type == KeyboardButtonType::SymbolInput ? kKeyFace : kFunctionFace;
        SceneObject& ringObject = engine_.CreateObject("Ring", &object);
        PlaceTopLeft(ringObject, {0, 0}, size);
        auto& ring = ringObject.AddComponent<UI::Image>();
        ring.type = UI::Image::Type::Filled;
        // Starts empty; the gaze button gets this image below as its progress bar.
        ring.fillAmount = 0;
        ring.color = kRing;
        ring.raycastTarget = false;
        UI::RichText& label = Label(engine_, object, text, size, Color::White(), text.size() > 1 ? 18 : 24,
                                    UI::TextAnchor::MiddleCenter);

        auto& gaze = object.AddComponent<GazeUIButton>();
        gaze.progressBar = Ref<UI::Image>(&ring);
        auto& key = object.AddComponent<UI::Keyboard::VRKeyboardButton>();
        key.ButtonType = type;
        key.SymbolDisplayContainer = Ref<UI::RichText>(&label);
        // The handler keeps a Ref and tests it before use, rather than holding a bare reference to
        // the key.
        const Ref<UI::Keyboard::VRKeyboardButton> bound(&key);
        gaze.OnTriggerGaze.Add([bound] {
            if (bound)
                bound->ActivateButton();
        });
        // Keyed by the full object name, such as "Key q" or "Key Q". A second key of the same name
        // would replace the first in this map.
        keyboard_.buttons[object.name()] = &gaze;
        return key;
    }

private:
    Engine& engine_;
    VRKeyboard& keyboard_;
    Grid grid_;
};

std::string Upper(std::string letters) {
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : letters) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return letters;
}

// The letters of one case: three rows, the last one after the Shift key.
void MakeLetters(KeyMaker& keys, SceneObject& set, bool upper) {
    // Each offset is the column of the row's first letter. The middle row runs from 0.5 to 9.5,
    // where Enter begins; the last starts at 1.5, where Shift ends.
    const std::array<std::pair<const char*, float>, 3> rows = {
        {{"qwertyuiop", 0.0f}, {"asdfghjkl", 0.5f}, {"zxcvbnm", 1.5f}}};
    for (size_t row = 0; row < rows.size(); ++row) {
        const std::string letters = upper ? Upper(rows[row].first) : rows[row].first;
        for (size_t i = 0; i < letters.size(); ++i) {
            const std::string letter(1, letters[i]);
            // Row 0 belongs to the digits, hence the plus one. For example "d", third in the
            // second string, lands at column 2.5, row 2.
            keys.Make(set, letter, letter, KeyboardButtonType::SymbolInput, rows[row].second + static_cast<float>(i),
                      static_cast<float>(row + 1));
        }
    }
}

SceneObject& Container(Engine& engine, SceneObject& parent, const char* name, Vector2 position, Vector2 size) {
    SceneObject& object = engine.CreateObject(name, &parent);
    PlaceTopLeft(object, position, size);
    return object;
}

}  // namespace

// The caller gets plain pointers to objects that live in the scene, valid only while those objects
// exist.
VRKeyboard BuildVRKeyboard(Engine& engine, SceneObject& parent, const VRKeyboardOptions& options) {
    VRKeyboard keyboard;
    const Grid grid{options.keySize, options.gap};
    // One step past the last column and row counts a trailing gap, which is taken off again. Keys
    // of 40 by 40 with a gap of 4 give 480 by 216.
    const Vector2 keysSize{grid.At(kColumns, kRows).x - grid.gap, grid.At(kColumns, kRows).y - grid.gap};
    // Three margins in height: above the input line, between it and the keys, and below the keys.
    // The line's height is reserved even when the caller supplies its own field.
    const Vector2 size{keysSize.x + 2 * kMargin, keysSize.y + kLineHeight + 3 * kMargin};

    // Filled in before it wakes, as a saved scene would be.
    SceneObject& root = engine.CreateObject("VRKeyboard", &parent);
    root.SetActive(false);
    root.AddComponent<UI::RectTransform>().sizeDelta = size;
    root.AddComponent<UI::Image>().color = kPanel;
    root.AddComponent<UI::CanvasGroup>();
    auto& controller = root.AddComponent<UI::Keyboard::VRKeyboardController>();

    UI::RichInputField* input = options.target;
    // Only without a target field does the panel get its own input line; otherwise typing goes to
    // the caller's field.
    if (input == nullptr) {
        SceneObject& line = Container(engine, root, "Input", {kMargin, kMargin}, {keysSize.x, kLineHeight});
        line.AddComponent<UI::Image>().color = kLine;
        SceneObject& textObject = Container(engine, line, "Text", {10, 0}, {keysSize.x - 20, kLineHeight});
        auto& text = textObject.AddComponent<UI::RichText>();
        text.color = Color::Black();
        text.fontSize = 26;
        text.alignment = UI::TextAnchor::MiddleLeft;
        text.enableWordWrapping = false;
        text.raycastTarget = false;
        input = &line.AddComponent<UI::RichInputField>();
        input->textComponent = Ref<UI::RichText>(&text);
    }
    controller.VRKeyboardType = UI::Keyboard::VRKeyboardType::RichInputField;
    controller.richInputField = Ref<UI::RichInputField>(input);

    const Vector2 keysAt{kMargin, kLineHeight + 2 * kMargin};
    SceneObject& keys = Container(engine, root, "Keys", keysAt, keysSize);
    SceneObject& lowercase = Container(engine, keys, "Lowercase", {0, 0}, keysSize);
    // Both letter sets cover the same area, so only one should be active at a time; the lowercase
    // one starts out shown.
    SceneObject& uppercase = Container(engine, keys, "Uppercase", {0, 0}, keysSize);
    uppercase.SetActive(false);
    KeyMaker make(engine, keyboard, grid);
    MakeLetters(make, lowercase, false);
    MakeLetters(make, uppercase, true);

    for (int digit = 1; digit <= 10; ++digit) {
        // The modulo turns 10 into "0", placing it after 9 in column 9.
        const std::string symbol = std::to_string(digit % 10);
        make.Make(keys, symbol, symbol, KeyboardButtonType::SymbolInput, static_cast<float>(digit - 1), 0);
    }
    make.Make(keys, "Back", "Back", KeyboardButtonType::Backspace, 10, 0);
    make.Make(keys, "Clear", "Clear", KeyboardButtonType::ClearAllText, 10, 1);
    make.Make(keys, "Enter", "Enter", KeyboardButtonType::Enter, 9.5f, 2, 1.5f);
    make.Make(keys, "Shift", "Shift", KeyboardButtonType::Shift, 0, 3, 1.5f);
    const char* signs[] = {"@", ".", "-", "_"};
    for (int i = 0; i < 4; ++i) make.Make(keys, signs[i], signs[i], KeyboardButtonType::SymbolInput, static_cast<float>(i), 4);
    auto& space = make.Make(keys, "Space", "Space", KeyboardButtonType::SymbolInput, 4, 4, 4);
    // The label reads "Space", so the symbol to type is given separately as a single blank.
    space.OvverideInputWithCustom = true;
    space.CustomSymbols = " ";
    make.Make(keys, ".com", ".com", KeyboardButtonType::SymbolInput, 8, 4, 2);
    auto& hide = make.Make(keys, "Hide", "Hide", KeyboardButtonType::Custom, 10, 4);
    auto& hideBehaviour = hide.gameObject().AddComponent<UI::Keyboard::VRKeyboardCustomButtonGeneric>();

    // Opens the keys again after Hide; hidden while they are shown.
    SceneObject& open = make.Make(root, "Keyboard", "Keyboard", KeyboardButtonType::Custom, 0, 0, 3).gameObject();
    // Replaces the grid position that Make gave it relative to the root, moving it to the corner
    // where the keys begin.
    PlaceTopLeft(open, keysAt, grid.Size(3));
    auto& openBehaviour = open.AddComponent<UI::Keyboard::VRKeyboardCustomButtonGeneric>();
    open.SetActive(false);

    const Ref<UI::Keyboard::VRKeyboardController> bound(&controller);
    hideBehaviour.OnButtonPressed.Add([bound] {
        if (bound)
            bound->HideKeyboard(true);
    });
    openBehaviour.OnButtonPressed.Add([bound] {
        if (bound)
            bound->ShowKeyboard(true);
    });

    controller.KeyboardContentContainer = Ref<SceneObject>(&keys);
    controller.LowercaseLettersParent = Ref<SceneObject>(&lowercase);
    controller.UppercaseLettersParent = Ref<SceneObject>(&uppercase);
    controller.ActivateKeyboardButton = Ref<SceneObject>(&open);
    root.AddComponent<UI::Keyboard::VRKeyboardDesktopInput>().controller = bound;

    keyboard.root = &root;
    keyboard.controller = &controller;
    keyboard.input = input;
    keyboard.keys = &keys;
    keyboard.lowercase = &lowercase;
    keyboard.uppercase = &uppercase;
    keyboard.openButton = &open;
    // Must come after the controller's references and the desktop input are set, since activation
    // lets the components wake and use them.
    root.SetActive(true);
    return keyboard;
}

}  // namespace Lumo::App
