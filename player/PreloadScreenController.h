// PreloadScreenController: the first screen of the app. It holds the app until the packed
// assets can be read (and, where asked, the expansion bundles are open), showing a note while
// they cannot, then counts down on a text ("3", "2", "1", "0") and moves on to the next scene.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Text;
}

namespace Lumo::Player {

class PreloadScreenController : public Component {
public:
    // Shown while the packed assets are not usable.
    Ref<SceneObject> ResFreeTextGO;
    bool shouldLoadIndicatedSceneOnPreloadDone = true;
    std::string NextSceneName;
    Event<> OnPreloadDone;
    bool shouldCountdown = true;
    int CountdownDuration = 3;
    Ref<UI::Text> CountdownText;
    bool shouldAlsoCheckMainObbLoadStatus = false;
    bool shouldAlsoCheckPatchObbLoadStatus = false;
    int currentProgressPercent = -1;

    void Start() override;

    void UpdateProgress();
    void StartCountdown();
    void OnPreloadDoneFunc();
    bool PreloadDone() const { return _preloadDone; }

    // Seconds between two looks at the packed assets.
    static constexpr double kCheckInterval = 0.5;

private:
    Routine WaitForAssets();
    Routine Countdown();
    void ShowCount(int value);

    bool _preloadDone = false;
};

}  // namespace Lumo::Player
