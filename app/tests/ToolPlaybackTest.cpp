// The editor's playback bar on the virtual clock with injected input: play and pause, the time
// text and slider following the video every 0.2 s, and a seek by dragging the slider.
#include "app/tests/ToolTestScene.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tool/ToolPlaybackController.h"

namespace Lumo::Testing {
namespace {

constexpr const char* kVideo = "http://store.test/videos/harbour.mp4";

class ToolPlaybackTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        Headless::HeadlessMedia::Reset();
        Headless::HeadlessMedia::SetVideo(kVideo, {.prepareSeconds = 0.1, .length = 40});
        Experience tour("Tour");
        VideoSet set("Harbour", kVideo);
        set.videoID = 1;
        set.toolVideoPath = kVideo;
        set.toolVideoPathType = 1;
        tour.videoSets.push_back(set);
        dir.Write("work/tour.lumo", IO::Json::Write(tour, IO::JsonStyle::Pretty));
        Open("tour");
        engine.RunFrames(20);
        ASSERT_NE(scene.playback, nullptr);
        ASSERT_TRUE(scene.video->isPrepared());
    }
    void TearDown() override {
        ToolTest::TearDown();
        Headless::HeadlessMedia::Reset();
    }

    Tool::ToolPlaybackController& bar() const { return *scene.playback; }
    bool ShowsPause() const { return bar().playPauseImage->sprite == bar().pauseSprite; }
    // Past the next refresh of the bar.
    void RunPastRefresh() { engine.RunFrames(static_cast<int>(Tool::ToolPlaybackController::kRefreshInterval / kToolStep) + 2); }
};

TEST_F(ToolPlaybackTest, TheButtonPlaysAndPausesAndTheBarFollowsTheVideo) {
    EXPECT_FALSE(scene.video->isPlaying() && !scene.video->isPaused()) << "the editor loads a set paused";
    RunPastRefresh();
    EXPECT_FALSE(ShowsPause());
    EXPECT_EQ(bar().playbackTimeText->text, "00");

    ClickAt(PointIn(bar().playPauseButton->gameObject()));
    EXPECT_TRUE(scene.video->isPlaying());
    EXPECT_TRUE(ShowsPause()) << "the click refreshes the bar at once";

    // About 5.3 s of game time later the text and slider show it, rounded to whole seconds.
    engine.RunFrames(340);
    RunPastRefresh();
    const double now = scene.video->time();
    EXPECT_GT(now, 5.0);
    EXPECT_EQ(bar().playbackTimeText->text, Tool::ToolPlaybackController::FormatTime(now));
    EXPECT_NEAR(bar().playbackSlider->value(), now / 40, 0.2 / 40 + 0.01);

    ClickAt(PointIn(bar().playPauseButton->gameObject()));
    EXPECT_TRUE(scene.video->isPaused());
    EXPECT_FALSE(ShowsPause());
    const double paused = scene.video->time();
    engine.RunFrames(64);
    EXPECT_DOUBLE_EQ(scene.video->time(), paused);
}

TEST_F(ToolPlaybackTest, DraggingTheSliderSeeksToItsPlaceAlongTheVideo) {
    SceneObject& slider = bar().playbackSlider->gameObject();
    DragFromTo(PointIn(slider, {0.1f, 0.5f}), PointIn(slider, {0.75f, 0.5f}));
    EXPECT_NEAR(scene.video->time(), 30, 0.5);
    EXPECT_NEAR(bar().playbackSlider->value(), 0.75, 0.02);
    // Still over the slider: the refresh leaves the slider where the author put it.
    RunPastRefresh();
    EXPECT_NEAR(bar().playbackSlider->value(), 0.75, 0.02);

    // Once the pointer leaves, the bar follows the video again and shows the new time.
    input.SetMousePosition(Centre());
    engine.Frame();
    RunPastRefresh();
    EXPECT_EQ(bar().playbackTimeText->text, "30");
    EXPECT_NEAR(bar().playbackSlider->value(), scene.video->time() / 40, 0.01);
}

TEST_F(ToolPlaybackTest, OnlyAMoveOverTheSliderSeeks) {
    // A value set while the pointer is elsewhere (as the refresh does) is no seek.
    bar().playbackSlider->SetValue(0.5f);
    engine.Frame();
    EXPECT_LT(scene.video->time(), 1);
}

TEST(ToolPlaybackTime, IsWholeSecondsWithAtLeastTwoDigits) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "00"}, {0.49, "00"}, {0.5, "01"}, {9.6, "10"}, {59.4, "59"}, {125.5, "126"}, {-1, "00"}};
    for (const auto& c : cases) EXPECT_EQ(Tool::ToolPlaybackController::FormatTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace Lumo::Testing
