#include <gtest/gtest.h>

#include <string>
#include <vector>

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

    void Type(const std::string& text) {
        input.TypeText(text);
        engine.Frame();
    }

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
    input.Click();
    engine.Frame();
    Type("early");
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "");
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
    Tap(Key::Backspace);
    EXPECT_EQ(field->text(), "hllo");
    Type("e");
    Tap(Key::End);
    Type("!");
    EXPECT_EQ(field->text(), "hello!");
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
        field->SetText("");
        field->contentType = c.type;
        field->characterLimit = c.limit;
        field->ActivateInputField();
        Type(c.typed);
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(label->text, c.shown);
        field->DeactivateInputField();
    }

    // Text set from code is held to the same rules.
    field->contentType = ContentType::IntegerNumber;
    field->characterLimit = 3;
    field->SetText("x-9876");
    EXPECT_EQ(field->text(), "-98");

    // Nothing goes in front of a leading minus.
    field->characterLimit = 0;
    field->ActivateInputField();
    field->SetCaretPosition(0);
    engine.Frame();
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
    ClickAt({400, 400});
    ASSERT_TRUE(rich.isFocused());
    EXPECT_FALSE(field->isFocused());
    Type("abcdef");
    EXPECT_EQ(rich.text(), "abcd");
    EXPECT_EQ(richLabel.text, "abcd");
    EXPECT_EQ(field->text(), "") << "only the focused field takes the text";
}

}  // namespace
}  // namespace Lumo::UI
