/*
 * Drives the demo interests controller against a local peer that can hold, release or refuse
 * posts, with saved preferences and captured log lines as further evidence. Each test builds a
 * player in SetUp and a controller through MakeDemo, chooses what plays with Play, then calls the
 * click handlers or runs frames. Loading a saved record takes a frame, so tests about it call
 * RunFrames first. Whether a post is under way is read from a static flag shared by the whole
 * class, so a test that starts one also sees it end.
 */
#include "accounts/interests/SingleUserInterestsDemoController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "accounts/interests/tests/InterestsTestSupport.h"
#include "platform/ui/Image.h"
#include "player/MultiMediaController.h"

namespace Lumo::Testing {
namespace {

using Interests::SingleUserInterestsDemo;
using Interests::SingleUserInterestsDemoController;
using Log::Level;
using Log::LogCapture;

constexpr const char* kAddress = "kiosk@example.com";
constexpr const char* kSlot = "_singleUserInterestsDemo";

class SingleUserInterestsDemoControllerTest : public InterestsFixture {
protected:
    // The base fixture goes first because the engine it provides is needed to create the player.
    void SetUp() override {
        InterestsFixture::SetUp();
        player_ = &engine_->CreateObject("Player").AddComponent<MultiMediaController>();
    }

    // The object is inactive while the component is added and filled in, so activation comes last,
    // with the address, device, URL and both buttons already set. Fields a test sets on the
    // returned reference arrive after activation but still before the first frame. An empty URL
    // suits tests that send nothing.
    SingleUserInterestsDemoController& MakeDemo(const std::string& url) {
        SceneObject& object = engine_->CreateObject("Demo");
        object.SetActive(false);
        auto& demo = object.AddComponent<SingleUserInterestsDemoController>();
        demo._defaultEmailValue = kAddress;
        demo._defaultDeviceId = 9;
        demo._InterestsSendingApiUrl = url;
        demo.likeButton = &engine_->CreateObject("Like");
        demo.dislikeButton = &engine_->CreateObject("Dislike");
        object.SetActive(true);
        return demo;
    }

    // Changes only what the player reports as current; the controller is not told, so it has to
    // look at the player when a button is clicked.
    void Play(const std::string& name) {
        auto experience = std::make_shared<Experience>();
        experience->name = name;
        player_->currentExperience = experience;
    }

    // Runs the engine until the static flag drops. It is also true at once when no post was
    // started, so a test that needs proof of a post checks the request count, the log or the
    // record as well.
    bool PostEnded() {
        return RunUntil([] { return !SingleUserInterestsDemoController::SendingProcessIsGoing(); });
    }

    // Not owned: it points at a component of the engine's object and is set anew for each test.
    MultiMediaController* player_ = nullptr;
};

// The saved email, device and names all differ from what is expected, so each check shows a
// replaced value; only the interests survive. The device becomes 5, neither the saved 3 nor the
// configured 9.
TEST_F(SingleUserInterestsDemoControllerTest, ASavedRecordComesBackWithDevice5AndTheConfiguredNames) {
    preferences_->SetString(
        kSlot, R"({"Email":"","Interests":["Old Town"],"DeviceId":3,"AppName":"Stale","Location":"Nowhere"})");
    peer_.Hold();  // The post at start stays under way; the record is what the test is about.
    LogCapture log;
    auto& demo = MakeDemo(peer_.Url("/demo"));
    // The names are set after activation and still reach the record, so they must be read no
    // earlier than the first frame.
    demo._defaultAppName = "Harbour Kiosk";
    demo._defaultLocation = "Pier 4";
    engine_->RunFrames(1);
    ASSERT_NE(demo.Record(), nullptr);
    EXPECT_EQ(demo.Record()->Email, kAddress);
    EXPECT_EQ(demo.Record()->Interests, std::vector<std::string>{"Old Town"});
    EXPECT_EQ(demo.Record()->DeviceId, 5);
    EXPECT_EQ(demo.Record()->AppName, "Harbour Kiosk");
    EXPECT_EQ(demo.Record()->Location, "Pier 4");
    EXPECT_TRUE(SingleUserInterestsDemoController::SendingProcessIsGoing());
    // How much is sent, never the body.
    EXPECT_TRUE(log.Contains(Level::Error, "Sending: 1 interests"));
    EXPECT_FALSE(log.Contains("Harbour Kiosk"));
    peer_.Release();
    // The post has to end inside the test, since the flag is static and would still be set when
    // the next test begins.
    ASSERT_TRUE(PostEnded());
}

TEST_F(SingleUserInterestsDemoControllerTest, AnUnreadableRecordIsLoggedAndNothingIsLoadedOrSent) {
    // The JSON stops after the first key, so parsing fails while the slot itself is not empty.
    preferences_->SetString(kSlot, "{\"Email\":");
    LogCapture log;
    auto& demo = MakeDemo(peer_.Url("/demo"));
    engine_->RunFrames(1);
    EXPECT_EQ(demo.Record(), nullptr);
    // Exactly one error: the parse failure. The "Sending" line is also logged as an error, so a
    // send would raise the count.
    EXPECT_EQ(log.Messages(Level::Error).size(), 1u);
    EXPECT_TRUE(log.Contains("no experiences have been liked during session"));
    EXPECT_EQ(peer_.RequestCount(), 0u);
}

TEST_F(SingleUserInterestsDemoControllerTest, LikesAndDislikesTheExperienceThatPlays) {
    LogCapture log;
    auto& demo = MakeDemo(peer_.Url("/demo"));
    // Nothing plays yet, so the click only warns and does not create a record.
    demo.OnClickLike();
    EXPECT_TRUE(log.Contains(Level::Warning, "cannot addInterests for SingleUserInterestsDemo, nullRefferanceDetected"));
    EXPECT_EQ(demo.Record(), nullptr);

    Play("Old Town");
    demo.OnClickLike();
    // The second like of the same name warns and leaves the list at one entry, so names in the
    // record stay unique.
    demo.OnClickLike();
    EXPECT_TRUE(log.Contains(Level::Warning, "can't add experience:Old Town to liked list since it already is liked"));
    ASSERT_NE(demo.Record(), nullptr);
    EXPECT_EQ(demo.Record()->Interests, std::vector<std::string>{"Old Town"});
    EXPECT_EQ(demo.Record()->DeviceId, 9) << "a new record takes the configured device";
    EXPECT_TRUE(demo.dislikeButton->activeSelf());
    EXPECT_FALSE(demo.likeButton->activeSelf());
    // A like is written to the preferences at once, without waiting for a send.
    EXPECT_NE(preferences_->GetString(kSlot).find("Old Town"), std::string::npos);

    // Disliking a name that was never liked only warns; the record changes when the playing name
    // is in the list, as "Old Town" is next.
    Play("Fortress");
    demo.OnClickDislike();
    EXPECT_TRUE(log.Contains(Level::Warning, "can't remove experience named:Fortress since it's not in liked list"));
    Play("Old Town");
    demo.OnClickDislike();
    EXPECT_TRUE(demo.Record()->Interests.empty());
    EXPECT_TRUE(demo.likeButton->activeSelf());
    EXPECT_FALSE(demo.dislikeButton->activeSelf());

    demo.OnNewExperienceLoaded("");
    EXPECT_TRUE(log.Contains(Level::Warning,
                             "SingleUserInterestsDemoController->OnNewExperienceLoaded(string newExperienceName): "
                             "newExperienceName is empty"));
}

TEST_F(SingleUserInterestsDemoControllerTest, ButtonStatusesShowTheirButtons) {
    auto& demo = MakeDemo("");
    struct Case {
        int status;
        bool like;
        bool dislike;
    };
    // Status 4 comes last, so both buttons are showing when the unknown status is tried below and
    // a change to the like button would be noticed.
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, false, false}, Case{4, true, true}}) {
        demo.ToggleLikeStatus(c.status);
        EXPECT_EQ(demo.likeButton->activeSelf(), c.like) << c.status;
        EXPECT_EQ(demo.dislikeButton->activeSelf(), c.dislike) << c.status;
    }
    LogCapture log;
    demo.ToggleLikeStatus(7);
    EXPECT_TRUE(log.Contains("SingleUserInterestsDemoController->toggleLikeStatus - weird param input:7"));
    EXPECT_TRUE(demo.likeButton->activeSelf()) << "a weird status changes nothing";
}

TEST_F(SingleUserInterestsDemoControllerTest, AShownButtonIgnoresPointerHitsForTheDelay) {
    auto& demo = MakeDemo("");
    demo._likeAndDislikeToggleShouldHaveInteractablityDelay = true;
    demo._likeAndDislikeToggleInteractabilityDelay = 0.25f;
    auto& picture = demo.dislikeButton->AddComponent<UI::Image>();
    // Lets the controller's first frame pass, so the frames counted below belong to the delay
    // alone.
    engine_->RunFrames(1);
    const int start = engine_->time().frameCount;
    demo.ToggleLikeStatus(2);
    // The button is shown at once; only its picture stops taking pointer hits until the delay is
    // over.
    EXPECT_FALSE(picture.raycastTarget);
    // 0.25 s at 1/64 s a frame: 16 frames later, not one before.
    engine_->RunFrames(15);
    EXPECT_FALSE(picture.raycastTarget) << engine_->time().frameCount - start;
    engine_->RunFrames(1);
    EXPECT_TRUE(picture.raycastTarget);

    demo._likeAndDislikeToggleInteractabilityDelay = -1;
    demo.ToggleLikeStatus(2);
    EXPECT_TRUE(picture.raycastTarget) << "a negative delay takes nothing away";
    demo._likeAndDislikeToggleInteractabilityDelay = 1;
    demo.ToggleLikeStatus(1);  // The like button has no picture: nothing to hold back.
    EXPECT_TRUE(demo.likeButton->activeSelf());
}

// Covers a like made while a post is under way: clearing the whole list on success would lose it,
// so only the names that were sent may go.
TEST_F(SingleUserInterestsDemoControllerTest, AnAcceptedPostClearsWhatItSentAndKeepsLaterLikes) {
    LogCapture log;
    auto& demo = MakeDemo(peer_.Url("/demo"));
    engine_->RunFrames(1);  // Started: nothing saved, so nothing loaded or sent.
    EXPECT_EQ(peer_.RequestCount(), 0u);
    Play("Café Tour");
    demo.OnClickLike();
    peer_.Hold();
    demo.SaveAndSendInterestsIfNeeded();
    // Waiting until the peer holds the request ensures that "Fortress" is liked after the post has
    // left, not before.
    ASSERT_TRUE(RunUntil([&] { return peer_.HeldCount() == 1; }));
    Play("Fortress");
    demo.OnClickLike();
    peer_.Release();
    ASSERT_TRUE(PostEnded());

    ASSERT_EQ(peer_.RequestCount(), 1u);
    const auto sent = peer_.Requests()[0];
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    EXPECT_EQ(sent.Header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(sent.body, R"({"Email":"kiosk@example.com","Interests":["Caf\u00e9 Tour"],"DeviceId":9,)"
                         R"("AppName":"Lumo Player","Location":"Earth"})");
    // The list was "Café Tour", "Fortress"; taking away the sent "Café Tour" leaves "Fortress", in
    // the record and in the saved copy.
    EXPECT_EQ(demo.Record()->Interests, std::vector<std::string>{"Fortress"});
    EXPECT_NE(preferences_->GetString(kSlot).find("Fortress"), std::string::npos);
    EXPECT_TRUE(log.Contains(Level::Error, "Post Sending"));
    EXPECT_TRUE(log.Contains("SendInterests response code 200"));
    EXPECT_TRUE(log.Contains("SucceededToSendInterests"));
    EXPECT_TRUE(log.Contains(Level::Warning, "response bytes are of zero length"));

    // Everything sent: a fresh record and no saved copy.
    demo.SaveAndSendInterestsIfNeeded();
    // This second post carries "Fortress", the last name left, so afterwards the list is empty and
    // the slot is removed rather than saved empty.
    ASSERT_TRUE(PostEnded());
    EXPECT_TRUE(demo.Record()->Interests.empty());
    EXPECT_FALSE(preferences_->HasKey(kSlot));
    // Checked last so that the capture covers both posts.
    ExpectNoAddressIn(log, kAddress);
}

TEST_F(SingleUserInterestsDemoControllerTest, FailedPostsKeepTheRecordAndANewPostReplacesARunningOne) {
    auto& demo = MakeDemo(peer_.Url("/demo"));
    Play("Old Town");
    demo.OnClickLike();
    // The peer answers, but with an error status: the like must stay for a later try.
    peer_.SetStatus(500);
    LogCapture log;
    demo.SaveAndSendInterestsIfNeeded();
    ASSERT_TRUE(PostEnded());
    EXPECT_TRUE(log.Contains(Level::Warning,
                             "SendInterestsDemo errorDetected request.isHttpError\nresponseCode:500\nerrorMessage:HTTP/1.1 "
                             "500 Internal Server Error"));
    EXPECT_TRUE(log.Contains("FailedToSendInterests"));
    EXPECT_EQ(demo.Record()->Interests, std::vector<std::string>{"Old Town"});

    // A held post is stopped by the next one; the flag follows the one that runs.
    peer_.SetStatus(200);
    peer_.Hold();
    demo.SaveAndSendInterestsIfNeeded();
    ASSERT_TRUE(RunUntil([&] { return peer_.HeldCount() == 1; }));
    demo.SaveAndSendInterestsIfNeeded();
    // Stopping the first post must not drop the flag, because the second one is already running.
    EXPECT_TRUE(SingleUserInterestsDemoController::SendingProcessIsGoing());
    peer_.Release();
    ASSERT_TRUE(PostEnded());
    // The replacing post carried the same like, so its success empties the list.
    EXPECT_TRUE(demo.Record()->Interests.empty());

    // Older lines are dropped, so the warning looked for below can only come from the call with
    // the empty URL.
    log.Clear();
    demo._InterestsSendingApiUrl.clear();
    // "Old Town" still plays and was cleared by the accepted post, so it can be liked again and
    // there is something to send.
    demo.OnClickLike();
    demo.SaveAndSendInterestsIfNeeded();
    EXPECT_TRUE(log.Contains(Level::Warning, "cant send interests(demo) since Url given is empty"));

    // A destroyed controller leaves no post claiming to run.
    demo._InterestsSendingApiUrl = peer_.Url("/demo");
    peer_.Hold();
    demo.SaveAndSendInterestsIfNeeded();
    demo.gameObject().Destroy();
    engine_->RunFrames(1);
    // The peer still holds the request here, so it is the destruction and not an answer that
    // clears the flag.
    EXPECT_FALSE(SingleUserInterestsDemoController::SendingProcessIsGoing());
    peer_.Release();
}

}  // namespace
}  // namespace Lumo::Testing
