/*
 * Builds the playback strip around one ToolPlaybackController. The button and the slider call into
 * the controller, and the controller is given pointers to the widgets and sprites it works with.
 * The callbacks hold a Ref and test it, so an event that comes after the controller is gone does
 * nothing.
 */
#include "app/ToolPlaybackBar.h"

#include "app/PlayerIcons.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tool/ToolPlaybackController.h"
#include "tool/ToolWidgets.h"

namespace Lumo::App {

using namespace Tool::Widgets;

Tool::ToolPlaybackController* BuildToolPlaybackBar(SceneObject& sidePanel) {
    UI::Image& bar = MakePanel(sidePanel, "PlaybackBar", {340, 44}, {4, 8}, {0, 0}, {0, 0}, {0.16f, 0.17f, 0.2f, 1});
    SceneObject& b = bar.gameObject();
    auto& controller = b.AddComponent<Tool::ToolPlaybackController>();
    Ref<Tool::ToolPlaybackController> ref(&controller);

    UI::Button& button = MakeButton(b, "PlayPause", "", {40, 36}, {4, 0}, [ref] {
        if (ref) ref->OnClickPlayPause();
    }, {0, 0.5f}, {0, 0.5f});
    UI::Image& mark = MakePanel(button.gameObject(), "Mark", {24, 24}, {}, {0.5f, 0.5f}, {0.5f, 0.5f}, kLabel);
    // The mark covers the middle of the button, so it must let the pointer through.
    mark.raycastTarget = false;
    controller.playPauseButton = &button;
    controller.playPauseImage = &mark;
    controller.playSprite = PlayIcon();
    controller.pauseSprite = PauseIcon();
    mark.sprite = controller.playSprite;

    // The slider spans 52 to 278 of the bar's 340, and the time label, placed from the right edge,
    // spans 284 to 334.
    UI::Slider& slider = MakeSlider(b, "PlaybackSlider", {226, 16}, {52, 0}, 0, 1, {0, 0.5f}, {0, 0.5f});
    slider.onValueChanged.Add([ref](float v) {
        if (ref) ref->OnDragPlaybackSlider(v);
    });
    controller.playbackSlider = &slider;
    controller.sliderView = &slider.gameObject().AddComponent<Tool::ToolPlaybackSliderView>();

    controller.playbackTimeText = &MakeLabel(b, "PlaybackTime", "00", {50, 36}, {-6, 0}, 16,
                                             UI::TextAnchor::MiddleRight, {1, 0.5f}, {1, 0.5f});
    return &controller;
}

}  // namespace Lumo::App
