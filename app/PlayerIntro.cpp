#include "app/PlayerIntro.h"

#include <memory>

#include "app/UiLayout.h"
#include "platform/core/Ref.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Text.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"
#include "player/intro/ListenerSubscription.h"
#include "player/intro/TrailerVideoIntroductionController.h"
#include "player/intro/TutorialV2.h"

namespace Lumo::App {

namespace {

using Player::Tutorial::V2::TutorialStepV2;
using Player::Tutorial::V2::TutorialV2;

// The trailer plays on a sphere of its own while the content's sphere, UI and pins are hidden;
// the tour is started when it finishes (by its end or a tap).
void BuildTrailer(Engine& engine, const PlayerSettings& settings, const PlayerScene& scene) {
    if (settings.introTrailer.empty() || !scene.main)
        return;
    // Only a player that would start the tour at once waits for the trailer; the other start
    // modes have their own first screen.
    if (scene.main->mainControllerState != Player::MainControllerState::startVRStraight)
        return;
    scene.main->mainControllerState = Player::MainControllerState::manual;

    SceneObject& object = engine.CreateObject("TrailerSphere");
    object.SetActive(false);
    auto& surface = object.AddComponent<UI::Renderer>();
    surface.sharedMaterial = std::make_shared<UI::Material>();
    auto& trailer = object.AddComponent<Player::TrailerVideoIntroductionController>();
    trailer._videoAssetEndpointPath = settings.introTrailer;
    trailer._targetRenderer = &surface;
    trailer._skipTrailerOnClick = settings.introTrailerSkipOnClick;
    trailer._videoAudioVolume = settings.introTrailerVolume;
    trailer._introAudioDelay = settings.introTrailerNarrationDelay;
    if (!settings.introTrailerNarration.empty()) {
        // Decoded by the sound backend when it first plays.
        auto clip = std::make_shared<Media::AudioClip>();
        clip->name = "trailer narration";
        clip->path = settings.introTrailerNarration;
        trailer._introAudioClip = std::move(clip);
    }
    trailer._shouldHideObjectsWhenPlaying = true;
    if (scene.video)
        trailer._objectsToHide.emplace_back(&scene.video->gameObject());
    if (scene.playerUi)
        trailer._objectsToHide.emplace_back(&scene.playerUi->gameObject());
    if (scene.pinsParent)
        trailer._objectsToHide.emplace_back(scene.pinsParent);
    Ref<Player::MainController> main(scene.main);
    trailer._OnIntroductionFinished.Add([main] {
        if (main && !main->appStartedState)
            main->StartApp(main->experiencePath);
    });
    object.SetActive(true);
}

// A label on the player's canvas that the tutorial's steps write into.
UI::Text& MakeTutorialLabel(Engine& engine, SceneObject& canvas) {
    SceneObject& o = engine.CreateObject("TutorialText", &canvas);
    auto& rect = o.AddComponent<UI::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0};
    rect.anchoredPosition = {0, 120};
    rect.sizeDelta = {900, 40};
    auto& text = AddLabel(o, {}, 26);
    o.SetActive(false);
    return text;
}

// The tutorial starts when the first set's interface turns on, so its pins are there to arrive.
void BuildTutorial(Engine& engine, const PlayerSettings& settings, const PlayerScene& scene) {
    if (!settings.introTutorial || !scene.playerUi || !scene.media)
        return;
    UI::Text& label = MakeTutorialLabel(engine, scene.playerUi->gameObject());
    Ref<UI::Text> text(&label);
    auto say = [text](const char* what) {
        return [text, what] {
            if (!text)
                return;
            text->text = what;
            text->gameObject().SetActive(true);
        };
    };

    SceneObject& object = engine.CreateObject("Tutorial");
    object.SetActive(false);
    auto& narration = object.AddComponent<Media::AudioSource>();
    auto& tutorial = object.AddComponent<TutorialV2>();
    tutorial.startOnAwake = false;
    tutorial.soundsPlayer = &narration;
    tutorial.gazablesCanvas = scene.pinsParent;
    tutorial.PinsArrivalTotalTime = 2;
    Ref<TutorialV2> self(&tutorial);

    TutorialStepV2 welcome;
    welcome.title = "Welcome";
    welcome.delay = 3;
    welcome.onStartEvs.Add(say(kTutorialWelcomeText));
    welcome.onStartEvs.Add([self] {
        if (self)
            self->AddListenerToOnSingleClick();
    });
    // From here a gaze on any pin moves on.
    welcome.onDelayEvs.Add([self] {
        if (self)
            self->AnimatePinsArrival();
    });
    welcome.onEndEvs.Add(say(kTutorialGazeText));

    TutorialStepV2 done;
    done.title = "Done";
    done.delay = 3;
    done.onStartEvs.Add(say(kTutorialDoneText));
    done.onEndEvs.Add([self] {
        if (!self)
            return;
        self->cr_onSingleClickHasSkipTutorialListener();
        self->RemovePinsListeners();
        self->EndTutorial();
    });
    tutorial.steps = {welcome, done};
    tutorial.onTutorialEnd.Add([text] {
        if (text)
            text->gameObject().SetActive(false);
    });
    object.SetActive(true);

    // Once, at the first set; the subscription lives with the tutorial's start listener.
    auto start = std::make_shared<Player::ListenerSubscription<MultiMediaController>>();
    *start = Player::ListenerSubscription<MultiMediaController>(
        *scene.media, &MultiMediaController::OnTurnOnUi, [self, weak = std::weak_ptr(start)] {
            if (self && !self->tutorialPlaing && self->curStepIndex < 0)
                self->StartTutorial();
            if (auto s = weak.lock())
                s->Remove();
        });
    // The tutorial's start event keeps the subscription alive until it has removed itself.
    tutorial.onTutorialStart.Add([start] {});
}

}  // namespace

void BuildPlayerIntro(Engine& engine, const PlayerSettings& settings, const PlayerScene& scene) {
    BuildTrailer(engine, settings, scene);
    BuildTutorial(engine, settings, scene);
}

}  // namespace Lumo::App
