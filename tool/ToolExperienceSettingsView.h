// ToolExperienceSettingsView: the panel of the experience's own settings (its name, icon and
// screenshot) or, in the playlist editor, the playlist's name, main experience and icon. Every
// edit changes the document and refreshes the panel; pictures are loaded in the background and
// a failure leaves a warning in the log.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Dropdown;
class Image;
class InputField;
class Text;
struct Sprite;
}  // namespace Lumo::UI

namespace Lumo::Tool {

class ToolExperienceSettingsView : public Component {
public:
    Ref<UI::InputField> nameInput;
    Ref<UI::Text> mainExpName;
    Ref<UI::InputField> tagsInput;
    Ref<UI::Image> iconViewer;
    Ref<UI::Image> screenshotViewer;
    std::shared_ptr<UI::Sprite> noIconSprite;
    Ref<UI::Dropdown> iconPathTypeDropdown;
    Ref<SceneObject> browseIconButton;
    Ref<UI::InputField> iconPathInput;
    Ref<UI::InputField> screenshotInput;

    void Awake() override;
    void OnEnable() override { UpdateView(); }

    void UpdateView();
    void OnExperienceNameEdited(const std::string& value);
    void OnPlayListNameEdited(const std::string& value);
    void OnScreenshotUrlEdited(const std::string& value);
    void OnTagsEdited(const std::string&) {}
    void OnIconUrlEdited(const std::string& value);
    void OnChangeScreenshotPathType(int pathType);
    void OnClickBrowseIcon();

private:
    std::string shownIcon_, shownScreenshot_;
};

}  // namespace Lumo::Tool
