/*
 * Runs a watcher against a store on loopback and checks it from three sides: the lines it logs,
 * the requests the store counts and the connect events it raises. The fixture puts the probe file
 * in the store and ties each added watcher to one counter; a test then runs frames until the
 * awaited lines or requests appear. Frames advance a virtual clock, so the gaps between probes can
 * be compared almost exactly and long waits cost little real time.
 */
#include "delivery/NetworkWatcher.h"

#include <gtest/gtest.h>

#include <vector>

#include "delivery/tests/DownloadTestSupport.h"
#include "platform/core/LogCapture.h"

namespace {

using Lumo::NetworkWatcher;
using Lumo::Log::Level;
using Lumo::Log::LogCapture;
using Lumo::Testing::ContentStore;
using Lumo::Testing::DownloadFixture;

constexpr const char* kProbe = "/status/ping.txt";

class NetworkWatcherTest : public DownloadFixture {
protected:
    // The probe file is in the store before any watcher is added, so a probe of this store fails
    // only where a test makes it fail.
    void SetUp() override {
        DownloadFixture::SetUp();
        store_.Put(kProbe, "the store is up");
    }

    // No frame runs between adding the component and setting its URL and listener, so the first
    // frame already finds both in place.
    NetworkWatcher& AddWatcher(const std::string& url) {
        auto& watcher = engine_.CreateObject("Watcher").AddComponent<NetworkWatcher>();
        watcher.networkWatcherFileUrl = url;
        watcher.didConnectToInternet.Add([this] { ++connected_; });
        return watcher;
    }

    // Real times at which a probe started, until `count` probes have answered.
    std::vector<double> ProbeTimes(LogCapture& log, size_t count) {
        std::vector<double> starts;
        const std::string started = "Creating file: " + CachePath(kProbe);
        size_t seen = 0;
        RunUntil(
            [&] {
                // The log count is cumulative and `seen` remembers how much of it is used, so each
                // new line gives one entry, stamped with the time of the check that noticed it.
                const size_t now = log.Count(started);
                for (; seen < now; ++seen) starts.push_back(engine_.time().realtimeSinceStartup);
                // One start more than `count` is awaited, because a new probe starts only after
                // the one before it has ended: for 4 answers the loop waits for the 5th start.
                return starts.size() > count;
            },
            40000);
        // When the frame budget runs out the list is shorter, so callers assert its size before
        // they index it.
        return starts;
    }

    int connected_ = 0;
};

TEST_F(NetworkWatcherTest, ReachableStoreIsProbedEvery15SecondsAfterTheFirstAnswer) {
    LogCapture log;
    AddWatcher(store_.Url(kProbe));
    EXPECT_FALSE(Lumo::Cache::InternetWatcher::InternetAvailable());
    const auto starts = ProbeTimes(log, 4);
    ASSERT_GE(starts.size(), 5u);
    // Unavailable until the first answer, so the first wait is the short one.
    EXPECT_NEAR(starts[1] - starts[0], 5.0, 1e-9);
    EXPECT_NEAR(starts[2] - starts[1], 15.0, 1e-9);
    EXPECT_NEAR(starts[3] - starts[2], 15.0, 1e-9);
    EXPECT_TRUE(Lumo::Cache::InternetWatcher::InternetAvailable());
    EXPECT_GE(log.Count("Internet available: True"), 4u);
    EXPECT_EQ(log.Count("Internet available: False"), 0u);
    // Every successful answer raises the event, not only the change from unavailable to available.
    EXPECT_EQ(static_cast<size_t>(connected_), log.Count("Internet available: True"));
    EXPECT_EQ(store_.RequestCount(kProbe), starts.size());
}

TEST_F(NetworkWatcherTest, UnreachableStoreIsProbedEvery5Seconds) {
    // This second store serves only to obtain a URL; it is stopped before the watcher exists, so
    // no probe gets an answer.
    ContentStore closed(storeRoot_);
    const std::string url = closed.Url(kProbe);
    closed.Stop();
    LogCapture log;
    AddWatcher(url);
    const auto starts = ProbeTimes(log, 3);
    ASSERT_GE(starts.size(), 4u);
    EXPECT_NEAR(starts[1] - starts[0], 5.0, 1e-9);
    EXPECT_NEAR(starts[2] - starts[1], 5.0, 1e-9);
    EXPECT_FALSE(Lumo::Cache::InternetWatcher::InternetAvailable());
    EXPECT_GE(log.Count("Internet available: False"), 3u);
    EXPECT_EQ(connected_, 0);
}

TEST_F(NetworkWatcherTest, StoreThatComesBackIsSeenAtTheNextProbe) {
    store_.SetFault(ContentStore::Fault::NotFound);
    LogCapture log;
    AddWatcher(store_.Url(kProbe));
    // The fault is lifted only after the first failure is logged, which makes the second probe the
    // first one that can succeed.
    ASSERT_TRUE(RunUntil([&] { return log.Count("Internet available: False") == 1; }));
    store_.SetFault(ContentStore::Fault::None);
    ASSERT_TRUE(RunUntil([&] { return log.Count("Internet available: True") == 1; }, 20000));
    EXPECT_TRUE(Lumo::Cache::InternetWatcher::InternetAvailable());
    EXPECT_EQ(connected_, 1);
    EXPECT_EQ(log.Count("Internet available: False"), 1u) << "seen at the very next probe";
}

TEST_F(NetworkWatcherTest, AStalledProbeIsTheOnlyOneInFlightUntilItEnds) {
    // Responses are held before the watcher is added, so its very first probe is the one that
    // stalls.
    store_.HoldResponses();
    LogCapture log;
    AddWatcher(store_.Url(kProbe));
    ASSERT_TRUE(RunUntil([&] { return store_.RequestCount(kProbe) == 1; }));
    // A minute of rounds (twelve at the offline interval) while the store keeps its answer back.
    const double until = engine_.time().realtimeSinceStartup + 60;
    while (engine_.time().realtimeSinceStartup < until) engine_.Frame();
    // Each probe logs its start at once, so this count cannot lag behind the network.
    EXPECT_EQ(log.Count("Creating file: " + CachePath(kProbe)), 1u) << "one probe, not one per round";
    EXPECT_EQ(store_.RequestCount(kProbe), 1u) << "one connection";
    EXPECT_FALSE(Lumo::Cache::InternetWatcher::InternetAvailable());

    // The held probe itself now succeeds; no new request is needed for the first available answer.
    store_.ReleaseResponses();
    ASSERT_TRUE(RunUntil([&] { return log.Count("Internet available: True") == 1; }));
    // Probing goes on at the online interval once the answer came.
    ASSERT_TRUE(RunUntil([&] { return store_.RequestCount(kProbe) == 2; }, 20000));
    EXPECT_EQ(connected_, 1);
}

TEST_F(NetworkWatcherTest, ASecondWatcherDestroysItsOwnObject) {
    auto& first = AddWatcher(store_.Url(kProbe));
    engine_.CreateObject("Second watcher").AddComponent<NetworkWatcher>();
    // The frames let the second watcher find the first and the removal of its object take effect
    // before the lookups below.
    engine_.RunFrames(2);
    EXPECT_EQ(NetworkWatcher::instance(), &first);
    EXPECT_EQ(Lumo::Cache::InternetWatcher::instance(), &first);
    EXPECT_EQ(engine_.Find("Second watcher"), nullptr);
    EXPECT_NE(engine_.Find("Watcher"), nullptr);
}

}  // namespace
