/*
 * Connects two sliders to the sensitivities ToolInputManager keeps: Refresh copies them into the
 * sliders, and the change handlers hand a slider's value over and then refresh.
 */
#include "tool/ToolEditorSettingsView.h"

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Slider.h"
#include "tool/ToolInputManager.h"

namespace Lumo::Tool {

// Only an object awake at level time 0 hides itself; one first activated later stays visible.
void ToolEditorSettingsView::Awake() {
    if (engine().time().timeSinceLevelLoad() == 0)
        gameObject().SetActive(false);
}

void ToolEditorSettingsView::Refresh() {
    const ToolInputManager* input = ToolInputManager::instance();
    if (!input)
        return;
    if (mouseSensitivity)
        mouseSensitivity->SetValueWithoutNotify(input->MouseSensitivity());
    if (scrollSensitivity)
        scrollSensitivity->SetValueWithoutNotify(input->ScrollSensitivity());
}

void ToolEditorSettingsView::OnMouseSensitivityChanged(float value) {
    if (ToolInputManager* input = ToolInputManager::instance())
        input->SetMouseSensitivity(value);
    // Read back, so both sliders show what the manager now holds.
    Refresh();
}

void ToolEditorSettingsView::OnScrollSensitivityChanged(float value) {
    if (ToolInputManager* input = ToolInputManager::instance())
        input->SetScrollSensitivity(value);
    Refresh();
}

}  // namespace Lumo::Tool
