// DynamicMacDockStyleButtonsController: the magnifying dock whose buttons are made when it
// wakes, one per experience of the playlist configuration (the map form, or with ReadPlpl the
// newer saved form with its main experience, icons and display names), and filled with each
// experience's picture and name from the cache. It scales the buttons' raw icons.
//
// The button template is a function that builds one button (an object with a
// LoadExperienceButton) under the given container, since objects are not cloned.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "content/ExperienceSet.h"
#include "menus/docks/MacDockStyleButtonsController.h"

namespace Lumo::Player {

class DynamicMacDockStyleButtonsController : public MacDockStyleButtonsController {
public:
    using ButtonTemplate = std::function<SceneObject&(SceneObject& container)>;

    bool SpawnExperienceButtonsDynamically = true;
    bool ReadPlpl = false;
    // An object with an image showing the main experience's picture as well; may be none.
    Ref<SceneObject> additionalPortalImage;
    ButtonTemplate experienceButtonTemplate;
    bool useRawImage = false;
    Ref<UI::Image> menuButtonRawImage;

protected:
    void Create() override;
    UI::Image* Picture(LoadExperienceButton& button) const override { return button.rawIcon.Get(); }
    void ShowLoadedPicture(LoadExperienceButton& loaded) override;

private:
    void SpawnExperienceButtonsFromConfigInfoFile();
    void SpawnExperienceButtonsFromSavedConfig();
    // Replaces the container's buttons with one per set; false when nothing could be made.
    bool ReplaceButtons(const std::vector<ExperienceSet>& sets, bool fromSavedConfig);
    void FillButtons();
    void FillButtonsFromSavedConfig();
    // The experience's main controller path becomes the middle button's experience.
    void PointMainControllerAtMiddleButton();
};

}  // namespace Lumo::Player
