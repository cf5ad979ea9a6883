/*
 * Builds the start-up scene in code: the services, a camera, a canvas with two centred labels, and
 * last the controller, which is handed the labels, the countdown settings and the name of the next
 * scene before it is switched on.
 */
#include "app/PreloadScene.h"

#include "app/DeliveryServices.h"
#include "app/UiLayout.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PreloadScreenController.h"

namespace Lumo::App {

namespace {

UI::Text& CentredText(Engine& engine, SceneObject& canvas, const char* name, const char* text, int fontSize,
                      Vector2 position) {
    SceneObject& object = engine.CreateObject(name, &canvas);
    auto& rect = object.AddComponent<UI::RectTransform>();
    rect.anchoredPosition = position;
    rect.sizeDelta = {900, 80};
    return AddLabel(object, text, fontSize, UI::TextAnchor::MiddleCenter);
}

}  // namespace

Player::PreloadScreenController& BuildPreloadScene(Engine& engine, const PlayerSettings& settings,
                                                   const std::string& nextScene) {
    // The asset sources this screen waits for are the ones the player goes on with.
    AddDeliveryServices(engine, settings);
    AddAssetSources(engine, settings);

    SceneObject& camera = engine.CreateObject("Main Camera");
    camera.AddComponent<UI::Camera>().fieldOfView = settings.fieldOfView;

    SceneObject& canvas = engine.CreateObject("PreloadCanvas");
    canvas.AddComponent<UI::Canvas>();
    UI::Text& countdown = CentredText(engine, canvas, "CountdownText", "", 72, {0, 0});
    // Sits 90 below the countdown; both boxes are 80 high, so 10 units stay free between them.
    UI::Text& waiting = CentredText(engine, canvas, "ResFreeText", kPreloadWaitingText, 28, {0, -90});
    waiting.gameObject().SetActive(false);

    SceneObject& object = engine.CreateObject("PreloadScreen");
    // Inactive first, so the controller does not start on empty fields; everything it needs is set
    // before the SetActive(true) below.
    object.SetActive(false);
    auto& preload = object.AddComponent<Player::PreloadScreenController>();
    preload.ResFreeTextGO = &waiting.gameObject();
    preload.CountdownText = &countdown;
    preload.CountdownDuration = settings.preloadCountdown;
    // A duration of 0 or less turns the countdown off; a setting of 3 leaves it on.
    preload.shouldCountdown = settings.preloadCountdown > 0;
    preload.NextSceneName = nextScene;
    object.SetActive(true);
    return preload;
}

}  // namespace Lumo::App
