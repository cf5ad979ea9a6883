// HomeMenuController: the home menu inside the player. Opening it (the back-to-home button)
// pauses the video, hides the player's own interface, turns the menu to face the viewer and
// shows a still picture on the sphere instead of the video; its play button resumes the video
// (or starts the content when nothing was paused).
//
// The still picture is put into the sphere's material under MainTextureName by a routine at
// the end of every frame while the menu is open, so it wins over anything that writes the
// video's picture into the same material during the frame; when the override ends, the
// material gets back the texture it had before.
//
// Beyond the plain rules: the player's interface comes back when the menu closes (exactly
// when the menu hid it, so closing a menu that never opened changes nothing), an override
// switched off and on again before the routine's next step stays on, and disabling the
// component gives the material back its texture only when an override was under way.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/ui/Material.h"

class GazeUIPanel;

namespace Lumo {
class MultiMediaController;
}
namespace Lumo::Player {
class MainController;
}
namespace Lumo::Media {
struct Texture;
}
namespace Lumo::UI {
class CanvasGroup;
class UIPanel;
}  // namespace Lumo::UI

namespace Lumo::UI::Controllers {

class HomeMenuController : public Component {
public:
    std::shared_ptr<Material> TargetMaterial;
    std::string MainTextureName = Material::kMainTextureName;
    std::shared_ptr<Media::Texture> OverrideTexture;
    Ref<SceneObject> HomeMenuCanvas;
    Ref<UIPanel> MainUIPanel;
    // The player's own interface, hidden while the home menu is open.
    std::vector<Ref<GazeUIPanel>> UIGazeUIPanels;
    std::vector<Ref<UIPanel>> UIPanels;
    std::vector<Ref<CanvasGroup>> UICanvasGroups;
    std::vector<Ref<SceneObject>> UIGameObjects;

    // Found on first use, then kept.
    Player::MainController* MainController();
    Lumo::MultiMediaController* MultiMediaController();
    SceneObject* MainCamera();

    void Start() override;
    void OnDisable() override;

    void TurnOnMenu();
    void TurnOffMenu();
    void OnClickPlay();
    void OnClickBackToHome();
    void OnClickTutorial() {}
    void OnClickExperiences() {}
    void StartTextureOverride();
    void StopTextureOverride();

    bool IsMenuOpen() const { return menuOpen_; }
    bool IsOverridingTexture() const { return overriding_; }
    bool VideoHasBeenPaused() const { return videoHasBeenPaused; }

private:
    Routine OverrideTextureRoutine();
    void SetInterfaceElements(bool state);
    void PutOriginalTextureBack();

    Ref<Player::MainController> _mainController;
    Ref<Lumo::MultiMediaController> _multiMediaController;
    Ref<SceneObject> _mainCamera;
    RoutineHandle overrideRoutine_;
    std::shared_ptr<Media::Texture> OriginalTexture;
    bool shouldKeepOverridingTexture = false;
    bool videoHasBeenPaused = false;
    // The override took the material's texture and has not given it back yet.
    bool overriding_ = false;
    bool menuOpen_ = false;
    // The menu hid the player's interface and owes it back.
    bool interfaceHidden_ = false;
};

}  // namespace Lumo::UI::Controllers
