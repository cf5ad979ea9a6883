// The playlist editor's list: one row per experience entry of the current playlist, editing
// its name, showing its icon and screenshot, making it the main experience, removing it and
// reordering by drag (the rule of RowReorder). Rows name their entry by experienceID. One controller lives per scene.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"
#include "tool/RowReorder.h"

struct ExperienceSet;

namespace Lumo::UI {
class Button;
class Image;
class InputField;
class Text;
struct Sprite;
}  // namespace Lumo::UI

namespace Lumo::Tool {

class ToolPlayListEntreeView;

class ToolPlayListEntreesController
    : public Component,
      public Singleton<ToolPlayListEntreesController, SingletonPolicy::FirstLives> {
public:
    Ref<SceneObject> playListEntreesParent;
    std::function<ToolPlayListEntreeView*(SceneObject& parent)> rowTemplate;
    Ref<UI::Image> screenshotViewer;

    void Awake() override;
    void UpdatePlayListEntrees();
    ToolPlayListEntreeView* SpawnPlayListEntree(const ExperienceSet& entry);
    void OnClickAddPlayListSet();
    // What the browser's choice adds: an entry read from a ".lumo" file, or a default one.
    void AddPlayListSetFromFile(const std::string& path);
    std::vector<ToolPlayListEntreeView*> Rows() const;

private:
    std::vector<Ref<ToolPlayListEntreeView>> rows_;
};

class ToolPlayListEntreeView : public Component {
public:
    Ref<SceneObject> inputsParent;
    float shrinkedViewHeight = 44;
    float expandedViewHeight = 160;
    Ref<UI::InputField> experienceNameField;
    Ref<UI::Text> indexText;
    Ref<UI::Image> background;
    Color reorderBGColor{0.2f, 0.5f, 0.9f, 1};
    Ref<UI::Button> editButton;
    // The entry's icon, shown by OnClickLoad (its screenshot goes to the controller's viewer).
    Ref<UI::Image> iconViewer;
    std::shared_ptr<UI::Sprite> noIconSprite;
    std::shared_ptr<UI::Sprite> noScreenShotIconSprite;

    std::int32_t ExperienceID() const { return _experienceID; }
    void SetExperienceID(std::int32_t id) { _experienceID = id; }
    int ExperienceIndex() const;

    void UpdateView();
    // Loads the entry's icon into iconViewer and its screenshot into the shared screenshot
    // viewer (see LoadToolPicture).
    void OnClickLoad();
    void OnNameChanged(const std::string& text);
    void OnClickRemove();
    void OnClickMakeHomeExp();
    void OnViewToggle(bool open);
    void BeginReordering();
    void EndReordering();

private:
    ExperienceSet* Entry() const;
    Routine Reorder();

    std::int32_t _experienceID = 0;
    Color savedBGColor_;
    RowReorder reorder_;
    RoutineHandle reorderRoutine_;
};

}  // namespace Lumo::Tool
