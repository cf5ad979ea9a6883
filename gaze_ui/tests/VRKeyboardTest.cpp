// The VR keyboard's controller and keys: typing and editing by character, the shift states,
// the five kinds of target, the registered controller, key start-up and custom keys.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "gaze_ui/VRKeyboardButton.h"
#include "gaze_ui/VRKeyboardController.h"
#include "gaze_ui/VRKeyboardCustomButton.h"
#include "gaze_ui/tests/GazeTestScene.h"

namespace Lumo::Testing {
namespace {

using UI::Keyboard::KeyboardButtonType;
using UI::Keyboard::VRKeyboardButton;
using UI::Keyboard::VRKeyboardController;
using UI::Keyboard::VRKeyboardType;

// Builds a keyboard that types into a rich text label, with a lower and an upper letter set. Tests
// act on it through key objects, so each press takes the route from the key to the registered
// controller to the current target.
class VRKeyboardTest : public GazeTest {
protected:
    void SetUp() override {
        GazeTest::SetUp();
        SceneObject& root = engine.CreateObject("Keyboard");
        // Kept inactive until all references are set, so the controller wakes with its target,
        // letter sets and opener in place.
        root.SetActive(false);
        label = &engine.CreateObject("Label").AddComponent<UI::RichText>();
        keys = &engine.CreateObject("Keys", &root);
        lower = &engine.CreateObject("Lower", keys);
        upper = &engine.CreateObject("Upper", keys);
        // The keyboard begins with the lowercase set showing; the shift tests rely on exactly one
        // of the two being visible.
        upper->SetActive(false);
        opener = &engine.CreateObject("Open", &root);
        group = &root.AddComponent<UI::CanvasGroup>();
        keyboard = &root.AddComponent<VRKeyboardController>();
        keyboard->VRKeyboardType = VRKeyboardType::RichTextLabel;
        keyboard->richTextLabel = Ref<UI::RichText>(label);
        keyboard->KeyboardContentContainer = Ref<SceneObject>(keys);
        keyboard->LowercaseLettersParent = Ref<SceneObject>(lower);
        keyboard->UppercaseLettersParent = Ref<SceneObject>(upper);
        keyboard->ActivateKeyboardButton = Ref<SceneObject>(opener);
        root.SetActive(true);
        engine.RunFrames(1);
    }

    // Makes a key under the key container. It has not started up when this returns, so callers set
    // its fields first and then run a frame, in which it takes its symbols from the label.
    VRKeyboardButton& Key(KeyboardButtonType type, const std::string& labelText = "") {
        SceneObject& object = engine.CreateObject("Key " + labelText, keys);
        auto& key = object.AddComponent<VRKeyboardButton>();
        key.ButtonType = type;
        // Without label text the key gets no symbol display at all, which is the case of a key
        // with nothing to read its symbols from.
        if (!labelText.empty()) {
            auto& keyLabel = engine.CreateObject("Symbol", &object).AddComponent<UI::RichText>();
            keyLabel.text = labelText;
            key.SymbolDisplayContainer = Ref<UI::RichText>(&keyLabel);
        }
        return key;
    }

    // Presses a key of that type (a symbol key types `symbols`).
    void Press(KeyboardButtonType type, const std::string& symbols = "") {
        VRKeyboardButton& key = Key(type);
        key.CustomSymbols = symbols;
        // The key made here has no label, so the symbols must come from the custom field. Other
        // key types just ignore them.
        key.OvverideInputWithCustom = true;
        // Start-up has to pass before the press. Each call makes a new key, so no state is carried
        // from one press to the next.
        engine.RunFrames(1);
        key.ActivateButton();
    }

    UI::RichText* label = nullptr;
    SceneObject* keys = nullptr;
    SceneObject* lower = nullptr;
    SceneObject* upper = nullptr;
    SceneObject* opener = nullptr;
    UI::CanvasGroup* group = nullptr;
    VRKeyboardController* keyboard = nullptr;
};

// The symbols matter only for symbol input; the other steps leave them empty.
struct EditStep {
    KeyboardButtonType type;
    std::string symbols;
};
struct EditCase {
    const char* name;
    std::string start;
    std::vector<EditStep> steps;
    std::string shown;  // the label afterwards
    std::string taken;  // ActiveInputText afterwards
};

TEST_F(VRKeyboardTest, KeysEditTheTextByCharacter) {
    const auto S = KeyboardButtonType::SymbolInput;
    const auto B = KeyboardButtonType::Backspace;
    const auto E = KeyboardButtonType::Enter;
    // The texts are UTF-8, and a backspace removes a whole character: two bytes for \xC3\xA9,
    // three for \xE2\x82\xAC, four for the emoji. In "x\xE2\x82" the lead byte calls for three
    // bytes but only two are there, so just the last byte goes. Enter adds a line break to the
    // label, while the text that is read back leaves it out.
    const std::vector<EditCase> cases = {
        {"SymbolsAreAppended", "", {{S, "an"}, {S, "@"}, {S, " "}}, "an@ ", "an@ "},
        {"BackspaceRemovesTheLastLetter", "abc", {{B, ""}}, "ab", "ab"},
        {"BackspaceAfterATwoByteLetter", "jos\xC3\xA9", {{B, ""}}, "jos", "jos"},
        {"BackspaceAfterAThreeByteSign", "5\xE2\x82\xAC", {{B, ""}}, "5", "5"},
        {"BackspaceAfterAFourByteEmoji", "hi\xF0\x9F\x98\x80", {{B, ""}}, "hi", "hi"},
        {"BackspaceTwiceAfterMultiByteLetters", "a\xC3\xA9\xC3\xA8", {{B, ""}, {B, ""}}, "a", "a"},
        {"ACutOffSequenceGoesByteByByte", "x\xE2\x82", {{B, ""}}, "x\xE2", "x\xE2"},
        {"BackspaceOnEmptyStaysEmpty", "", {{B, ""}, {B, ""}}, "", ""},
        {"EnterAddsALineBreakThatTheTakenTextLeavesOut", "me@x.org", {{E, ""}}, "me@x.org\n", "me@x.org"},
        {"BackspaceRemovesTheLineBreak", "a", {{E, ""}, {B, ""}}, "a", "a"},
        {"ClearEmptiesTheText", "abc", {{KeyboardButtonType::ClearAllText, ""}}, "", ""},
        {"KeysWithoutAFunctionChangeNothing",
         "abc",
         {{KeyboardButtonType::Caps, ""}, {KeyboardButtonType::Tab, ""}, {KeyboardButtonType::Space, ""},
          {KeyboardButtonType::MoveLeft, ""}},
         "abc",
         "abc"},
    };
    for (const EditCase& row : cases) {
        SCOPED_TRACE(row.name);
        // All rows share one label and one keyboard, so the text is set afresh; what the previous
        // row typed would otherwise still be there.
        label->text = row.start;
        for (const EditStep& step : row.steps) Press(step.type, step.symbols);
        EXPECT_EQ(label->text, row.shown);
        EXPECT_EQ(keyboard->ActiveInputText(), row.taken);
    }
}

// Shift toggles, while the other two set a fixed case. That is why Shift twice returns to
// lowercase, ShiftToUp twice stays in uppercase, and ShiftToUp followed by Shift ends in
// lowercase.
TEST_F(VRKeyboardTest, ShiftKeysSwitchTheLetterSets) {
    struct Row {
        std::vector<KeyboardButtonType> presses;
        bool upperShown;
    };
    const auto Shift = KeyboardButtonType::Shift;
    const auto Up = KeyboardButtonType::ShiftToUp;
    const auto Low = KeyboardButtonType::ShiftToLow;
    const std::vector<Row> rows = {
        {{Shift}, true}, {{Shift, Shift}, false}, {{Up, Up}, true}, {{Up, Low}, false},
        {{Low}, false},  {{Up, Shift}, false},    {{Shift, Up}, true},
    };
    for (const Row& row : rows) {
        // Every row starts from lowercase, since the previous row may have left the uppercase set
        // showing.
        upper->SetActive(false);
        lower->SetActive(true);
        for (KeyboardButtonType press : row.presses) Press(press);
        EXPECT_EQ(upper->activeSelf(), row.upperShown);
        EXPECT_EQ(lower->activeSelf(), !row.upperShown);
    }
}

TEST_F(VRKeyboardTest, ShiftFlipsTheSetThatIsThereWhenTheOtherIsMissing) {
    // With only the lowercase set left, Shift can do no more than hide it. ShiftToUp must then
    // keep it hidden; if it toggled instead, the set would come back.
    keyboard->UppercaseLettersParent = {};
    Press(KeyboardButtonType::Shift);
    EXPECT_FALSE(lower->activeSelf());
    Press(KeyboardButtonType::ShiftToUp);
    EXPECT_FALSE(lower->activeSelf());
}

TEST_F(VRKeyboardTest, OnlyRichTargetsTakeTypingButEveryKindIsReadAndWritten) {
    SceneObject& fields = engine.CreateObject("Fields");
    auto& richField = fields.AddComponent<UI::RichInputField>();
    auto& plainField = engine.CreateObject("Plain").AddComponent<UI::InputField>();
    auto& plainLabel = engine.CreateObject("PlainLabel").AddComponent<UI::Text>();
    auto& worldText = engine.CreateObject("World").AddComponent<UI::RichText>();
    // All five targets are set at once, the rich label by SetUp, so only the chosen kind can
    // decide which of them is read and written.
    keyboard->richInputField = Ref<UI::RichInputField>(&richField);
    keyboard->plainInputField = Ref<UI::InputField>(&plainField);
    keyboard->plainTextLabel = Ref<UI::Text>(&plainLabel);
    keyboard->richWorldText = Ref<UI::RichText>(&worldText);
    struct Row {
        VRKeyboardType kind;
        bool takesTyping;
    };
    const std::vector<Row> rows = {
        {VRKeyboardType::RichInputField, true},  {VRKeyboardType::PlainInputField, false},
        {VRKeyboardType::RichTextLabel, true},   {VRKeyboardType::PlainTextLabel, false},
        {VRKeyboardType::RichWorldText, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        keyboard->VRKeyboardType = row.kind;
        // One letter and two backspaces take "ab" to "abc", "ab" and "a". A single backspace would
        // end at "ab" whether or not the keys worked, so the second one is what tells the kinds
        // apart.
        keyboard->SetActiveInputText("ab");
        Press(KeyboardButtonType::SymbolInput, "c");
        Press(KeyboardButtonType::Backspace);
        Press(KeyboardButtonType::Backspace);
        EXPECT_EQ(keyboard->ActiveInputText(), row.takesTyping ? "a" : "ab");
    }
    // Reads the targets directly. Each holds only the result of its own row, so no press reached a
    // target of another kind.
    EXPECT_EQ(richField.text(), "a");
    EXPECT_EQ(plainField.text(), "ab");
    EXPECT_EQ(label->text, "a");
    EXPECT_EQ(plainLabel.text, "ab");
    EXPECT_EQ(worldText.text, "ab");
}

TEST_F(VRKeyboardTest, AKindWithoutATargetReadsEmptyAndIgnoresKeys) {
    // This kind's own target is unset while the rich label from SetUp is still there. The
    // controller must not fall back on that label, neither for keys nor for text set directly.
    keyboard->VRKeyboardType = VRKeyboardType::PlainTextLabel;
    Press(KeyboardButtonType::SymbolInput, "x");
    keyboard->SetActiveInputText("y");
    EXPECT_EQ(keyboard->ActiveInputText(), "");
    EXPECT_EQ(label->text, "");
}

TEST_F(VRKeyboardTest, DeterminingTheKindTakesTheFirstTargetThatIsSet) {
    SceneObject& second = engine.CreateObject("Second");
    // Inactive while its fields are set, because the kind is determined when the controller
    // starts.
    second.SetActive(false);
    auto& other = second.AddComponent<VRKeyboardController>();
    auto& plainLabel = engine.CreateObject("PlainLabel").AddComponent<UI::Text>();
    auto& worldText = engine.CreateObject("World").AddComponent<UI::RichText>();
    other.determineTypeOnStart = true;
    // Two targets are set and the plain label wins, so it is looked at before the world text. The
    // canvas group is not assigned either: the controller finds the one on its own object.
    other.plainTextLabel = Ref<UI::Text>(&plainLabel);
    other.richWorldText = Ref<UI::RichText>(&worldText);
    auto& group2 = second.AddComponent<UI::CanvasGroup>();
    second.SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(other.VRKeyboardType, VRKeyboardType::PlainTextLabel);
    EXPECT_EQ(other.parentCanvasGroup.Get(), &group2);
}

TEST_F(VRKeyboardTest, ASecondControllerDoesNotTakeOverAndTheRegistrationEndsWithTheFirst) {
    // Created after the first controller has registered, so it must leave the registration alone,
    // and keys go on typing into the first one's label.
    SceneObject& second = engine.CreateObject("Second");
    auto& other = second.AddComponent<VRKeyboardController>();
    auto& otherLabel = engine.CreateObject("OtherLabel").AddComponent<UI::RichText>();
    other.VRKeyboardType = VRKeyboardType::RichTextLabel;
    other.richTextLabel = Ref<UI::RichText>(&otherLabel);
    engine.RunFrames(1);
    EXPECT_EQ(VRKeyboardController::instance(), keyboard);
    Press(KeyboardButtonType::SymbolInput, "k");
    EXPECT_EQ(label->text, "k");
    EXPECT_EQ(otherLabel.text, "");

    VRKeyboardButton& key = Key(KeyboardButtonType::SymbolInput, "z");
    SceneObject& keyObject = key.gameObject();
    // The key was made below the keyboard's root and would be destroyed with it. Detached, it
    // outlives its controller and can be pressed afterwards.
    keyObject.SetParent(nullptr);
    engine.RunFrames(1);
    keyboard->gameObject().Destroy();
    engine.RunFrames(1);
    // The second controller still exists but does not inherit the registration, so the key finds
    // no controller and only warns.
    EXPECT_EQ(VRKeyboardController::instance(), nullptr);
    log.Clear();
    key.ActivateButton();
    EXPECT_EQ(log.Messages(Log::Level::Warning), std::vector<std::string>{"The key 'Key z' has no keyboard controller to type into"});
}

TEST_F(VRKeyboardTest, KeysTakeTheirSymbolsFromTheirLabelUnlessToldOtherwise) {
    // Four sources of symbols: a label, a custom text in place of the label, a custom text that is
    // also shown on the label, and none. Pressed in turn they type "q", ".com", "@" and nothing,
    // which gives "q.com@".
    VRKeyboardButton& plain = Key(KeyboardButtonType::SymbolInput, "q");
    VRKeyboardButton& custom = Key(KeyboardButtonType::SymbolInput, "com");
    custom.OvverideInputWithCustom = true;
    custom.CustomSymbols = ".com";
    VRKeyboardButton& shown = Key(KeyboardButtonType::SymbolInput, "?");
    shown.OvverideInputWithCustom = true;
    shown.OvverideVisualWithCustom = true;
    shown.CustomSymbols = "@";
    VRKeyboardButton& bare = Key(KeyboardButtonType::SymbolInput);
    engine.RunFrames(1);
    EXPECT_EQ(plain.CustomSymbols, "q");
    EXPECT_EQ(shown.SymbolDisplayContainer->text, "@");
    for (VRKeyboardButton* key : {&plain, &custom, &shown, &bare}) key->ActivateButton();
    EXPECT_EQ(label->text, "q.com@");
}

TEST_F(VRKeyboardTest, ACustomKeyRunsTheBehaviourOnItsObjectAndAFailingListenerIsLogged) {
    VRKeyboardButton& key = Key(KeyboardButtonType::Custom, "Hide");
    auto& behaviour = key.gameObject().AddComponent<UI::Keyboard::VRKeyboardCustomButtonGeneric>();
    int pressed = 0;
    // The failing listener comes first on purpose: the second one must still run, and the error is
    // logged instead of leaving the key press.
    behaviour.OnButtonPressed.Add([] { throw std::runtime_error("hide failed"); });
    behaviour.OnButtonPressed.Add([&] { ++pressed; });
    engine.RunFrames(1);
    EXPECT_EQ(key.CustomButtonBehaviour(), &behaviour);
    key.ActivateButton();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(log.Messages(Log::Level::Error), std::vector<std::string>{"hide failed"});
    EXPECT_EQ(label->text, "");

    // A custom key without a behaviour on its object holds null, and pressing it must be harmless
    // and type nothing.
    VRKeyboardButton& without = Key(KeyboardButtonType::Custom, "None");
    engine.RunFrames(1);
    EXPECT_EQ(without.CustomButtonBehaviour(), nullptr);
    without.ActivateButton();
    EXPECT_EQ(label->text, "");
}

TEST_F(VRKeyboardTest, ShowingAndHidingTheKeysAndTheirInput) {
    int shows = 0, hides = 0;
    keyboard->OnKeyboardShow.Add([&] { ++shows; });
    keyboard->OnKeyboardHide.Add([&] { ++hides; });
    // The argument says whether the button that reopens the keyboard is shown. Hiding with false
    // leaves no opener, yet the hide event is raised in both cases, hence two hides to one show.
    keyboard->HideKeyboard(true);
    EXPECT_FALSE(keys->activeSelf());
    EXPECT_TRUE(opener->activeSelf());
    keyboard->ShowKeyboard(true);
    EXPECT_TRUE(keys->activeSelf());
    EXPECT_FALSE(opener->activeSelf());
    keyboard->HideKeyboard(false);
    EXPECT_FALSE(opener->activeSelf());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(hides, 2);

    // SetUp never assigns the canvas group, so the controller has found it on its own object.
    // Input is switched off through that group's raycast blocking while the keys themselves stay
    // as they are.
    EXPECT_EQ(keyboard->parentCanvasGroup.Get(), group);
    keyboard->ToggleInputAbility(false);
    EXPECT_FALSE(group->blocksRaycasts);
    keyboard->ToggleInputAbility(true);
    EXPECT_TRUE(group->blocksRaycasts);
}

}  // namespace
}  // namespace Lumo::Testing
