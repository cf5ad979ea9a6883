/*
 * Types, taps keys, clicks and drags on input fields in a simulated scene and checks the text,
 * label, caret, selection, clipboard and notices. Input is queued first and reaches the field as
 * the engine runs frames, so the number of frames between two steps matters. The fixture's changes
 * and ends lists record what the field reported. Positions in the text count characters, not
 * bytes, which is why many samples hold multi-byte characters. The selection tests extend the
 * first fixture with a known clipboard content and a runner for keyboard steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Clipboard.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RichInputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/tests/PointerScene.h"

namespace Lumo::UI {
namespace {

// A 200x30 field at the screen's centre with its label and placeholder, and a second panel at
// (100, 100) on screen to click away to.
class InputFieldTest : public Testing::PointerScene {
protected:
    void SetUp() override {
        PointerScene::SetUp();
        SceneObject& object = MakePanel(*canvas, "field", {0, 0}, {200, 30});
        field = &object.AddComponent<InputField>();
        label = &Testing::MakeElement(engine, object, "text", {0, 0}, {200, 30}).AddComponent<Text>();
        hint = &Testing::MakeElement(engine, object, "placeholder", {0, 0}, {200, 30}).AddComponent<Text>();
        hint->text = "Enter text...";
        field->textComponent = Ref<Text>(label);
        field->placeholder = Ref<Graphic>(hint);
        field->onValueChanged.Add([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.Add([this](const std::string& t) { ends.push_back(t); });
        MakePanel(*canvas, "elsewhere", {-300, -200}, {100, 100});
        engine.Frame();
    }

    // The engine outlives this fixture's logs, and a field still focused ends its editing as
    // the engine tears down.
    void TearDown() override {
        field->onValueChanged.RemoveAll();
        field->onEndEdit.RemoveAll();
    }

    // Queues the text and runs the single frame in which it can be read; a field that is not
    // focused by then misses it.
    void Type(const std::string& text) {
        input.TypeText(text);
        engine.Frame();
    }

    // Runs two frames rather than one, so that the tap is over before the next step.
    void Tap(Key key) {
        input.TapKey(key);
        engine.RunFrames(2);
    }

    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, TypedTextGoesInOnlyWhileFocusedAndReturnEndsEditing) {
    Type("ignored");
    EXPECT_EQ(Input::inputString(), "ignored") << "typed text is there in the next frame";
    EXPECT_EQ(field->text(), "");
    engine.Frame();
    EXPECT_EQ(Input::inputString(), "") << "and only in that one";

    // Text typed in the frame of the click that gives the focus is not yet the field's.
    MoveTo({400, 300});
    // Queued by hand instead of through ClickAt, so that the test itself decides which frame the
    // typed text falls in.
    input.Click();
    engine.Frame();
    Type("early");
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "");
    // Focus alone does not hide the placeholder; it goes once there is text.
    EXPECT_TRUE(hint->enabled());
    Type("h\xC3\xA9llo");  // "héllo": five characters, six bytes
    EXPECT_EQ(field->text(), "h\xC3\xA9llo");
    EXPECT_EQ(label->text, "h\xC3\xA9llo");
    EXPECT_EQ(field->caretPosition(), 5);
    EXPECT_FALSE(hint->enabled());

    // The caret moves back past the two-byte character; Backspace removes it whole.
    Tap(Key::LeftArrow);
    Tap(Key::LeftArrow);
    Tap(Key::LeftArrow);
    // Three steps back from 5 put the caret at 2, right behind the two-byte character.
    Tap(Key::Backspace);
    EXPECT_EQ(field->text(), "hllo");
    // The caret is at 1 now, so the e lands between "h" and "llo"; End then takes it to 5 for the
    // exclamation mark.
    Type("e");
    Tap(Key::End);
    Type("!");
    EXPECT_EQ(field->text(), "hello!");
    // Four edits, four entries: moving the caret reports nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"h\xC3\xA9llo", "hllo", "hello", "hello!"}));
    EXPECT_TRUE(ends.empty());

    input.TypeText("?");
    input.TapKey(Key::Return);  // in one frame: the text first, then Return
    engine.Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"hello!?"}));
    Type("more");
    EXPECT_EQ(field->text(), "hello!?") << "no text goes in after the editing ended";

    // Clicking elsewhere also ends the editing; Escape restores the text from before it.
    ClickAt({400, 300});
    Type("x");
    ClickAt({100, 100});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.back(), "hello!?x");
    ClickAt({400, 300});
    Type("yz");
    Tap(Key::Escape);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "hello!?x");
    // Taking the text back is itself reported as a change; otherwise the last entry would still
    // contain the "yz".
    EXPECT_EQ(changes.back(), "hello!?x");

    field->interactable = false;
    ClickAt({400, 300});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, LimitAndContentTypeFilterWhatIsTyped) {
    struct Case {
        ContentType type;
        int limit;
        std::string typed, expected, shown;
    };
    // A limit of 0 means none, and a limit counts characters: three two-byte letters fit into 3.
    // "-12-3a4.5" keeps the leading minus and the digits; the address loses its doubled dot, the
    // second @ and the space. The sample with control characters and malformed bytes is split into
    // several literals because a hex escape takes in all hex digits that follow: "\x01c" would be
    // one escape, not two characters.
    const Case cases[] = {
        {ContentType::Standard, 5, "abcdefg", "abcde", "abcde"},
        {ContentType::Standard, 3, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xC3\xA4\xC3\xB6\xC3\xBC",
         "\xC3\xA4\xC3\xB6\xC3\xBC"},
        {ContentType::Standard, 0,
         "a\tb\x01"
         "c\xFF\x80"
         "d",
         "abcd", "abcd"},
        {ContentType::Alphanumeric, 0, "a-b c_9\xC3\xA9", "abc9", "abc9"},
        {ContentType::IntegerNumber, 0, "-12-3a4.5", "-12345", "-12345"},
        {ContentType::EmailAddress, 0, "me..x@@y .com", "me.x@y.com", "me.x@y.com"},
        {ContentType::Password, 4, "s3cr3t", "s3cr", "****"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied while the type and limit of the case before still apply, which an empty text
        // passes under any of them.
        field->SetText("");
        field->contentType = c.type;
        field->characterLimit = c.limit;
        field->ActivateInputField();
        Type(c.typed);
        EXPECT_EQ(field->text(), c.expected);
        // For a password the label shows one star per character while text() keeps the real
        // characters.
        EXPECT_EQ(label->text, c.shown);
        field->DeactivateInputField();
    }

    // Text set from code is held to the same rules.
    field->contentType = ContentType::IntegerNumber;
    field->characterLimit = 3;
    // The x is dropped first, which makes the minus a leading one; the minus counts towards the
    // limit of 3, leaving room for two digits.
    field->SetText("x-9876");
    EXPECT_EQ(field->text(), "-98");

    // Nothing goes in front of a leading minus.
    field->characterLimit = 0;
    field->ActivateInputField();
    field->SetCaretPosition(0);
    engine.Frame();
    // Set again after the frame, so that the caret is at 0 when the 5 arrives, whatever the
    // activation did to it meanwhile.
    field->SetCaretPosition(0);
    Type("5");
    EXPECT_EQ(field->text(), "-98");
}

TEST_F(InputFieldTest, ARichFieldEditsItsRichTextLabel) {
    SceneObject& object = MakePanel(*canvas, "rich", {0, 100}, {200, 30});
    auto& rich = object.AddComponent<RichInputField>();
    auto& richLabel =
        Testing::MakeElement(engine, object, "text", {0, 0}, {200, 30}).AddComponent<RichText>();
    rich.textComponent = Ref<RichText>(&richLabel);
    rich.characterLimit = 4;
    // The rich field sits 100 above the first one, so this click lands on it alone.
    ClickAt({400, 400});
    ASSERT_TRUE(rich.isFocused());
    EXPECT_FALSE(field->isFocused());
    Type("abcdef");
    EXPECT_EQ(rich.text(), "abcd");
    EXPECT_EQ(richLabel.text, "abcd");
    EXPECT_EQ(field->text(), "") << "only the focused field takes the text";
}

// One step of an edit: keys held down around a tapped key, or text typed.
struct Step {
    // Run looks at typed first: if it holds text, held and key are ignored.
    std::vector<Key> held;
    Key key = Key::None;
    std::string typed{};
};

Step Plain(Key key) { return {{}, key}; }
Step Shift(Key key) { return {{Key::LeftShift}, key}; }
Step Control(Key key) { return {{Key::LeftControl}, key}; }
Step Typed(std::string text) { return {{}, Key::None, std::move(text)}; }

class InputFieldSelectionTest : public InputFieldTest {
protected:
    void SetUp() override {
        InputFieldTest::SetUp();
        Clipboard::Current().SetText("clip");
    }
    // The clipboard is reached through a static accessor and not owned by the fixture, so it is
    // emptied for the tests that follow.
    void TearDown() override {
        InputFieldTest::TearDown();
        Clipboard::Current().SetText("");
    }

    void Focus() {
        ClickAt({400, 300});
        engine.Frame();
        // A failed ASSERT here leaves just this helper, not the test that called it.
        ASSERT_TRUE(field->isFocused());
    }

    void Run(const Step& step) {
        if (!step.typed.empty()) {
            Type(step.typed);
            return;
        }
        // The held keys go down a frame before the tap and come up after it, so the tapped key is
        // seen together with its modifier.
        for (Key key : step.held) input.PressKey(key);
        engine.Frame();
        input.TapKey(step.key);
        engine.RunFrames(2);
        for (Key key : step.held) input.ReleaseKey(key);
        engine.Frame();
    }
};

// "héllo wörld": eleven characters; "日本語" three characters of three bytes each.
TEST_F(InputFieldSelectionTest, SelectionEditsByKeyboardAndClipboard) {
    // Focus clicks 100 units right of the label's left edge. At 7 units a character the longest
    // text, eleven characters, ends at 77, so each row starts with the caret at the end. In the
    // limit row, "abcde" without "bc" has three characters, so two of "XYZ" fit under 5: "aXYde",
    // caret at 3. In the copy row, characters 1 to 3 are copied and pasted at 5, which puts the
    // caret at 7. An arrow without Shift goes to the edge of the selection and no further: from
    // 4..6, Left gives 4, not 3.
    const struct {
        const char* name;
        std::string text;
        ContentType type;
        int limit;
        std::vector<Step> steps;
        std::string expectedText;
        int expectedStart, expectedEnd;  // the selection afterwards (equal: only the caret)
        // Rows that neither copy nor cut expect the "clip" they started with; the password row
        // expects it although it tries both.
        std::string expectedClipboard;
    } cases[] = {
        {"shift+home selects to the start, typing replaces it", "h\xC3\xA9llo w\xC3\xB6rld", ContentType::Standard, 0,
         {Shift(Key::Home), Typed("x")}, "x", 1, 1, "clip"},
        {"shift+left twice selects two characters, backspace removes them", "h\xC3\xA9llo", ContentType::Standard, 0,
         {Shift(Key::LeftArrow), Shift(Key::LeftArrow), Plain(Key::Backspace)}, "h\xC3\xA9l", 3, 3, "clip"},
        {"shift+right over multi-byte characters, copy, paste at the end", "a\xC3\xB1" "b\xE2\x82\xAC" "c",
         ContentType::Standard, 0,
         {Plain(Key::Home), Plain(Key::RightArrow), Shift(Key::RightArrow), Shift(Key::RightArrow), Control(Key::C),
          Plain(Key::End), Control(Key::V)},
         "a\xC3\xB1" "b\xE2\x82\xAC" "c\xC3\xB1" "b", 7, 7, "\xC3\xB1" "b"},
        {"control+A and delete empty the field", "h\xC3\xA9llo", ContentType::Standard, 0,
         {Control(Key::A), Plain(Key::Delete)}, "", 0, 0, "clip"},
        {"paste replaces the selection", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", ContentType::Standard, 0,
         {Shift(Key::LeftArrow), Control(Key::V)}, "\xE6\x97\xA5\xE6\x9C\xAC" "clip", 6, 6, "clip"},
        {"cut takes the selection out and to the clipboard", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E!",
         ContentType::Standard, 0,
         {Plain(Key::Home), Plain(Key::RightArrow), Shift(Key::RightArrow), Shift(Key::RightArrow), Control(Key::X)},
         "\xE6\x97\xA5!", 1, 1, "\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"an arrow without shift ends the selection at its start", "abcdef", ContentType::Standard, 0,
         {Shift(Key::LeftArrow), Shift(Key::LeftArrow), Plain(Key::LeftArrow)}, "abcdef", 4, 4, "clip"},
        {"and at its end", "abcdef", ContentType::Standard, 0,
         {Shift(Key::Home), Plain(Key::RightArrow)}, "abcdef", 6, 6, "clip"},
        {"shift+end from the middle", "abcdef", ContentType::Standard, 0,
         {Plain(Key::Home), Plain(Key::RightArrow), Shift(Key::End)}, "abcdef", 1, 6, "clip"},
        {"a refused character keeps the selection", "123", ContentType::IntegerNumber, 0,
         {Control(Key::A), Typed("a")}, "123", 0, 3, "clip"},
        {"an accepted one replaces it", "123", ContentType::IntegerNumber, 0,
         {Control(Key::A), Typed("9")}, "9", 1, 1, "clip"},
        {"the limit counts after the selection is gone", "abcde", ContentType::Standard, 5,
         {Plain(Key::Home), Plain(Key::RightArrow), Shift(Key::RightArrow), Shift(Key::RightArrow), Typed("XYZ")},
         "aXYde", 3, 3, "clip"},
        {"a password is neither copied nor cut", "secret", ContentType::Password, 0,
         {Control(Key::A), Control(Key::C), Control(Key::X)}, "secret", 0, 6, "clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->contentType = c.type;
        field->characterLimit = c.limit;
        // Comes after the type and the limit, because text set from code is filtered by them too.
        field->SetText(c.text);
        // Put back for each row, since a copy or cut in an earlier one has replaced it.
        Clipboard::Current().SetText("clip");
        Focus();
        for (const Step& step : c.steps) Run(step);
        EXPECT_EQ(field->text(), c.expectedText);
        EXPECT_EQ(field->selectionStart(), c.expectedStart);
        EXPECT_EQ(field->selectionEnd(), c.expectedEnd);
        EXPECT_EQ(Clipboard::Current().GetText(), c.expectedClipboard);
        // Without this the next row would start in a field that is still being edited, with the
        // old selection.
        ClickAt({100, 100});  // away, ending the edit
        engine.Frame();
        ASSERT_FALSE(field->isFocused());
    }
}

// Without a window's font each character is half the font size (14) wide: 7 units. The label
// spans the field, from screen x 300.
TEST_F(InputFieldSelectionTest, ADragSelectsFromThePressToThePointer) {
    field->SetText("h\xC3\xA9llo w\xC3\xB6rld");
    // On a field without the focus the drag gives it and selects characters 1 to 4.
    Press({308, 300});
    for (float x : {315.0f, 322.0f, 329.0f}) MoveTo({x, 300});
    Release();
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(field->selectionAnchorPosition(), 1);
    EXPECT_EQ(field->caretPosition(), 4);
    EXPECT_EQ(field->SelectedText(), "\xC3\xA9ll");
    Type("E");
    EXPECT_EQ(field->text(), "hEo w\xC3\xB6rld");

    // Backwards, past the label's left edge, to the start.
    Press({321, 300});
    MoveTo({310, 300});
    MoveTo({250, 300});
    Release();
    // Start and end come in text order, although this drag ran from the end to the start.
    EXPECT_EQ(field->selectionStart(), 0);
    EXPECT_EQ(field->selectionEnd(), 3);
    EXPECT_EQ(field->SelectedText(), "hEo");

    // A press without a drag puts the caret there; with Shift it extends from the caret.
    ClickAt({335, 300});
    EXPECT_FALSE(field->hasSelection());
    EXPECT_EQ(field->caretPosition(), 5);
    // Held for a frame before the click, so that the press already counts as one with Shift.
    input.PressKey(Key::LeftShift);
    engine.Frame();
    // 7 / 7 = 1: the caret moves there while the anchor stays at 5, where the plain click had put
    // it.
    ClickAt({307, 300});
    input.ReleaseKey(Key::LeftShift);
    engine.Frame();
    EXPECT_EQ(field->selectionAnchorPosition(), 5);
    EXPECT_EQ(field->caretPosition(), 1);
    EXPECT_EQ(field->text(), "hEo w\xC3\xB6rld") << "a press edits nothing";
}

}  // namespace
}  // namespace Lumo::UI
