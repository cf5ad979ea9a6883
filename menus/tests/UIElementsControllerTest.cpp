// The interface switches: pre-start elements hidden and given back as they were, post-start
// elements, the e-mail entry, the send button's states and the interests panel texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menus/UIElementsController.h"
#include "platform/core/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace Lumo::Testing {
namespace {

using Player::UIElementsController;

// What the interests feature hands the panel: an e-mail and the liked experiences.
struct Interests {
    std::string Email;
    // A member may share the name of its struct only as long as the struct declares no
    // constructor, so this must stay a plain aggregate. The controller accepts this test's own
    // type and so depends on the names of both fields.
    std::vector<std::string> Interests;
};

// Sets up one shown and one hidden pre-start object and a group with unusual values, so that
// giving a state back can be told apart from simply showing everything.
class UIElementsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 64));
        SceneObject& object = engine->CreateObject("UI");
        // Inactive until its lists and buttons are filled, so the controller wakes with its fields
        // in place.
        object.SetActive(false);
        ui = &object.AddComponent<UIElementsController>();
        for (const char* name : {"Shown", "Hidden"}) {
            SceneObject& o = engine->CreateObject(name);
            ui->preStartObjects.push_back(&o);
        }
        ui->preStartObjects[1]->SetActive(false);
        SceneObject& groupObject = engine->CreateObject("PreGroup");
        group = &groupObject.AddComponent<UI::CanvasGroup>();
        // An alpha of 0.7 is neither the 0 of a hidden group nor the 1 of a plainly shown one;
        // only a remembered value can bring it back.
        group->alpha = 0.7f;
        group->interactable = false;
        ui->preStartCanvasGroups = {group};
        SceneObject& postObject = engine->CreateObject("PostGroup");
        post = &postObject.AddComponent<UI::CanvasGroup>();
        ui->postStartCanvasGroups = {post};
        // The order matters: Buttons() reports the states as send, sending, inactive, and the
        // expected lists below rely on it.
        for (const char* name : {"Send", "Sending", "Inactive"}) buttons.push_back(&engine->CreateObject(name));
        ui->sendButtonSend = buttons[0];
        ui->sendButtonSending = buttons[1];
        ui->sendButtonInactive = buttons[2];
        object.SetActive(true);
    }
    void TearDown() override { engine.reset(); }

    bool Active(size_t i) const { return ui->preStartObjects[i]->activeSelf(); }
    std::vector<bool> Buttons() const {
        return {buttons[0]->activeSelf(), buttons[1]->activeSelf(), buttons[2]->activeSelf()};
    }

    Log::LogCapture log;
    std::unique_ptr<Engine> engine;
    UIElementsController* ui = nullptr;
    UI::CanvasGroup* group = nullptr;
    UI::CanvasGroup* post = nullptr;
    std::vector<SceneObject*> buttons;
};

TEST_F(UIElementsControllerTest, AHideRemembersAndTheNextShowGivesEachElementBack) {
    ui->ToggleAllTheMenusButKeyboardRelatedPreStartApp(false);
    EXPECT_FALSE(Active(0));
    EXPECT_FALSE(Active(1));
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);

    // Hidden twice: the second changes nothing, and what the first remembered stays.
    ui->preStartObjects[0]->SetActive(true);
    // Object 0 was switched on by hand just before. If this second hide acted, the object would go
    // off again, and if it remembered anew, the hand-made state would replace the first one.
    ui->ToggleAllTheMenusButKeyboardRelatedPreStartApp(false);
    EXPECT_TRUE(Active(0));
    // Off again, so that the show below has to switch it on from what the first hide remembered.
    ui->preStartObjects[0]->SetActive(false);

    ui->ToggleAllTheMenusButKeyboardRelatedPreStartApp(true);
    EXPECT_TRUE(Active(0));
    EXPECT_FALSE(Active(1)) << "hidden before the hide, hidden after the show";
    EXPECT_FLOAT_EQ(group->alpha, 0.7f);
    EXPECT_FALSE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_FALSE(ui->PreStartElementsToggled());
}

// With nothing remembered, a show turns on everything, even the object that began hidden, and sets
// the alpha to 1. The later hide then remembers both objects as shown, which is why the last show
// returns both.
TEST_F(UIElementsControllerTest, AShowWithoutAHideShowsAllAndALaterHideStillHides) {
    ui->ToggleAllTheMenusButKeyboardRelatedPreStartApp(true);
    EXPECT_TRUE(Active(0));
    EXPECT_TRUE(Active(1));
    EXPECT_EQ(group->alpha, 1.0f);
    ui->ToggleAllTheMenusButKeyboardRelatedPreStartApp(false);
    EXPECT_FALSE(Active(0)) << "a hide after a show hides";
    EXPECT_FALSE(Active(1));
    ui->ToggleAllTheMenusButKeyboardRelatedPreStartApp(true);
    EXPECT_TRUE(Active(0));
    EXPECT_TRUE(Active(1));
}

// Two states were remembered but three objects are there at the show. The remembered states are
// then dropped as a whole, so object 1 is shown although it was hidden before the hide.
TEST_F(UIElementsControllerTest, ElementsAddedAfterTheHideAreShownAsAsked) {
    ui->ToggleAllTheMenusButKeyboardRelatedPreStartApp(false);
    SceneObject& late = engine->CreateObject("Late");
    late.SetActive(false);
    ui->preStartObjects.push_back(&late);
    ui->ToggleAllTheMenusButKeyboardRelatedPreStartApp(true);
    EXPECT_TRUE(Active(0));
    EXPECT_TRUE(Active(1)) << "the remembered states no longer match the elements";
    EXPECT_TRUE(late.activeSelf());
}

// Starting hides the pre-start elements and shows the post-start group; going back returns the
// former as remembered, with object 1 still hidden. In between, the toggle that depends on the app
// state acts on the post-start group.
TEST_F(UIElementsControllerTest, TheStartOfTheContentSwapsTheGroups) {
    ui->ToggleAppStartState(true);
    EXPECT_FALSE(Active(0));
    EXPECT_EQ(post->alpha, 1.0f);
    EXPECT_TRUE(post->interactable);
    ui->ToggleAllTheMenusButKeyboardRelatedAppStateToggled(false);
    EXPECT_EQ(post->alpha, 0.0f) << "started: the post-start elements are the ones toggled";
    EXPECT_FALSE(post->blocksRaycasts);
    ui->ToggleAppStartState(false);
    EXPECT_TRUE(Active(0));
    EXPECT_FALSE(Active(1));
    EXPECT_TRUE(log.Messages(Log::Level::Warning).empty()) << "no interests panel in this scene is no fault";
}

// Status 1 is send, 2 sending and 3 inactive. Of the others, 0 and 5 fall back to the inactive
// button, while 4 hides all three. One controller goes through all rows, so each also checks that
// the button of the row before is switched off.
TEST_F(UIElementsControllerTest, TheSendButtonShowsOneStateOrNone) {
    const struct {
        int status;
        std::vector<bool> shown;
    } cases[] = {{1, {true, false, false}}, {2, {false, true, false}}, {3, {false, false, true}},
                 {0, {false, false, true}}, {5, {false, false, true}}, {4, {false, false, false}}};
    for (const auto& c : cases) {
        ui->ToggleInterestsPanelSendButtonStatus(c.status);
        EXPECT_EQ(Buttons(), c.shown) << c.status;
    }
}

TEST_F(UIElementsControllerTest, ThePanelShowsTheInterestsAndTheEmail) {
    SceneObject& likes = engine->CreateObject("Likes");
    ui->unsentLikesText = &likes.AddComponent<UI::Text>();
    SceneObject& preview = engine->CreateObject("Preview");
    ui->emailPreviewText = &preview.AddComponent<UI::Text>();
    SceneObject& placeholder = engine->CreateObject("Placeholder");
    ui->emailPreviewPlaceholder = &placeholder;

    const Interests some{"viewer@example.org", {"Harbour", "Forest"}};
    // The text is the number of interests, here 2, not their names. An e-mail address enables
    // sending and replaces the placeholder.
    ui->UpdateInterestsPanelItems(&some);
    EXPECT_EQ(ui->unsentLikesText->text, "2");
    EXPECT_EQ(ui->emailPreviewText->text, "viewer@example.org");
    EXPECT_FALSE(placeholder.activeSelf());
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false}));

    const Interests noEmail{"", {"Harbour"}};
    // One interest but no address: the preview gives way to the placeholder and the send button
    // turns inactive.
    ui->UpdateInterestsPanelItems(&noEmail);
    EXPECT_TRUE(placeholder.activeSelf());
    EXPECT_FALSE(preview.activeSelf());
    EXPECT_EQ(ui->emailPreviewText->text, "");
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true}));

    // Null and empty input is reported and otherwise ignored. No keyboard callback is set yet, so
    // these calls must also manage without one.
    ui->UpdateInterestsPanelItems(static_cast<const Interests*>(nullptr));
    ui->UpdateEmailInputTarget(static_cast<const Interests*>(nullptr));
    ui->UpdateEmailInputTarget(&noEmail);
    std::string typed;
    ui->setKeyboardInputText = [&](const std::string& text) { typed = text; };
    ui->UpdateEmailInputTarget(&some);
    EXPECT_EQ(typed, "viewer@example.org");
    ui->ToggleInterestsPanelItems(true);
    // Compares the whole list in order, which also proves that the valid calls above gave no
    // warning.
    EXPECT_EQ(log.Messages(Log::Level::Warning),
              (std::vector<std::string>{"UpdateInterestsPanelItems has been called with a interests value of null",
                                        "UpdateEmailInputTarget failed interests object is null",
                                        "UpdateEmailInputTarget failed interests email field is empty",
                                        "ToggleInterestsPanelItems failed, _interestsPanel_parent is null"}));
}

TEST_F(UIElementsControllerTest, TheEmailEntryTogglesItsElementsAndTheKeyboard) {
    SceneObject& entry = engine->CreateObject("Entry");
    auto& entryGroup = entry.AddComponent<UI::CanvasGroup>();
    ui->emailInputCanvasGroup = &entryGroup;
    ui->emailInputObjects = {&entry};
    SceneObject& warning = engine->CreateObject("Warning");
    ui->badlyFormattedEmailWarningWindow = &warning;
    std::vector<bool> keyboard;
    ui->showKeyboard = [&](bool shown) { keyboard.push_back(shown); };
    ui->ToggleEmailInputElements(false);
    EXPECT_FALSE(entry.activeSelf());
    EXPECT_EQ(entryGroup.alpha, 0.0f);
    EXPECT_FALSE(warning.activeSelf());
    // Raised on purpose, so that the next opening of the entry has a warning to clear.
    ui->ToggleBadlyFormattedEmailWarningWindow(true);
    ui->ToggleEmailInputElements(true);
    EXPECT_TRUE(entry.activeSelf());
    EXPECT_FALSE(warning.activeSelf()) << "a fresh entry has no warning";
    // One call for each toggle of the entry, with the same value as the toggle.
    EXPECT_EQ(keyboard, (std::vector<bool>{false, true}));
}

TEST_F(UIElementsControllerTest, ASecondControllerGivesWay) {
    SceneObject& second = engine->CreateObject("Second");
    second.AddComponent<UIElementsController>();
    // The second controller's object is looked for only after a frame has run, which gives its
    // removal time to take effect.
    engine->Frame();
    EXPECT_EQ(UIElementsController::instance(), ui);
    EXPECT_EQ(engine->Find("Second"), nullptr);
    // Destroying the scene must also clear the shared instance, or the next test would find a
    // pointer to a dead controller.
    engine.reset();
    EXPECT_EQ(UIElementsController::instance(), nullptr);
}

}  // namespace
}  // namespace Lumo::Testing
