// ExperienceButtonsController: the row of experience buttons in front of the viewer, the base of
// the dock and carousel layouts. It keeps the buttons in row order and which of them was loaded
// and gazed at last; a layout places them each frame (UpdateExperienceButtons) and the video
// controller asks it to show the loaded experience when a video starts (UpdateView).
//
// The row is read from the children of experienceButtonsParent when the component wakes (a
// layout may first make those children). The row made last is the instance.
#pragma once

#include <vector>

#include "gaze_ui/DynamicCanvasController.h"
#include "gaze_ui/GazeUIPanel.h"
#include "menus/docks/LoadExperienceButton.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::Player {

class ExperienceButtonsController : public Component,
                                    public Singleton<ExperienceButtonsController, SingletonPolicy::LatestWins> {
public:
    bool roundOnRuntime = true;
    Ref<SceneObject> head;
    Ref<DynamicCanvasController> dcController;
    Ref<GazeUIPanel> myPannel;
    Ref<UI::Image> menuButtonImage;
    Ref<SceneObject> experienceButtonsParent;

    int LoadedExperienceIndex() const { return loadedExperienceIndex_; }
    void SetLoadedExperienceIndex(int index) { loadedExperienceIndex_ = index; }
    int FocusedExperienceIndex() const { return focusedExperienceIndex_; }
    void SetFocusedExperienceIndex(int index) { focusedExperienceIndex_ = index; }
    int ButtonsCount() const { return buttonsCount; }
    // The buttons' objects in row order (the carousels turn it).
    const std::vector<Ref<SceneObject>>& ButtonsInRowOrder() const { return buttonRects; }

    void Awake() override;
    void LateUpdate() override;

    // Lays the row out; the base has no layout.
    virtual void UpdateExperienceButtons() {}
    // Shows the loaded experience's icon on the menu button.
    virtual void UpdateView();

protected:
    // The creation step: the row is read from the container's children.
    virtual void Create() { CollectButtons(); }
    void CollectButtons();
    // The loaded button's component when the loaded index names a button of the row.
    LoadExperienceButton* LoadedButton() const;
    // The object of button i in row order, or null.
    SceneObject* ButtonAt(int i) const;
    // Turns the row order by `moves` places: for a positive sign the first button goes to the
    // end each time, for a negative sign the last comes to the front.
    void ShiftRowOrder(int sign, long long moves);
    // Every button turns to face away from the world origin.
    void FaceButtonsAwayFromOrigin();

    int buttonsCount = 0;
    std::vector<Ref<SceneObject>> buttonRects;
    std::vector<Ref<LoadExperienceButton>> buttonLEBScript;

private:
    int loadedExperienceIndex_ = -1;
    int focusedExperienceIndex_ = -1;
};

}  // namespace Lumo::Player
