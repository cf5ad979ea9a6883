// The field checks of the sign-in screens, each fed through the input field on its object as
// typing would, and the provider logo shown from the user holder's choice.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "accounts/UserManager.h"
#include "accounts/screens/InputValidator.h"
#include "accounts/screens/ProviderController.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/InputField.h"

namespace Lumo::Menus {
namespace {

class InputValidatorTest : public ::testing::Test {
protected:
    // The password cache is static, so every validator shares it and it outlives a test. Clearing
    // it keeps one test's password from deciding the next one's confirmation.
    void TearDown() override { InputValidator::passwordCache.clear(); }

    // A field with a validator of that type; the verdicts it raised are collected.
    InputValidator& Field(InputValidatorType type, std::vector<bool>& verdicts) {
        SceneObject& object = engine_.CreateObject("Field");
        object.AddComponent<UI::InputField>();
        auto& validator = object.AddComponent<InputValidator>();
        validator.validatorType = type;
        // The listener holds a reference to the caller's vector, which must therefore outlive the
        // last text change of this field.
        validator.validationEvent.Add([&verdicts](bool valid) { verdicts.push_back(valid); });
        return validator;
    }
    static UI::InputField& InputOf(InputValidator& validator) { return *validator.GetComponent<UI::InputField>(); }

    Engine engine_{std::make_unique<VirtualClock>()};
};

TEST_F(InputValidatorTest, EachTypeJudgesTheTextOfItsField) {
    // The longest nickname that passes: 31 units are accepted and 32 refused in the cases below.
    const std::string thirtyOne(31, 'n');
    // U+1F600 is two UTF-16 units, U+00E9 one.
    std::string fifteenFaces;
    // Fifteen faces are 30 units but 60 bytes. One more letter gives 31 and passes, two give 32
    // and fail, so a count of bytes would get the first of these wrong.
    for (int i = 0; i < 15; ++i) fifteenFaces += "\xF0\x9F\x98\x80";
    struct Case {
        InputValidatorType type;
        std::string text;
        bool valid;
    };
    // The cases come in pairs around a rule: a domain without a dot, an address that starts with
    // one, a password without digits, a PIN of three characters and a PIN with a hyphen are all
    // refused.
    const std::vector<Case> cases = {
        {InputValidatorType::Email, "viewer@example.com", true},
        {InputValidatorType::Email, "viewer@example", false},
        {InputValidatorType::Email, ".viewer@example.com", false},
        {InputValidatorType::NickName, thirtyOne, true},
        {InputValidatorType::NickName, thirtyOne + "n", false},
        {InputValidatorType::NickName, fifteenFaces + "a", true},
        {InputValidatorType::NickName, fifteenFaces + "ab", false},
        {InputValidatorType::NickName, std::string(31, 'e') + "\xC3\xA9", false},
        {InputValidatorType::Password, "abc123", true},
        {InputValidatorType::Password, "abcdef", false},
        {InputValidatorType::PIN, "AB12", true},
        {InputValidatorType::PIN, "AB1", false},
        {InputValidatorType::PIN, "AB-12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<bool> verdicts;
        InputValidator& validator = Field(c.type, verdicts);
        InputOf(validator).SetText(c.text);
        // Comparing the whole vector also checks the number of events: one text change must raise
        // exactly one verdict.
        EXPECT_EQ(verdicts, std::vector<bool>{c.valid});
    }
}

TEST_F(InputValidatorTest, AnEmptyNicknamePasses) {
    std::vector<bool> verdicts;
    // The handler is called directly, so the check does not depend on the field reporting a change
    // to an empty text.
    Field(InputValidatorType::NickName, verdicts).OnTextChanged("");
    EXPECT_EQ(verdicts, std::vector<bool>{true});
}

TEST_F(InputValidatorTest, TheConfirmationPassesOnlyForTheLastPasswordTyped) {
    std::vector<bool> password, confirmation;
    InputValidator& first = Field(InputValidatorType::Password, password);
    InputValidator& confirm = Field(InputValidatorType::PasswordConfirmation, confirmation);
    InputOf(first).SetText("abc123");
    InputOf(confirm).SetText("abc123");
    // A new password replaces the cached one but raises nothing on the confirmation field. The
    // three verdicts expected below come from that field's own three edits.
    InputOf(first).SetText("abc124");
    // The start of the right password is not enough: "abc12" against the cached "abc124" is
    // refused.
    InputOf(confirm).SetText("abc12");
    InputOf(confirm).SetText("abc124");
    EXPECT_EQ(InputValidator::passwordCache, "abc124");
    EXPECT_EQ(confirmation, (std::vector<bool>{true, false, true}));
}

TEST_F(InputValidatorTest, AnUnknownTypeIsLoggedAndRaisesNothing) {
    Log::LogCapture log;
    std::vector<bool> verdicts;
    // The cast makes a value that no validator type has, and its number must turn up in the logged
    // message.
    Field(static_cast<InputValidatorType>(9), verdicts).OnTextChanged("abc");
    EXPECT_TRUE(verdicts.empty());
    EXPECT_EQ(log.Messages(Log::Level::Error), std::vector<std::string>{"Unsupported validation type: 9"});
}

TEST(Utf16LengthTest, CountsCharactersBeyondTheBasicPlaneTwice) {
    EXPECT_EQ(Utf16Length(""), 0u);
    EXPECT_EQ(Utf16Length("abc"), 3u);
    // Two bytes in UTF-8 but one unit in UTF-16; the face on the next line takes four bytes and a
    // pair of units.
    EXPECT_EQ(Utf16Length("\xC3\xA9"), 1u);
    EXPECT_EQ(Utf16Length("\xF0\x9F\x98\x80"), 2u);
}

class ProviderControllerTest : public ::testing::Test {
protected:
    // Persistent data goes to a temporary directory for the length of each test, and the reset
    // afterwards takes the path back.
    void SetUp() override { IO::Application::SetPersistentDataPath(dir_.Str()); }
    void TearDown() override { IO::Application::Reset(); }

    ProviderController& Controller() {
        SceneObject& object = engine_.CreateObject("Badge");
        // The object stays inactive while it is put together, so OnEnable first runs when a test
        // activates it, with the image and graphics in place.
        object.SetActive(false);
        image_ = &engine_.CreateObject("Logo", &object).AddComponent<UI::Image>();
        auto& controller = object.AddComponent<ProviderController>();
        // The bottom image is left unset, so these tests also show that the controller skips an
        // image it was not given.
        controller.providerConfrimationImage = image_;
        // Two entries, so 0 and 1 are the indexes that have graphics.
        for (int i = 0; i < 2; ++i)
            controller.providerGraphics.push_back({i, UI::Sprite::Create(nullptr, "colored " + std::to_string(i)),
                                                   UI::Sprite::Create(nullptr, "white " + std::to_string(i))});
        return controller;
    }

    Lumo::Testing::TempDir dir_;
    Engine engine_{std::make_unique<VirtualClock>()};
    UI::Image* image_ = nullptr;
};

TEST_F(ProviderControllerTest, ShowsTheChosenProvidersColouredLogo) {
    auto& users = engine_.CreateObject("Users").AddComponent<UserManager>();
    users.providerIndex = 0;
    ProviderController& controller = Controller();
    controller.gameObject().SetActive(true);
    ASSERT_TRUE(image_->sprite);
    EXPECT_EQ(image_->sprite->name, "colored 0");

    // Shown again after another pick, it shows the new one.
    users.providerIndex = 1;
    // Switching the object off and on runs OnEnable again, which is when the controller reads the
    // index; changing the index alone does not redraw the logo.
    controller.gameObject().SetActive(false);
    controller.gameObject().SetActive(true);
    EXPECT_EQ(image_->sprite->name, "colored 1");
}

TEST_F(ProviderControllerTest, WithoutAUserHolderOrGraphicsItChangesNothing) {
    Log::LogCapture log;
    // No user manager has been created yet, so the first activation must stop at the missing
    // instance.
    ProviderController& controller = Controller();
    controller.gameObject().SetActive(true);
    EXPECT_FALSE(image_->sprite);
    EXPECT_EQ(log.Messages(Log::Level::Warning),
              std::vector<std::string>{"UserManager.instance is null, not setting provider graphics"});

    // Emptied so that the second half sees just its own warning. Index 5 lies beyond the two
    // entries, and the image must still have no sprite.
    log.Clear();
    engine_.CreateObject("Users").AddComponent<UserManager>().providerIndex = 5;
    controller.gameObject().SetActive(false);
    controller.gameObject().SetActive(true);
    EXPECT_FALSE(image_->sprite);
    EXPECT_EQ(log.Messages(Log::Level::Warning), std::vector<std::string>{"No provider graphics for provider index 5"});
}

}  // namespace
}  // namespace Lumo::Menus
