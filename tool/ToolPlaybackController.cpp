/*
 * Keeps the playback bar in step with the player's video and passes the author's clicks and drags
 * on to it. A timed loop reads the video and writes the widgets; the button and the slider act on
 * the video directly. The slider's value is a fraction of the video's length in both directions.
 */
#include "tool/ToolPlaybackController.h"

#include <cmath>
#include <cstdio>

#include "platform/media/VideoPlayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/MultiMediaController.h"

namespace Lumo::Tool {

Media::VideoPlayer* ToolPlaybackController::Video() const {
    MultiMediaController* media = MultiMediaController::instance();
    return media ? media->nativeVideoPlayer.Get() : nullptr;
}

void ToolPlaybackController::Start() {
    StartRoutine(RefreshLoop());
}

Routine ToolPlaybackController::RefreshLoop() {
    while (true) {
        // The focus test sits here and not in UpdatePlayback, so a click on play or pause
        // refreshes the bar in any case.
        if (!sliderView || !sliderView->isFocused)
            UpdatePlayback();
        co_await WaitForSeconds(kRefreshInterval);
    }
}

std::string ToolPlaybackController::FormatTime(double seconds) {
    char text[32];
    // Negative times count as 0 and the rest is rounded: 7.6 gives "08" and 125 gives "125", not
    // minutes.
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(std::llround(std::max(0.0, seconds))));
    return text;
}

void ToolPlaybackController::UpdatePlayback() {
    Media::VideoPlayer* video = Video();
    const bool playing = video && video->isPlaying() && !video->isPaused();
    if (UI::Image* image = playPauseImage.Get())
        image->sprite = playing ? pauseSprite : playSprite;
    const double time = video ? video->time() : 0;
    // Every video the tool shows is a file or an address, so the slider follows any source
    // whose length is known, not only packed clips.
    const double length = video ? video->length() : 0;
    // 30 s of 120 s puts the slider at 0.25. An unknown length of 0 gives 0 instead of a division
    // by zero.
    if (UI::Slider* slider = playbackSlider.Get())
        slider->SetValueWithoutNotify(length > 0 ? static_cast<float>(time / length) : 0.0f);
    if (UI::Text* text = playbackTimeText.Get())
        text->text = FormatTime(time);
}

void ToolPlaybackController::OnClickPlayPause() {
    if (Media::VideoPlayer* video = Video()) {
        // A paused video takes the second branch, so the same button resumes it.
        if (video->isPlaying() && !video->isPaused())
            video->Pause();
        else if (video->hasSource() || !video->url.empty() || video->clip)
            video->Play();
    }
    UpdatePlayback();
}

void ToolPlaybackController::OnDragPlaybackSlider(float v) {
    if (!sliderView || !sliderView->isFocused)
        return;
    Media::VideoPlayer* video = Video();
    if (!video)
        return;
    const double length = video->length();
    if (length > 0)
        video->SetTime(length * static_cast<double>(v));
}

}  // namespace Lumo::Tool
