// BottomCanvasController: the control bar under the video. Its buttons play and pause the
// video, mute and unmute the player's sound, step to the next or previous set of the tour
// (wrapping at the ends), go to the home set, switch between a set's main and alternative
// video, switch VR on or off, and confirm the viewer's interest in the current experience.
// Each goes through the video controller (or the main controller for VR) that is there at the
// moment of the click; without one the click does nothing.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Image;
class InputField;
class Sprite;
}  // namespace Lumo::UI

namespace Lumo::Player {

class BottomCanvasController : public Component {
public:
    Ref<UI::Image> playPauseImage;
    std::shared_ptr<UI::Sprite> playSprite;
    std::shared_ptr<UI::Sprite> pauseSprite;
    Ref<UI::Image> muteImage;
    std::shared_ptr<UI::Sprite> mutedSprite;
    std::shared_ptr<UI::Sprite> unMutedSprite;
    Ref<UI::InputField> emailInput;  // not used by the bar
    Ref<SceneObject> bookingConfirmationObject;
    std::vector<Ref<SceneObject>> objectsToHideWhileDisplayingConfirmation;
    float bookingConfirmationDisplayTime = 3;

    // The play/pause picture follows the video also when something else plays or pauses it
    // (a set change plays the new set).
    void Update() override;

    // Pauses a playing video, plays a paused or stopped one.
    void OnClickPlayPause();
    void OnClickMuteUnmute();
    void OnClickNextVideo();
    void OnClickPrevVideo();
    void OnClickHome();
    void OnClickBack();
    void OnClickSwitchSeason();
    void OnClickSwitchVR();
    void OnClickInterestedConfirmed();

    bool MediaMuted() const { return mediaMuted; }
    bool IsShowingConfirmation() const { return confirmation_.IsRunning(); }

private:
    void ShowPlayState(bool playing);
    void StepSet(bool forward);
    Routine ConfirmationDisplay();

    bool mediaMuted = false;
    RoutineHandle confirmation_;
    float confirmationShown_ = 0;
};

}  // namespace Lumo::Player
