/*
 * Exercises the interests controller through the calls a running scene makes: an experience loads,
 * the viewer likes or dislikes it, enters an address, sends, and the session ends. A struct of
 * plain values stands in for the screen and records what the controller last asked of it, while
 * posts go to the recording peer. Results are compared across the record in memory, its saved copy
 * in the preferences, the screen and the received request. Only one controller lives at a time, so
 * tests that need a fresh one replace the whole engine first.
 */
#include "accounts/interests/SingleUserInterestsController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "accounts/interests/tests/InterestsTestSupport.h"
#include "gaze_ui/GazeUIButton.h"
#include "platform/io/Json.h"

namespace Lumo::Testing {
namespace {

using Interests::SingleUserInterests;
using Interests::SingleUserInterestsController;
using Log::Level;
using Log::LogCapture;

constexpr const char* kAddress = "viewer@example.com";

// What the interface was last told; it stands for the home screen's panels and the keyboard.
struct ScreenState {
    bool panel = false;
    bool emailInput = false;
    bool noEmailWindow = false;
    bool badEmailWarning = false;
    bool menus = true;
    // Starts at 0, a value no check expects, so a passing check means that the status was really
    // set. In these tests 1 is ready to send, 2 is a post under way, and 3 means that the list or
    // the address is missing.
    int sendStatus = 0;
    // Stays empty until the panel is first updated, which lets a test tell "shown with an empty
    // record" from "not shown at all".
    std::optional<SingleUserInterests> shownRecord;
    std::string keyboardText;
    bool keyboardInput = true;

    // The callbacks keep this object's address, so it has to stay in place while a controller
    // still calls them.
    Interests::InterestsInterface Interface() {
        Interests::InterestsInterface ui;
        ui.toggleInterestsPanel = [this](bool on) { panel = on; };
        ui.toggleEmailInput = [this](bool on) { emailInput = on; };
        ui.toggleNoEmailWindow = [this](bool on) { noEmailWindow = on; };
        ui.toggleBadlyFormattedEmailWarning = [this](bool on) { badEmailWarning = on; };
        ui.toggleMenusButKeyboard = [this](bool on) { menus = on; };
        // The panel's own rule for its send button, as the interface elements controller has it.
        ui.updatePanel = [this](const SingleUserInterests& record) {
            shownRecord = record;
            sendStatus = record.Interests.empty() || record.Email.empty() ? 3 : 1;
        };
        ui.setSendButtonStatus = [this](int status) { sendStatus = status; };
        // Read at the moment of the call, so a test types by assigning keyboardText before it
        // clicks.
        ui.keyboardText = [this] { return keyboardText; };
        ui.setKeyboardText = [this](const std::string& text) { keyboardText = text; };
        ui.setKeyboardInputEnabled = [this](bool on) { keyboardInput = on; };
        return ui;
    }
};

class SingleUserInterestsControllerTest : public InterestsFixture {
protected:
    // Every call makes its own pair of buttons, which lets the reload test tell the new scene's
    // buttons from the old ones. It returns a plain pointer that dangles once the controller is
    // destroyed; tests that outlive it hold a Ref.
    SingleUserInterestsController* MakeController(ScreenState& screen, bool deleteOnGood = true) {
        SceneObject& object = engine_->CreateObject("Interests");
        // Kept inactive until the url, buttons and interface are set, so that the controller does
        // not start without them.
        object.SetActive(false);
        auto& controller = object.AddComponent<SingleUserInterestsController>();
        controller.InterestsSubmittionApiUrl = peer_.Url("/interests");
        // Success means exactly this code; another 2xx answer counts as a failure, as the 202 case
        // further down shows.
        controller.InterestsSubmittionGoodResponseCode = 200;
        controller.InterestsSubmittion_shouldDeleteInterestsOnGoodResponse = deleteOnGood;
        controller.LikeBtn = &engine_->CreateObject("Like");
        controller.DislikeBtn = &engine_->CreateObject("Dislike");
        controller.ui = screen.Interface();
        object.SetActive(true);
        return &controller;
    }

    // Likes the experiences one after another, as the viewer would while they play.
    static void Like(SingleUserInterestsController& controller, const std::vector<std::string>& names) {
        for (const auto& name : names) {
            // Liking applies to the experience loaded last, so each name has to be loaded first.
            // The last name in the list stays current afterwards.
            controller.OnNewExperienceLoaded(name);
            controller.OnClickLiked();
        }
    }

    static std::vector<std::string> Names(const SingleUserInterestsController& controller) {
        return controller.UserInterests()->Interests;
    }

    // Reads from the fixture's own preferences object, not from whichever one is current. After
    // ReopenPreferences the two differ until the reopened one is moved into the fixture.
    SingleUserInterests Stored() const {
        return IO::Json::Parse<SingleUserInterests>(
            preferences_->GetString(SingleUserInterestsController::kUserInterestsPref));
    }

    // Also true at once when no post was started, so callers need separate proof that one was,
    // such as the peer's request count.
    bool PostEnded(const SingleUserInterestsController& controller) {
        return RunUntil([&] { return !controller.PostRunning(); });
    }

    ScreenState screen_;
};

TEST_F(SingleUserInterestsControllerTest, LikingListsOnceSavesAndSwapsTheButtons) {
    auto* controller = MakeController(screen_);
    EXPECT_TRUE(screen_.panel);
    EXPECT_FALSE(screen_.emailInput);
    // The second "Old Town" is a repeat and adds nothing, so two names are expected from three
    // likes.
    Like(*controller, {"Old Town", "Old Town", "Fortress"});
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"Old Town", "Fortress"}));
    EXPECT_EQ(Stored().Interests, Names(*controller));
    EXPECT_FALSE(controller->LikeBtn->activeSelf());
    EXPECT_TRUE(controller->DislikeBtn->activeSelf());

    // Loaded again because a dislike, too, acts on the current experience, which was "Fortress"
    // until now.
    controller->OnNewExperienceLoaded("Old Town");
    controller->OnClickDisliked();
    EXPECT_EQ(Stored().Interests, std::vector<std::string>{"Fortress"});
    EXPECT_TRUE(controller->LikeBtn->activeSelf());
    EXPECT_FALSE(controller->DislikeBtn->activeSelf());

    // A loaded experience shows the button that fits it.
    controller->OnNewExperienceLoaded("Fortress");
    EXPECT_TRUE(controller->DislikeBtn->activeSelf());
    controller->OnNewExperienceLoaded("Harbour");
    EXPECT_TRUE(controller->LikeBtn->activeSelf());

    LogCapture log;
    controller->OnNewExperienceLoaded("");
    EXPECT_TRUE(log.Contains(Level::Error,
                             "SingleUserInterestsController->OnNewExperienceLoaded(string newExperienceName) - "
                             "parameter is nullOrEmpty"));
    // The empty name was refused, so the experience loaded before it is still the current one.
    EXPECT_EQ(controller->CurrentExperienceName(), "Harbour");
}

// Sets no interface callbacks at all; what is tested is that the flag alone connects the gaze
// triggers of the two buttons to liking and disliking.
TEST_F(SingleUserInterestsControllerTest, GazeTriggersOfTheButtonsLikeAndDislikeWhenConnectedInCode) {
    SceneObject& object = engine_->CreateObject("Interests");
    object.SetActive(false);
    auto& controller = object.AddComponent<SingleUserInterestsController>();
    SceneObject& like = engine_->CreateObject("Like");
    SceneObject& dislike = engine_->CreateObject("Dislike");
    auto& likeButton = like.AddComponent<GazeUIButton>();
    auto& dislikeButton = dislike.AddComponent<GazeUIButton>();
    controller.LikeBtn = &like;
    controller.DislikeBtn = &dislike;
    // Has to be set before the object is activated, like the two buttons it refers to.
    controller.autoAssigneOnClicksToLnDButtons = true;
    object.SetActive(true);

    controller.OnNewExperienceLoaded("Old Town");
    likeButton.TriggerGaze();
    EXPECT_EQ(controller.UserInterests()->Interests, std::vector<std::string>{"Old Town"});
    dislikeButton.TriggerGaze();
    EXPECT_TRUE(controller.UserInterests()->Interests.empty());

    // Disabled, the controller no longer listens.
    controller.SetEnabled(false);
    // Makes sure that the button itself is active, so the missing reaction below can only come
    // from the disabled controller.
    like.SetActive(true);
    likeButton.TriggerGaze();
    EXPECT_TRUE(controller.UserInterests()->Interests.empty());
}

TEST_F(SingleUserInterestsControllerTest, TheNoEmailReminderShowsUntilSwitchedOffAndStaysOffAcrossRuns) {
    auto* controller = MakeController(screen_);
    // With this off, the choice not to be reminded is written to the preferences and so outlasts
    // the run.
    controller->settingsAreSessionBased = false;
    // No address is set yet, which is what makes a like bring up the reminder and hide the menus.
    Like(*controller, {"Old Town"});
    EXPECT_TRUE(screen_.noEmailWindow);
    EXPECT_FALSE(screen_.menus);

    controller->OnClickNoEmailDontShowAgain(true);
    controller->OnClickNoEmailClosePanel();
    EXPECT_FALSE(screen_.noEmailWindow);
    EXPECT_TRUE(screen_.menus);
    EXPECT_EQ(preferences_->GetInt(SingleUserInterestsController::kDontShowNoEmailPanelPref), 1);

    // The next run, on the same preferences file.
    engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
    // Loads from the file, so what the next controller finds there had really been written to
    // disk. It must come before MakeController, as the new controller takes its saved record from
    // the current preferences.
    auto reopened = ReopenPreferences();
    ScreenState screen;
    auto* next = MakeController(screen);
    next->settingsAreSessionBased = false;
    EXPECT_EQ(next->UserInterests()->Interests, std::vector<std::string>{"Old Town"});
    Like(*next, {"Fortress"});
    // The address is still missing, so only the stored choice keeps the window away.
    EXPECT_FALSE(screen.noEmailWindow);

    next->OnClickNoEmailDontShowAgain(false);
    // Switching the reminder back on removes the key and does not store a 0.
    EXPECT_FALSE(reopened->HasKey(SingleUserInterestsController::kDontShowNoEmailPanelPref));
    // The reopened preferences are the current ones, and the local owner ends with this test.
    // Moving it into the fixture keeps the object alive until TearDown has dropped the engine and
    // unset the pointer.
    preferences_ = std::move(reopened);
}

TEST_F(SingleUserInterestsControllerTest, EmailEntryTrimsEnterValidatesAndCanKeepABadAddress) {
    auto* controller = MakeController(screen_);
    controller->OnClickUnsentScreenEnterEmail();
    EXPECT_TRUE(screen_.emailInput);
    EXPECT_FALSE(screen_.panel);
    EXPECT_FALSE(screen_.menus);

    // Enter on the keyboard ends the text with a line break.
    screen_.keyboardText = std::string(kAddress) + "\n";
    controller->OnClickValidateEmail();
    EXPECT_EQ(controller->UserInterests()->Email, kAddress);
    EXPECT_EQ(Stored().Email, kAddress);
    // The trimmed text is also written back to the keyboard, so the viewer sees what was stored.
    EXPECT_EQ(screen_.keyboardText, kAddress);
    EXPECT_FALSE(screen_.emailInput);
    EXPECT_TRUE(screen_.menus);
    EXPECT_TRUE(screen_.panel) << "the home view before the start shows the panel";
    ASSERT_TRUE(screen_.shownRecord);
    EXPECT_EQ(screen_.shownRecord->Email, kAddress);

    controller->OnClickNoEmailEnterEmail();
    // Both characters of this line ending are trimmed, as the address kept at the end of the test
    // shows.
    screen_.keyboardText = "not an address\r\n";
    controller->OnClickValidateEmail();
    EXPECT_TRUE(screen_.badEmailWarning);
    EXPECT_FALSE(screen_.keyboardInput);
    EXPECT_EQ(controller->UserInterests()->Email, kAddress) << "a refused address changes nothing";

    controller->OnClickEnterEmailTryAgain();
    EXPECT_FALSE(screen_.badEmailWarning);
    EXPECT_TRUE(screen_.keyboardInput);

    // The text is still the refused one, so this brings the warning back and the other way out of
    // it can be tried.
    controller->OnClickValidateEmail();
    controller->OnClickEnterEmailKeepAnyway();
    EXPECT_EQ(controller->UserInterests()->Email, "not an address");
    EXPECT_FALSE(screen_.badEmailWarning);
    EXPECT_FALSE(screen_.emailInput);
    EXPECT_TRUE(screen_.keyboardInput);
}

TEST_F(SingleUserInterestsControllerTest, AnAcceptedPostSendsTheRecordAndClearsWhatItSent) {
    LogCapture log;
    auto* controller = MakeController(screen_);
    Like(*controller, {"Café Tour", "Old Town"});
    controller->AcceptNewEmail(kAddress);
    // The address arrived after the likes, and only with both present does the panel's rule give
    // 1.
    EXPECT_EQ(screen_.sendStatus, 1);

    controller->OnClickSendInterests();
    // Read before any frame runs: the button shows the running post at once, which leaves no gap
    // for a second click.
    EXPECT_EQ(screen_.sendStatus, 2);
    ASSERT_TRUE(PostEnded(*controller));

    ASSERT_EQ(peer_.RequestCount(), 1u);
    const auto sent = peer_.Requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/interests");
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    // A header that was not sent reads as an empty string, so this means the body did not go out
    // in chunks.
    EXPECT_EQ(sent.Header("Transfer-Encoding"), "");
    EXPECT_EQ(sent.body, R"({"Email":"viewer@example.com","Interests":["Caf\u00e9 Tour","Old Town"]})");

    EXPECT_TRUE(controller->UserInterests()->Interests.empty());
    EXPECT_EQ(controller->UserInterests()->Email, "") << "the address goes with the list";
    // The saved copy is cleared along with the one in memory; otherwise the next run would load
    // and send the same list again.
    EXPECT_TRUE(Stored().Interests.empty());
    EXPECT_EQ(screen_.sendStatus, 3);
    EXPECT_TRUE(log.Contains("Sending interestsData to url:" + peer_.Url("/interests") + " (2 interests)"));
    EXPECT_FALSE(log.Contains("Caf\\u00e9 Tour")) << "the body stays out of the log";
    // Logged next to the success message below: an answer without a body gets a warning, but the
    // response code alone decides that the post was accepted.
    EXPECT_TRUE(log.Contains(Level::Warning, "result bytes are null or empty"));
    EXPECT_TRUE(log.Contains("SingleUserInterests, sending interests succedded"));
    ExpectNoAddressIn(log, kAddress);
}

TEST_F(SingleUserInterestsControllerTest, LikesDuringThePostStayForTheNextOne) {
    auto* controller = MakeController(screen_);
    controller->AcceptNewEmail(kAddress);
    Like(*controller, {"Old Town"});
    peer_.Hold();
    // The result tells whether a post was started, which is why the second call further down can
    // return false without anything being sent.
    ASSERT_TRUE(controller->SendInterestsToAPI());
    ASSERT_TRUE(RunUntil([&] { return peer_.HeldCount() == 1; }));

    // Liked while the request with "Old Town" is held at the peer. The answer may therefore remove
    // only the names that were sent, not empty the list.
    Like(*controller, {"Fortress"});
    EXPECT_FALSE(controller->SendInterestsToAPI()) << "one post at a time";
    peer_.Release();
    ASSERT_TRUE(PostEnded(*controller));

    EXPECT_EQ(Names(*controller), std::vector<std::string>{"Fortress"});
    EXPECT_EQ(Stored().Interests, std::vector<std::string>{"Fortress"});
    EXPECT_EQ(controller->UserInterests()->Email, kAddress) << "still needed for what is left";
    // A list and an address remain, so the button goes back to ready and not to 3.
    EXPECT_EQ(screen_.sendStatus, 1);

    ASSERT_TRUE(controller->SendInterestsToAPI());
    ASSERT_TRUE(PostEnded(*controller));
    ASSERT_EQ(peer_.RequestCount(), 2u);
    EXPECT_EQ(peer_.Requests()[1].body, R"({"Email":"viewer@example.com","Interests":["Fortress"]})");
    EXPECT_TRUE(controller->UserInterests()->Interests.empty());
}

TEST_F(SingleUserInterestsControllerTest, RefusedAndFailedPostsKeepTheList) {
    struct Case {
        const char* what;
        int status;
        bool serverUp;
        const char* expected;
    };
    // Each text is searched for as part of a log line. The last row gives only the tail, leaving
    // the wording of the network error open, and tells the two kinds of failure apart by the
    // flags: an answer with 500 is an HTTP error, no answer is a network error.
    const Case cases[] = {
        {"server error", 500, true,
         "Error detected while tring to send SingleUserInterests.\nresponseCode:500\nerrorMessage:HTTP/1.1 500 "
         "Internal Server Error\nisNetworkError:False\nisHttpError:True"},
        {"another 2xx than the good one", 202, true, "SingleUserInterests, sending interests failed, bad response code received"},
        {"no server", 200, false, "\nisNetworkError:True\nisHttpError:False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A controller from the case before would still be the single instance. It goes before the
        // preferences are cleared, so nothing it saves on the way out reaches the next case.
        engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
        preferences_->DeleteAll();
        peer_.SetStatus(c.status);
        // With the peer stopped the connection itself fails, so the 200 in that row is not sent.
        if (!c.serverUp)
            peer_.Stop();
        LogCapture log;
        ScreenState screen;
        auto* controller = MakeController(screen);
        controller->AcceptNewEmail(kAddress);
        Like(*controller, {"Old Town"});
        controller->OnClickSendInterests();
        ASSERT_TRUE(PostEnded(*controller));
        bool found = false;
        for (const auto& message : log.Messages())
            found = found || message.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.expected;
        EXPECT_EQ(Names(*controller), std::vector<std::string>{"Old Town"});
        EXPECT_EQ(controller->UserInterests()->Email, kAddress);
        EXPECT_EQ(screen.sendStatus, 1) << "ready to try again";
        ExpectNoAddressIn(log, kAddress);
        // Brings the peer back, so that a row added after this one finds it listening.
        if (!c.serverUp)
            peer_.Restart();
    }
}

TEST_F(SingleUserInterestsControllerTest, SessionEndPostsOnlyAfterChangesAndThenTheControllerGoes) {
    auto* controller = MakeController(screen_);
    LogCapture log;
    // The record has not changed since the start, so ending the session neither posts nor marks
    // the controller to go.
    controller->OnSessionEnd();
    engine_->RunFrames(3);
    EXPECT_EQ(peer_.RequestCount(), 0u);
    EXPECT_EQ(SingleUserInterestsController::instance(), controller) << "nothing changed: it lives on";

    controller->AcceptNewEmail(kAddress);
    Like(*controller, {"Old Town"});
    controller->OnSessionEnd();
    EXPECT_TRUE(controller->PleaseKillMe());
    // The controller leaves only after its post has ended, some frames from now. The Ref then
    // turns false, while the plain pointer must not be used any more.
    Ref<SingleUserInterestsController> handle(controller);
    ASSERT_TRUE(RunUntil([&] { return !handle; }));
    EXPECT_EQ(peer_.RequestCount(), 1u);
    EXPECT_EQ(SingleUserInterestsController::instance(), nullptr);
    // Sent and accepted, so the saved record is empty; the next scene starts from it.
    EXPECT_TRUE(Stored().Interests.empty());
}

TEST_F(SingleUserInterestsControllerTest, OneControllerSurvivesASceneReloadWithTheNewSceneBindings) {
    auto* first = MakeController(screen_);
    first->AcceptNewEmail(kAddress);
    Like(*first, {"Old Town"});

    ScreenState newScreen;
    // Starts while the first controller is still the instance, as when a scene is loaded again. It
    // comes with its own screen and buttons.
    auto* second = MakeController(newScreen);
    Ref<SingleUserInterestsController> secondHandle(second);
    // Taken now because the second controller is about to be destroyed, and its fields could not
    // be read after the frames below.
    const Ref<SceneObject> newLike = second->LikeBtn;
    const Ref<SceneObject> newDislike = second->DislikeBtn;
    engine_->RunFrames(2);
    EXPECT_EQ(SingleUserInterestsController::instance(), first);
    EXPECT_FALSE(secondHandle) << "the newcomer went";
    // The survivor now speaks to the scene on show.
    EXPECT_EQ(first->LikeBtn, newLike);
    EXPECT_EQ(first->DislikeBtn, newDislike);
    // Taking over the new bindings includes showing the record on them, so the new screen has the
    // earlier like without a further click.
    ASSERT_TRUE(newScreen.shownRecord);
    EXPECT_EQ(newScreen.shownRecord->Interests, std::vector<std::string>{"Old Town"});
    EXPECT_TRUE(newScreen.panel);
    Like(*first, {"Fortress"});
    // The new scene's buttons swap although the like went to the first controller, which proves
    // that the handed-over bindings are in use.
    EXPECT_TRUE(newDislike->activeSelf());
    EXPECT_FALSE(newLike->activeSelf());

    first->OnSessionEnd();
    Ref<SingleUserInterestsController> handle(first);
    ASSERT_TRUE(RunUntil([&] { return !handle; }));
    EXPECT_EQ(peer_.RequestCount(), 1u) << "one post, not one per scene";
    // The single post carries the likes from before and after the reload, under the address
    // entered before it.
    EXPECT_EQ(peer_.Requests()[0].body, R"({"Email":"viewer@example.com","Interests":["Old Town","Fortress"]})");
}

}  // namespace
}  // namespace Lumo::Testing
