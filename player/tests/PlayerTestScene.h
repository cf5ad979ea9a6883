// A player scene on the virtual clock for tests: a temporary cache root and preferences
// store, the headless media and input backends, and helpers to put tours into the cache.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/PlayerScene.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/io/Preferences.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/testing/TempDir.h"
#include "platform/xr/FlatVRLayer.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"

namespace Lumo::Testing {

inline constexpr double kStep = 1.0 / 64.0;  // exact in binary, so frame times add up exactly
inline constexpr const char* kStore = "http://store.test/experiences/";

// A tour of `count` sets with ids 1..count, named "S1".."Sn"; set 1 has an alternative video.
inline Experience MakeTour(int count, const std::string& name = "Tour") {
    Experience e(name);
    for (int i = 1; i <= count; ++i) {
        VideoSet set("S" + std::to_string(i), "http://store.test/videos/s" + std::to_string(i) + ".mp4");
        set.videoID = i;
        if (i == 1) set.onlineAltVideoURL = "http://store.test/videos/s1-alt.mp4";
        e.videoSets.push_back(set);
    }
    return e;
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        IO::Application::SetPersistentDataPath(dir.Str() + "/cache");
        IO::Preferences::SetCurrent(&prefs);
        XR::VRLayer::SetCurrent(&vr);
        Headless::HeadlessMedia::Reset();
        settings.experiencesOnlineFolder = kStore;
        settings.experiencePath = "Tour";
        settings.defaulExperienceFilename = "Default";
        settings.forceDownloadExperiences = false;
        settings.mainControllerState = 3;  // manual: tests start the app themselves
    }

    void TearDown() override {
        input.reset();
        engine.reset();
        IO::Preferences::SetCurrent(nullptr);
        XR::VRLayer::SetCurrent(nullptr);
        Headless::HeadlessMedia::Reset();
    }

    // Writes the tour where the cache keeps the experience of kStore + path.
    void CacheTour(const Experience& tour, const std::string& path = "Tour") {
        const std::string cachePath = Cache::CacheUtils::OnlineUrlToCachePath(kStore + path + ".lumo", false);
        IO::Files::CreateDirectories(std::filesystem::path(cachePath).parent_path().string());
        IO::Files::WriteAllText(cachePath, IO::Json::Write(tour, IO::JsonStyle::Pretty));
    }

    void Build() {
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(kStep));
        input = std::make_unique<Headless::HeadlessInput>(*engine);
        scene = App::BuildPlayerScene(*engine, settings);
    }

    // Starts the app on the cached tour and runs until its first set shows.
    void StartOn(const Experience& tour) {
        CacheTour(tour);
        Build();
        engine->Frame();
        scene.main->StartApp("Tour");
        ASSERT_TRUE(engine->RunUntil([&] { return scene.media->currentExperience != nullptr; }, 10));
        WaitForUi();
    }

    // Runs until the player UI is fully shown again after a set change.
    void WaitForUi() {
        int shown = 0;
        auto token = scene.media->OnTurnOnUi.Add([&] { ++shown; });
        EXPECT_TRUE(engine->RunUntil([&] { return shown > 0; }, 64 * 10));
        scene.media->OnTurnOnUi.Remove(token);
    }

    VideoSet& Current() { return *scene.media->currentExperience->CurrentSet(); }

    TempDir dir;
    Log::LogCapture log;
    XR::FlatVRLayer vr;
    IO::Preferences prefs{dir.Path() / "prefs.json"};
    App::PlayerSettings settings;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Headless::HeadlessInput> input;
    App::PlayerScene scene;
};

}  // namespace Lumo::Testing
