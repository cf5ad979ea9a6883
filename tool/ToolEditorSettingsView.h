// ToolEditorSettingsView: the editor's own settings, two sliders for the speed the mouse turns
// the view at and the speed every scroll view scrolls at. Hidden when the scene starts.
#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Slider;
}

namespace Lumo::Tool {

class ToolEditorSettingsView : public Component {
public:
    Ref<UI::Slider> mouseSensitivity;
    Ref<UI::Slider> scrollSensitivity;

    void Awake() override;
    void OnEnable() override { Refresh(); }
    void OnMouseSensitivityChanged(float value);
    void OnScrollSensitivityChanged(float value);
    void Refresh();
};

}  // namespace Lumo::Tool
