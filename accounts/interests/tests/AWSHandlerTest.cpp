/*
 * Checks the interests handler from outside, by what its callback, its state event, the stored
 * cache and the receiving peer see. A test makes a handler pointed at the peer, submits or
 * resubmits interests, runs frames on the virtual clock until a condition holds, and then compares
 * those views. The rule behind the cases is that interests which could not be delivered wait in
 * the preferences, and leave them only once a post carrying them is accepted. The offline tests
 * add a watcher probing a content store, so connectivity is switched by a fault on that store
 * while the peer stays reachable throughout.
 */
#include "accounts/interests/AWSHandler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "accounts/UserManager.h"
#include "accounts/interests/tests/InterestsTestSupport.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/FileDownloadSync.h"
#include "delivery/NetworkWatcher.h"
#include "platform/io/CredentialStore.h"
#include "platform/io/Json.h"
#include "platform/testing/ContentStore.h"

namespace Lumo::Testing {
namespace {

using Log::LogCapture;
using Player::Obsole::AWSHandlerCallbackCode;
using Player::Obsole::AWSHandlerState;
using Player::Obsole::UserInterest;

constexpr const char* kAddress = "viewer@example.com";
constexpr const char* kProbe = "/status/ping.txt";

// What one submission's callback heard.
struct Heard {
    // A count and not a flag, so that a second answer to the same submission can be told from the
    // first.
    int calls = 0;
    // Starts as an error so that a callback that did not run cannot pass for a success. Tests that
    // expect ErrorOther check the count as well.
    AWSHandlerCallbackCode code = AWSHandlerCallbackCode::ErrorOther;
    std::string message;

    // The callback keeps this object's address, so the object has to stay in place until the
    // submission has answered.
    Player::Obsole::AWSHandlerCallback Listener() {
        return [this](AWSHandlerCallbackCode c, const std::string& m) {
            ++calls;
            code = c;
            message = m;
        };
    }
};

class AWSHandlerTest : public InterestsFixture {
protected:
    // The base goes first because it sets the data path and the current preferences. The user file
    // must be on disk before Init runs, as the posts take the viewer's address and provider 1 from
    // that user.
    void SetUp() override {
        InterestsFixture::SetUp();
        IO::CredentialStore::SetCurrent(&credentials_);
        // A signed-in viewer, as the user cache of an earlier run left it.
        dir_.Write("data/users/user.json", std::string(R"({"_id":4,"verified":true,"email":")") + kAddress +
                                               R"(","name":"Vera","providerId":1,"role":"user"})");
        users_ = &engine_->CreateObject("Users").AddComponent<UserManager>();
        users_->Init();
    }
    // The engine goes first, while the credential store, preferences and data path its components
    // use are still set. Pending file syncs are then waited for before the base resets the data
    // path. The base resets the engine again, which does nothing by then.
    void TearDown() override {
        engine_.reset();
        Cache::FileDownloadSync::Instance().WaitForPendingSyncs();
        IO::CredentialStore::SetCurrent(nullptr);
        InterestsFixture::TearDown();
    }

    AWSHandler& MakeHandler(float timeout = 5) {
        SceneObject& object = engine_->CreateObject("AWS");
        // The object is switched on only after the url, time-out and listener are set, so nothing
        // the handler does on activation runs with defaults, and the listener hears the first
        // state change.
        object.SetActive(false);
        auto& handler = object.AddComponent<AWSHandler>();
        handler.serverUrl = peer_.Url("/interests");
        handler.submissionTimeout = timeout;
        handler.submitPendingInterestsEvent.Add([this](AWSHandlerState state) { states_.push_back(state); });
        object.SetActive(true);
        return handler;
    }

    // The internet watcher probing a content store of its own.
    void StartWatcher() {
        engine_->CreateObject("Downloads").AddComponent<Cache::FileDownloadManager>();
        // The file is put in the store even for tests that begin offline. They set the NotFound
        // fault beforehand, and lifting that fault is then enough to come online.
        store_.Put(kProbe, "up");
        auto& watcher = engine_->CreateObject("Watcher").AddComponent<NetworkWatcher>();
        watcher.networkWatcherFileUrl = store_.Url(kProbe);
    }

    // Reads the cache afresh at each call and keeps order and duplicates, so comparing with one
    // name also proves that it is stored exactly once.
    static std::vector<std::string> CachedNames() {
        std::vector<std::string> names;
        for (const auto& interest : AWSUserInterestsPostData::GetCachedInterests().interests)
            names.push_back(interest.experienceName);
        return names;
    }

    bool RunUntilHeard(const Heard& heard) {
        return RunUntil([&] { return heard.calls > 0; });
    }

    // The memory backend keeps the tests away from the system's credential store. TearDown unsets
    // the current pointer before this member is destroyed.
    IO::CredentialStore credentials_{IO::CredentialStore::Backend::Memory};
    UserManager* users_ = nullptr;
    std::vector<AWSHandlerState> states_;
    // Uses the temporary folder of the base class, whose members are built before this one.
    ContentStore store_{dir_.Path() / "store"};
};

TEST_F(AWSHandlerTest, AnAcceptedPostAnswersSuccessAndCachesNothing) {
    LogCapture log;
    auto& handler = MakeHandler();
    Heard heard;
    const UserInterest interest("Café Tour", "Pier");
    handler.SubmitInterest(interest, heard.Listener());
    // Read before any frame has run: the state changes inside SubmitInterest itself.
    EXPECT_EQ(handler.State(), AWSHandlerState::SubmittingNewInterests);
    ASSERT_TRUE(RunUntilHeard(heard));
    // One more frame gives a repeated answer, or a late return to Ready, the chance to show before
    // the checks.
    engine_->RunFrames(1);

    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.code, AWSHandlerCallbackCode::Success);
    EXPECT_EQ(heard.message, "Success");
    EXPECT_EQ(handler.State(), AWSHandlerState::Ready);
    // Exactly two entries: the event reports changes, and a fresh handler being ready is not
    // reported as one.
    EXPECT_EQ(states_, (std::vector{AWSHandlerState::SubmittingNewInterests, AWSHandlerState::Ready}));
    EXPECT_FALSE(preferences_->HasKey(AWSUserInterestsPostData::StoredInterestsPref));

    ASSERT_EQ(peer_.RequestCount(), 1u);
    const auto sent = peer_.Requests()[0];
    const auto posted = IO::Json::Parse<AWSUserInterestsPostData>(sent.body);
    EXPECT_EQ(posted.userEmail, kAddress);
    EXPECT_EQ(posted.providerIndex, 1);
    ASSERT_EQ(posted.interests.size(), 1u);
    EXPECT_EQ(posted.interests[0].experienceName, "Café Tour");
    EXPECT_NE(sent.body.find("Caf\\u00e9 Tour"), std::string::npos) << "sent escaped, every letter kept";
    // The loop variable is unsigned on purpose. As UTF-8 the letter é is the bytes C3 A9, and
    // where char is signed these would be negative and pass a check for less than 0x80.
    for (const unsigned char c : sent.body) EXPECT_LT(c, 0x80) << sent.body;
    // The log tells how much is sent, never the body.
    EXPECT_TRUE(log.Contains("Sending interests request: 1 interests"));
    // Looked for in its escaped form, because that is how the name stands in the body.
    EXPECT_FALSE(log.Contains("Caf\\u00e9 Tour"));
    ExpectNoAddressIn(log, kAddress);
}

// One handler serves all the cases, so the later ones also show that a refusal leaves it able to
// send again.
TEST_F(AWSHandlerTest, RefusalsAnswerTheirErrorAndCacheTheInterestsOnce) {
    struct Case {
        const char* what;
        PostRecorder::Reply reply;
        AWSHandlerCallbackCode code;
        std::string message;
    };
    // The first row shows that error headers outweigh a 200 status and that only X-Error-Code
    // reaches the message although X-Rate-Error is there too. The last row is a status that is
    // neither a success nor an error, and gets the general code.
    const std::vector<Case> cases = {
        {"error headers", {200, {{"X-Error-Code", "quota"}, {"X-Rate-Error", "throttled"}}, "", "text/plain"},
         AWSHandlerCallbackCode::ErrorAWSRejected, "Error: X-Error-Code: quota"},
        {"server error", {500, {}, "down", "text/plain"}, AWSHandlerCallbackCode::ErrorAWSRejected,
         "Error: HTTP/1.1 500 Internal Server Error"},
        {"no 2xx and no error", {304, {}, "", "text/plain"}, AWSHandlerCallbackCode::ErrorOther,
         "Error: unknown error, please contact the developer"},
    };
    auto& handler = MakeHandler();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the name left by the case before would still be stored, and the check for
        // exactly one entry would say nothing about this submission.
        AWSUserInterestsPostData::ClearCachedInterests();
        peer_.SetReply(c.reply);
        Heard heard;
        handler.SubmitInterest(UserInterest("Old Town", "Gate"), heard.Listener());
        ASSERT_TRUE(RunUntilHeard(heard));
        engine_->RunFrames(2);
        EXPECT_EQ(heard.calls, 1);
        EXPECT_EQ(heard.code, c.code);
        EXPECT_EQ(heard.message, c.message);
        EXPECT_EQ(CachedNames(), std::vector<std::string>{"Old Town"});
        EXPECT_EQ(handler.State(), AWSHandlerState::Ready);
    }
}

TEST_F(AWSHandlerTest, ATimeOutAbortsTheRequestAndALateAnswerCountsForNothing) {
    auto& handler = MakeHandler(0.5f);
    peer_.Hold();
    Heard heard;
    handler.SubmitInterest(UserInterest("Old Town", "Gate"), heard.Listener());
    const double sentAt = handler.InterestsSubmittingStartTime();
    // Polled every 0.1 s: the time-out shows at the first poll 0.5 s after sending, not before.
    while (heard.calls == 0 && Now() - sentAt < 0.45) engine_->Frame();
    // The loop above stops at 0.45 s, a little short of the 0.5 s time-out, so an answer by now
    // would have come too early.
    EXPECT_EQ(heard.calls, 0);
    ASSERT_TRUE(RunUntilHeard(heard));
    EXPECT_GE(Now() - sentAt, 0.5);
    // The latest moment allowed is the time-out, plus one poll interval, plus one frame: 0.5 + 0.1
    // + 0.015625, or about 0.616 s.
    EXPECT_LT(Now() - sentAt, 0.5 + 0.1 + 1.0 / 64);
    EXPECT_EQ(heard.code, AWSHandlerCallbackCode::ErrorTimedOut);
    EXPECT_EQ(heard.message, "Error: request timed out");
    EXPECT_EQ(handler.State(), AWSHandlerState::Ready);

    // The peer now answers a request that was already given up. The frames that follow give that
    // answer time to arrive, and it must neither call back again nor take the interest out of the
    // cache.
    peer_.Release();
    engine_->RunFrames(64);
    EXPECT_EQ(heard.calls, 1) << "no late answer";
    EXPECT_EQ(CachedNames(), std::vector<std::string>{"Old Town"});
}

TEST_F(AWSHandlerTest, OfflineInterestsWaitInTheCacheAndGoOnceWhenTheStoreComesBack) {
    // Set before the watcher starts, so that its very first probe already fails.
    store_.SetFault(ContentStore::Fault::NotFound);
    StartWatcher();
    auto& handler = MakeHandler();
    // Without a watcher the handler posts straight away, as the tests that start none show.
    // Submitting before the instance exists would therefore not test the offline path.
    ASSERT_TRUE(RunUntil([] { return Lumo::Cache::InternetWatcher::instance() != nullptr; }));

    Heard heard;
    handler.SubmitInterest(UserInterest("Old Town", "Gate"), heard.Listener());
    // No frame has run since the submission: offline, the answer comes from within SubmitInterest.
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.code, AWSHandlerCallbackCode::ErrorNoInternet);
    EXPECT_EQ(heard.message, "");
    EXPECT_EQ(handler.State(), AWSHandlerState::Ready) << "back to ready, whatever ended it";
    EXPECT_EQ(CachedNames(), std::vector<std::string>{"Old Town"});
    engine_->RunFrames(64 * 2);
    // The peer was up all along, so a count of zero means that the handler held the post back, not
    // that it failed to get through.
    EXPECT_EQ(peer_.RequestCount(), 0u);

    store_.SetFault(ContentStore::Fault::None);
    ASSERT_TRUE(RunUntil([] { return Lumo::Cache::InternetWatcher::InternetAvailable(); }, 20000));
    const double onlineAt = Now();
    // Guards the bound of one second checked below, which holds only for the first 10 s of the
    // run.
    ASSERT_LT(onlineAt, 10.0) << "the watcher's second probe lies within the first 10 s";
    ASSERT_TRUE(RunUntil([&] { return peer_.RequestCount() == 1; }));
    EXPECT_LE(handler.InterestsSubmittingStartTime() - onlineAt, 1.0) << "within a second in the first 10 s";
    // The peer counts the request before the handler has its answer, so the clearing of the cache
    // needs a wait of its own.
    ASSERT_TRUE(RunUntil([] { return !IO::Preferences::Current().HasKey(AWSUserInterestsPostData::StoredInterestsPref); }));

    // Many more rounds online: nothing is left to send twice.
    const double until = Now() + 25;
    RunUntil([&] { return Now() >= until; }, 20000);
    EXPECT_EQ(peer_.RequestCount(), 1u);
    // The resend is not answered through the callback of the submission that first brought the
    // interest; that one already heard ErrorNoInternet.
    EXPECT_EQ(heard.calls, 1);
}

TEST_F(AWSHandlerTest, LaterRoundsResendWithinTheirInterval) {
    store_.SetFault(ContentStore::Fault::NotFound);
    StartWatcher();
    auto& handler = MakeHandler();
    AWSUserInterestsPostData::AddToCachedInterests(UserInterest("Old Town", "Gate"));
    // Going past 10 s leaves the phase of quick rounds, so the wait for a resend may now be up to
    // 10 s instead of 1 s.
    ASSERT_TRUE(RunUntil([&] { return Now() >= 12; }, 20000));
    EXPECT_EQ(peer_.RequestCount(), 0u);
    store_.SetFault(ContentStore::Fault::None);
    ASSERT_TRUE(RunUntil([] { return Lumo::Cache::InternetWatcher::InternetAvailable(); }, 20000));
    const double onlineAt = Now();
    ASSERT_TRUE(RunUntil([&] { return peer_.RequestCount() == 1; }, 20000));
    EXPECT_LE(handler.InterestsSubmittingStartTime() - onlineAt, 10.0);
    ASSERT_TRUE(RunUntil([] { return !IO::Preferences::Current().HasKey(AWSUserInterestsPostData::StoredInterestsPref); }));
}

TEST_F(AWSHandlerTest, InterestsCachedDuringAResendStayAndNoResendRunsTwice) {
    auto& handler = MakeHandler();
    AWSUserInterestsPostData::AddToCachedInterests(UserInterest("Old Town", "Gate"));
    peer_.Hold();
    handler.ResubmitStoredInterests();
    EXPECT_EQ(handler.State(), AWSHandlerState::SubmittingPendingInterests);
    // From here the post is at the peer with "Old Town" alone in it, so what is cached next cannot
    // be part of it.
    ASSERT_TRUE(RunUntil([&] { return peer_.HeldCount() == 1; }));

    // The watch rounds and a reconnect while it runs start no second post of the same cache.
    handler.DidConnectToInternet();
    handler.SetInternetAvailable(true);
    // This is why an accepted post must remove the names it carried and not clear the whole cache:
    // clearing would lose "Fortress", which was not sent.
    AWSUserInterestsPostData::AddToCachedInterests(UserInterest("Fortress", "Tower"));
    EXPECT_EQ(CachedNames(), (std::vector<std::string>{"Old Town", "Fortress"})) << "kept until accepted";
    peer_.Release();
    ASSERT_TRUE(RunUntil([&] { return handler.State() == AWSHandlerState::Ready; }));

    EXPECT_EQ(peer_.RequestCount(), 1u);
    EXPECT_EQ(CachedNames(), std::vector<std::string>{"Fortress"}) << "only what was sent leaves the cache";

    handler.ResubmitStoredInterests();
    ASSERT_TRUE(RunUntil([&] { return peer_.RequestCount() == 2 && handler.State() == AWSHandlerState::Ready; }));
    const auto posted = IO::Json::Parse<AWSUserInterestsPostData>(peer_.Requests()[1].body);
    ASSERT_EQ(posted.interests.size(), 1u);
    EXPECT_EQ(posted.interests[0].experienceName, "Fortress");
    EXPECT_FALSE(preferences_->HasKey(AWSUserInterestsPostData::StoredInterestsPref));

    LogCapture log;
    // With nothing stored the call only logs, and does so at once, so no frames are run before the
    // check.
    handler.ResubmitStoredInterests();
    EXPECT_TRUE(log.Contains("No pending interests"));
    handler.SubmitInterests({}, {});
    EXPECT_TRUE(log.Contains("No interests provided, not submitting"));
}

// A refused new submission is added to the cache, but a resend took its interests from there and
// they have not left it. Adding them again on failure would double them with every attempt.
TEST_F(AWSHandlerTest, AFailedResendKeepsThePendingInterestsExactlyOnce) {
    auto& handler = MakeHandler();
    AWSUserInterestsPostData::AddToCachedInterests(UserInterest("Old Town", "Gate"));
    peer_.SetStatus(500);
    handler.ResubmitStoredInterests();
    ASSERT_TRUE(RunUntil([&] { return handler.State() == AWSHandlerState::Ready; }));
    EXPECT_EQ(CachedNames(), std::vector<std::string>{"Old Town"});
}

// On this path the interest is neither posted nor answered. It is cached under the guest's address
// instead of the signed-in viewer's, and the basket is emptied, all before a frame has run.
TEST_F(AWSHandlerTest, GuestBuildsKeepInterestsForTheMailAndReturnToReady) {
    users_->isGuestOrientedBuild = true;
    users_->guestEmail = "guest@example.com";
    users_->guestUserBasket = {"Old Town"};
    LogCapture log;
    auto& handler = MakeHandler();
    Heard heard;
    handler.SubmitInterest(UserInterest("Old Town", "Gate"), heard.Listener());
    EXPECT_EQ(handler.State(), AWSHandlerState::Ready);
    EXPECT_TRUE(users_->guestUserBasket.empty());
    EXPECT_EQ(AWSUserInterestsPostData::GetCachedInterests().userEmail, "guest@example.com");
    EXPECT_EQ(CachedNames(), std::vector<std::string>{"Old Town"});
    engine_->RunFrames(10);
    EXPECT_EQ(peer_.RequestCount(), 0u);
    EXPECT_EQ(heard.calls, 0);
    ExpectNoAddressIn(log, "guest@example.com");
}

TEST_F(AWSHandlerTest, UserInterestedPostsThroughTheHandlerAndASecondHandlerGoes) {
    auto& handler = MakeHandler();
    // Made while the first handler already holds the instance. It gets no server url, so the
    // request that reaches the peer must come from the first.
    auto& second = engine_->CreateObject("AWS 2").AddComponent<AWSHandler>();
    // Turns false once the component is destroyed, which makes it the way to check that; the plain
    // reference would then dangle.
    Ref<AWSHandler> secondHandle(&second);
    users_->UserInterested("Old Town", "Gate");
    ASSERT_TRUE(RunUntil([&] { return peer_.RequestCount() == 1 && handler.State() == AWSHandlerState::Ready; }));
    EXPECT_EQ(AWSHandler::instance(), &handler);
    EXPECT_FALSE(secondHandle);
    EXPECT_FALSE(preferences_->HasKey(AWSUserInterestsPostData::StoredInterestsPref));
}

TEST_F(AWSHandlerTest, AHandlerDestroyedMidPostKeepsTheInterestsAndAnswersOnce) {
    auto& handler = MakeHandler();
    peer_.Hold();
    Heard heard;
    handler.SubmitInterest(UserInterest("Old Town", "Gate"), heard.Listener());
    ASSERT_TRUE(RunUntil([&] { return peer_.HeldCount() == 1; }));
    // The handler is gone after the next frame, so its reference must not be used below. What it
    // left behind is read from the callback and the cache.
    handler.gameObject().Destroy();
    engine_->RunFrames(1);
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.code, AWSHandlerCallbackCode::ErrorOther);
    EXPECT_EQ(CachedNames(), std::vector<std::string>{"Old Town"});
    peer_.Release();
}

}  // namespace
}  // namespace Lumo::Testing
