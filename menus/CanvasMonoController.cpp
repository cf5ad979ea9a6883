/*
 * Moves the start screen between its first panel (state1), the e-mail step (state2) and the
 * content, while a routine prepares and plays the demo video. The click handlers that lead to the
 * content store the guest e-mail and go through StartContent, which hides the screen and stops the
 * video before it starts the app. The two routine handles are shared state: an earlier routine is
 * stopped through its handle before a new one takes its place, so two of a kind do not work on the
 * same objects.
 */
#include "menus/CanvasMonoController.h"

#include "accounts/API.h"
#include "accounts/UserManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/io/Application.h"
#include "platform/io/FileUrl.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/InputField.h"
#include "player/MainController.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

namespace {

void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void CanvasMonoController::Start() {
    MainController* main = MainController::instance();
    // A missing main controller counts as "not the demo-video mode" too, so the session still
    // starts.
    if (!main || main->mainControllerState != MainControllerState::startFromDemoVideo) {
        StartSession(kAnonymous);
        return;
    }
    Show(noVrMenu, true);
    Show(state1, true);
    Show(state2, false);
    StartDemoVideo();
}

void CanvasMonoController::StartSession(const std::string& who) {
    // An exception from a listener is logged and shown as status text instead of reaching the
    // caller, so OnClickConfirm and OnClickStart still go on to the content.
    onSessionStarted.RaiseGuarded([](const std::exception& e) {
        Log::Error("Exception caught when invoking onSessionStarted in CanvasMonoController");
        StatusTextView::LogException(e);
    }, who);
}

void CanvasMonoController::StartDemoVideo() {
    demoVideo_.Stop();
    demoVideo_ = StartRoutine(DemoVideo());
}

Routine CanvasMonoController::DemoVideo() {
    Ref<Media::VideoPlayer> player = planeVideoPlayer;
    if (!player) co_return;
    player->Stop();
    player->source = Media::VideoSource::Url;
    player->url = IO::PathToFileUrl(IO::Application::persistentDataPath() + "/" + videoPath);
    player->Prepare();
    while (player && !player->isPrepared()) co_await NextFrame();
    // The player can be destroyed during the frames spent waiting, so it is tested again before
    // use.
    if (player) player->Play();
}

void CanvasMonoController::showVideoOnly() {
    Show(noVrMenu, true);
    Show(state1, false);
    Show(state2, false);
    StartDemoVideo();
}

void CanvasMonoController::ShowDemoPlayerChildren(bool shown) {
    if (!planeVideoPlayer) return;
    for (SceneObject* child : planeVideoPlayer->gameObject().children()) child->SetActive(shown);
}

void CanvasMonoController::PauseDemoVideo() {
    ShowDemoPlayerChildren(false);
    if (planeVideoPlayer) planeVideoPlayer->Pause();
}

void CanvasMonoController::PlayDemoVideo() {
    ShowDemoPlayerChildren(true);
    if (planeVideoPlayer) planeVideoPlayer->Play();
}

void CanvasMonoController::OnClickStart() {
    if (!shouldShowEmailInput) {
        StartSession(kAnonymous);
        OnClickHiddenButton();
        return;
    }
    Show(state1, false);
    Show(state2, true);
    OnClickShowKeyboard();
    if (planeVideoPlayer) planeVideoPlayer->gameObject().SetActive(false);
}

void CanvasMonoController::OnClickShowKeyboard() {
    // The kiosk's on-screen keyboard is the desktop's own program on Windows; this build
    // has no such program to start.
    static bool told = false;
    if (told) return;
    told = true;
    Log::Warning("The on-screen keyboard is not available on this system");
}

void CanvasMonoController::StartContent() {
    Show(noVrMenu, false);
    // The demo video goes with its screen, sound and all.
    demoVideo_.Stop();
    if (planeVideoPlayer) planeVideoPlayer->Stop();
    if (MainController* main = MainController::instance()) main->StartApp("");
}

void CanvasMonoController::OnClickHiddenButton() {
    if (UserManager* users = UserManager::instance()) users->guestEmail = kAnonymous;
    StartContent();
}

void CanvasMonoController::OnClickCross() {
    // Undoes what OnClickStart did for the e-mail step, where the player's object was switched
    // off; the video then starts again from its preparation.
    if (planeVideoPlayer) planeVideoPlayer->gameObject().SetActive(true);
    StartDemoVideo();
    Show(state2, false);
    Show(state1, true);
}

void CanvasMonoController::OnClickConfirm() {
    // Without an input field the text is empty and goes through the same check as typed text.
    const std::string email = emailInput ? emailInput->text() : std::string();
    if (!API::API::isEmail(email)) {
        // A second refusal during the message restarts it with its full display time. The stopped
        // run leaves state2 hidden, and the new run shows it again at its end.
        errorDisplay_.Stop();
        errorDisplay_ = StartRoutine(ErrorDisplay());
        return;
    }
    // The e-mail is stored before the event is raised, so listeners already find it in the user
    // manager.
    if (UserManager* users = UserManager::instance()) users->guestEmail = email;
    StartSession(email);
    StartContent();
    Show(TutorialHolder, true);
}

Routine CanvasMonoController::ErrorDisplay() {
    Show(state2, false);
    Show(errorMessageText, true);
    float left = textDisplayTime;
    while (left > 0) {
        // The wait comes before the click test, so a press from the frame in which the message
        // appeared does not close it. With textDisplayTime 3 the message stays about three seconds
        // unless a click ends it.
        co_await NextFrame();
        if (Input::GetMouseButtonDown(0)) break;
        left -= Time().deltaTime;
    }
    Show(errorMessageText, false);
    Show(state2, true);
}

}  // namespace Lumo::Player
