// The side panel's list of video sets: one row per set of the current experience, in list
// order, editing the set's fields, loading it into the view, removing it, and reordering by
// dragging its handle (the dragged set swaps places with the one it is dropped on).
//
// Rows name their set by videoID; every structural change rebuilds the rows from the
// experience, and a removal removes the set with the row's id. One controller lives per scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "tool/RowReorder.h"

namespace Lumo {
class VideoSet;
}
namespace Lumo::UI {
class Button;
class Dropdown;
class Image;
class InputField;
class Text;
}  // namespace Lumo::UI

namespace Lumo::Tool {

class ToolVideoEntreeView;

class ToolVideoEntreesController : public Component,
                                   public Singleton<ToolVideoEntreesController, SingletonPolicy::FirstLives> {
public:
    Ref<SceneObject> videoEntreesParent;
    // Builds one row under the list (the engine has no cloning).
    std::function<ToolVideoEntreeView*(SceneObject& parent)> rowTemplate;
    Ref<UI::Text> runningVideoText;

    void Awake() override;

    void UpdateVideoEntrees();
    ToolVideoEntreeView* SpawnVideoEntree(const VideoSet& set);
    void OnClickAddVideoSet();
    // Loads the row's set into the view; refreshes the rows, rebuilds the pins, closes the menus.
    void EditVideoEntree(ToolVideoEntreeView& row);
    // Shows the name of the set being shown on the running-video label.
    static void ShowRunningVideo();
    std::vector<ToolVideoEntreeView*> Rows() const;

private:
    std::vector<Ref<ToolVideoEntreeView>> rows_;
};

class ToolVideoEntreeView : public Component {
public:
    Ref<SceneObject> inputsParent;
    float shrinkedViewHeight = 44;
    float expandedViewHeight = 300;
    Ref<UI::Button> editButton;
    Ref<UI::Text> indexText;
    Ref<UI::InputField> nameInput;
    Ref<UI::Dropdown> videoPathTypeDropdown;
    Ref<UI::InputField> videoUrlInput;
    Ref<UI::InputField> altVideoUrlInput;
    Ref<SceneObject> browseVideoButton;
    Ref<UI::Dropdown> screenshotPathTypeDropdown;
    Ref<UI::InputField> screenshotUrlInput;
    Ref<SceneObject> browseScreenshotButton;
    Ref<UI::InputField> accompanimentUrlInput;
    bool browsingForScreenshot = true;
    static constexpr float reorderMouseDelta = RowReorder::kMouseDelta;
    Color reorderBGColor{0.2f, 0.5f, 0.9f, 1};
    Color loadBGColor{0.2f, 0.6f, 0.3f, 1};
    Ref<SceneObject> camRotationSaver;
    Ref<UI::Text> Nubmer;
    Ref<UI::Image> background;

    std::int32_t VideoID() const { return _videoID; }
    void SetVideoID(std::int32_t id) { _videoID = id; }
    int VideoIndex() const;
    bool ImLoaded() const;

    void Start() override;
    void UpdateView();
    void OnNameChanged(const std::string& text);
    void OnVideoUrlChanged(const std::string& text);
    void OnAltVideoUrlChanged(const std::string& text);
    void OnScreenshotUrlChanged(const std::string& text);
    void OnAccompanimentUrlChanged(const std::string& text);
    void OnChangeVideoPathType(int t);
    void OnChangeScreenshotPathType(int t);
    void OnClickSetCameraRotation();
    void OnClickBrowseVideo();
    void OnClickBrowseScreenshot();
    void OnClickLoad();
    void OnClickRemove();
    void OnViewToggle(bool open);
    void BeginReordering();
    void EndReordering();
    int CurrentReorderIndex() const { return reorder_.curIndex; }

private:
    VideoSet* Set() const;
    Routine Reorder();

    std::int32_t _videoID = 0;
    Color savedBGColor_;
    RowReorder reorder_;
    RoutineHandle reorderRoutine_;
};

}  // namespace Lumo::Tool
