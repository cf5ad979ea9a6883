/*
 * Polls the asset cache until its checks pass, then counts down or finishes at once.
 * UpdateProgress sets the _preloadDone flag that the polling routine watches. Both routes end in
 * OnPreloadDoneFunc, which raises the event before it may load the next scene.
 */
#include "player/PreloadScreenController.h"

#include <string>

#include "delivery/AssetsCacheController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

void PreloadScreenController::Start() {
    StartRoutine(WaitForAssets());
}

Routine PreloadScreenController::WaitForAssets() {
    while (!PreloadDone()) {
        // The wait comes before the check, so even assets that are ready at once cost one
        // interval.
        co_await WaitForSeconds(kCheckInterval);
        UpdateProgress();
    }
    if (shouldCountdown)
        StartCountdown();
    else
        OnPreloadDoneFunc();
}

void PreloadScreenController::UpdateProgress() {
    if (_preloadDone) return;
    Cache::AssetsCacheController* assets = Cache::AssetsCacheController::instance();
    // Without a cache the flag stays false, so the next poll tries again.
    if (!assets) {
        StatusTextView::TryWriteText(
            "Tried to access Lumo.Cache.AssetsCacheController.instance from PreloadScreenController->UpdateProgress() "
            "but it is null",
            1, LogType::Warning);
        return;
    }
    bool done = assets->TryLoadTestUnitMaterial();
    // A failed material test short-circuits both bundle checks.
    if (shouldAlsoCheckMainObbLoadStatus) done = done && assets->MainobbAssetBundleIsLoadedSuccessfully();
    if (shouldAlsoCheckPatchObbLoadStatus) done = done && assets->PatchobbAssetBundleIsLoadedSuccessfully();
    _preloadDone = done;
    if (!done) {
        if (SceneObject* note = ResFreeTextGO.Get()) note->SetActive(true);
    }
}

void PreloadScreenController::StartCountdown() {
    StartRoutine(Countdown());
}

Routine PreloadScreenController::Countdown() {
    if (SceneObject* note = ResFreeTextGO.Get()) note->SetActive(false);
    // A duration of 3 shows 3, 2 and 1 for a second each; 0 or less skips straight to the final 0.
    for (int count = CountdownDuration; count >= 1; --count) {
        ShowCount(count);
        co_await WaitForSeconds(1);
    }
    ShowCount(0);
    OnPreloadDoneFunc();
}

void PreloadScreenController::ShowCount(int value) {
    if (UI::Text* text = CountdownText.Get()) text->text = std::to_string(value);
}

void PreloadScreenController::OnPreloadDoneFunc() {
    OnPreloadDone.RaiseGuarded([](const std::exception& e) { StatusTextView::LogException(e); });
    if (shouldLoadIndicatedSceneOnPreloadDone) (void)engine().LoadSceneAsync(NextSceneName);
}

}  // namespace Lumo::Player
