// The tours shipped in sample/store must be walkable as they stand: every pin leads somewhere
// that exists and every file a tour names is in the sample cache (scripts/setup makes the media).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"

namespace {

namespace fs = std::filesystem;
using Lumo::Experience;
using Lumo::Cache::CacheUtils;

const fs::path kStore = fs::path(LUMO_SAMPLE_STORE);

class SampleToursTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = Lumo::IO::Application::persistentDataPath();
        Lumo::IO::Application::SetPersistentDataPath(kStore.string());
    }
    void TearDown() override { Lumo::IO::Application::SetPersistentDataPath(previousRoot_); }

    std::string previousRoot_;
};

std::set<std::string> TourNames() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kStore / "experiences"))
        if (entry.path().extension() == ".lumo") names.insert(entry.path().stem().string());
    return names;
}

TEST_F(SampleToursTest, EveryPinLeadsSomewhereAndEveryNamedFileIsCached) {
    const std::set<std::string> tours = TourNames();
    ASSERT_TRUE(tours.contains("SampleTour"));
    for (const std::string& name : tours) {
        SCOPED_TRACE(name);
        Lumo::Log::LogCapture log;
        const Experience tour =
            Experience::LoadExperienceFromLocalFile((kStore / "experiences" / (name + ".lumo")).string());
        EXPECT_TRUE(log.Messages(Lumo::Log::Level::Warning).empty()) << "the file reads without warnings";
        ASSERT_FALSE(tour.videoSets.empty());
        for (const auto& set : tour.videoSets) {
            SCOPED_TRACE(set.videoName);
            for (const std::string& url : {set.onlineVideoURL, set.onlineAltVideoURL, set.onlineAccompanimentURL}) {
                if (!url.empty()) {
                    EXPECT_TRUE(CacheUtils::IsFileFromUrlCached(url)) << url;
                }
            }
            int teleports = 0;
            for (const auto& pin : set.gazableModels) {
                SCOPED_TRACE(pin.customText);
                if (!pin.customUrl.empty()) {
                    EXPECT_TRUE(CacheUtils::IsFileFromUrlCached(pin.customUrl)) << pin.customUrl;
                }
                switch (pin.gazableType) {
                case 0:
                    ++teleports;
                    EXPECT_NE(tour.GetVideoWithID(pin.transitionToID), nullptr) << pin.transitionToID;
                    EXPECT_NE(pin.transitionToID, set.videoID) << "a pin that stays in its own set";
                    break;
                case 1: break;
                case 2: EXPECT_TRUE(tours.contains(pin.customText)) << "opens a tour that is shipped"; break;
                default: ADD_FAILURE() << "unknown pin kind " << pin.gazableType;
                }
            }
            EXPECT_GT(teleports, 0) << "every set leads on";
        }
    }
}

// A viewer can come back the way they went: each teleport has one leading back.
TEST_F(SampleToursTest, TeleportsGoBothWays) {
    for (const std::string& name : TourNames()) {
        const Experience tour =
            Experience::LoadExperienceFromLocalFile((kStore / "experiences" / (name + ".lumo")).string());
        std::set<std::pair<int, int>> links;
        for (const auto& set : tour.videoSets)
            for (const auto& pin : set.gazableModels)
                if (pin.gazableType == 0) links.insert({set.videoID, pin.transitionToID});
        for (const auto& [from, to] : links)
            EXPECT_TRUE(links.contains({to, from})) << name << ": " << from << " -> " << to << " has no way back";
    }
}

}  // namespace
