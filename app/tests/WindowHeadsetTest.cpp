// The windowed player asked to use a headset on a machine without an OpenXR runtime: it says
// so in one line and plays the tour flat in its window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "app/WindowRun.h"
#include "app/tests/WindowTestSupport.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/media/VideoPlayer.h"
#include "platform/testing/TempDir.h"
#include "platform/xr/FlatVRLayer.h"
#include "platform/xr/VRLayer.h"

namespace Lumo::Testing {
namespace {

// Fills a temporary cache with a one-set tour, points the OpenXR loader at a runtime manifest that
// is not there, then opens the player with the headset requested. The test runs frames until the
// video is drawn flat and afterwards searches the captured log for the headset message. The
// environment variable and the application's data path belong to the whole process, so TearDown
// has to deal with both after the test body.
class WindowHeadsetTest : public XvfbTest {
protected:

    void SetUp() override {
        XvfbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the rest would still run.
        if (IsSkipped()) return;
        Headless::HeadlessMedia::Reset();
        settings = WindowTestSettings(dir);
        Experience tour("Tour");
        VideoSet set("Still", "http://store.test/videos/still.mp4");
        set.videoID = 1;
        tour.videoSets.push_back(set);
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
        // The flag picks what is written: true saves the tour itself, false writes 64 filler bytes
        // as the video.
        for (const auto& [url, write] :
             {std::pair<std::string, bool>{"http://store.test/experiences/Tour.lumo", true},
              std::pair<std::string, bool>{"http://store.test/videos/still.mp4", false}}) {
            const std::string path = Cache::CacheUtils::OnlineUrlToCachePath(url, false);
            IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
            if (write)
                tour.SaveExperience(path);
            else
                IO::Files::WriteAllText(path, std::string(64, 'v'));  // the headless decoder reads any file
        }
        // What a machine without any runtime looks like to the loader, whatever this one has.
        const char* old = std::getenv("XR_RUNTIME_JSON");
        // Copied into a string because setenv may invalidate the pointer from getenv; nullopt
        // keeps "not set" apart from "set but empty".
        oldRuntime_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XR_RUNTIME_JSON", (dir.Str() + "/no-runtime.json").c_str(), 1);
    }

    void TearDown() override {
        if (oldRuntime_)
            setenv("XR_RUNTIME_JSON", oldRuntime_->c_str(), 1);
        else
            unsetenv("XR_RUNTIME_JSON");
        IO::Application::Reset();
    }

    TempDir dir;
    App::PlayerSettings settings;
    std::optional<std::string> oldRuntime_;
};

TEST_F(WindowHeadsetTest, WithoutARuntimeThePlayerSaysSoOnceAndPlaysFlat) {
    // Created before the player opens, so that lines logged during Open are counted too.
    Log::LogCapture log;
    std::string error;
    auto player = App::WindowedPlayer::Open(settings, {.installMediaBackends = false, .tryHeadset = true}, error);
    ASSERT_TRUE(player) << error;
    EXPECT_EQ(player->headset(), nullptr);
    EXPECT_NE(dynamic_cast<XR::FlatVRLayer*>(&XR::VRLayer::Current()), nullptr);

    bool playing = false;
    // The limit of 1800 frames makes a video that never shows fail the test instead of hanging it.
    for (int i = 0; i < 1800 && !playing; ++i) {
        ASSERT_TRUE(player->Frame());
        playing = player->setsShown() > 0 && player->scene().video->isPlaying() &&
                  player->renderer().videoFramesDrawn() > 0;
    }
    EXPECT_TRUE(playing) << "the video never showed in the window";

    std::vector<std::string> headsetLines;
    for (const Log::Entry& entry : log.Entries()) {
        // A message holding both words is still collected once.
        if (entry.message.find("Headset") != std::string::npos || entry.message.find("OpenXR") != std::string::npos)
            headsetLines.push_back(entry.message);
    }
    // Fatal on a mismatch, since the checks below index the first element.
    ASSERT_EQ(headsetLines.size(), 1u);
#ifdef LUMO_HAVE_OPENXR
    // Only the start is compared, as the text in the parentheses is left open; the ending is
    // checked below.
    EXPECT_TRUE(headsetLines[0].starts_with("Headset not used: no OpenXR runtime is installed (")) << headsetLines[0];
#else
    EXPECT_EQ(headsetLines[0], "Headset not used: this build has no OpenXR support; playing flat on the screen");
#endif
    EXPECT_TRUE(headsetLines[0].ends_with("; playing flat on the screen"));
    // The lines were gathered whatever their level, so the level is checked here.
    EXPECT_TRUE(log.Contains(Log::Level::Warning, headsetLines[0]));
}

}  // namespace
}  // namespace Lumo::Testing
