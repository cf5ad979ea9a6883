// The editor's playback bar: a play/pause button, a slider to scrub the shown video and its
// time in seconds. Every 0.2 s the bar follows the video (the button's mark, the slider's place,
// the time text) except while the pointer is over the slider, so that the author's drag is not
// fought by the refresh; only a drag over the slider seeks.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace Lumo::Media {
class VideoPlayer;
}
namespace Lumo::UI {
class Button;
class Image;
class Slider;
class Text;
struct Sprite;
}  // namespace Lumo::UI

namespace Lumo::Tool {

// Tells the playback bar whether the pointer is over its slider.
class ToolPlaybackSliderView : public Component, public UI::IPointerEnterHandler, public UI::IPointerExitHandler {
public:
    bool isFocused = false;

    void OnPointerEnter(UI::PointerEventData&) override { isFocused = true; }
    void OnPointerExit(UI::PointerEventData&) override { isFocused = false; }
    void OnDisable() override { isFocused = false; }
};

class ToolPlaybackController : public Component {
public:
    static constexpr double kRefreshInterval = 0.2;

    Ref<UI::Button> playPauseButton;
    Ref<UI::Image> playPauseImage;
    std::shared_ptr<UI::Sprite> playSprite;
    std::shared_ptr<UI::Sprite> pauseSprite;
    Ref<UI::Slider> playbackSlider;
    Ref<UI::Text> playbackTimeText;
    Ref<ToolPlaybackSliderView> sliderView;

    void Start() override;
    void OnClickPlayPause();
    void OnDragPlaybackSlider(float v);
    // Shows the video's state now (the routine does so every kRefreshInterval).
    void UpdatePlayback();

    // Whole seconds, at least two digits.
    static std::string FormatTime(double seconds);

private:
    Routine RefreshLoop();
    Media::VideoPlayer* Video() const;
};

// The tool plays no narration beside the video; the narration's start is heard and ignored.
class ToolAccompanimentManager : public Component {
public:
    void OnStartAudioSource() {}
};

}  // namespace Lumo::Tool
