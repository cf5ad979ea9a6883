// CanvasMonoController: the start screen of a desktop kiosk without a headset. It plays a demo
// video on a flat player, welcomes the visitor and, where the kiosk asks for it, takes the
// visitor's e-mail before the content starts. onSessionStarted tells who the session is for:
// the e-mail, or "anonym".
//
// Outside the demo-video start mode of the main controller the screen stays hidden and the
// session starts at once, anonymously. The desktop's on-screen keyboard program exists only
// on Windows; elsewhere asking for it logs once that there is none.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::Media {
class VideoPlayer;
}
namespace Lumo::UI {
class InputField;
}

namespace Lumo::Player {

class CanvasMonoController : public Component {
public:
    // Whom a session is for when the visitor gives no e-mail.
    static constexpr const char* kAnonymous = "anonym";

    Ref<SceneObject> noVrMenu;
    Ref<SceneObject> state1;
    Ref<SceneObject> state2;
    Ref<SceneObject> TutorialHolder;
    Ref<Media::VideoPlayer> planeVideoPlayer;
    std::string videoPath;  // below the persistent data folder
    Ref<UI::InputField> emailInput;
    Ref<SceneObject> errorMessageText;
    float textDisplayTime = 3;
    bool shouldShowEmailInput = false;
    bool shouldHaveTutorial = false;
    Event<std::string> onSessionStarted;

    void Start() override;

    void OnClickStart();
    void OnClickConfirm();
    void OnClickCross();
    void OnClickHiddenButton();
    void OnClickShowKeyboard();
    void showVideoOnly();
    void PlayDemoVideo();
    void PauseDemoVideo();

    bool IsShowingError() const { return errorDisplay_.IsRunning(); }

private:
    void StartSession(const std::string& who);
    void StartContent();
    void StartDemoVideo();
    Routine DemoVideo();
    Routine ErrorDisplay();
    void ShowDemoPlayerChildren(bool shown);

    RoutineHandle demoVideo_;
    RoutineHandle errorDisplay_;
};

}  // namespace Lumo::Player
