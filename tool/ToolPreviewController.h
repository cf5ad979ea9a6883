// ToolPreviewController: the editor's link in the preview scene. When created it names the
// experience the editor saved for the preview ("LoadToolPreviewFileName", "autosave" when
// none) as the player's experience path; OnClickGoBack returns to the editor scene.
#pragma once

#include "platform/scene/Component.h"

namespace Lumo::Tool {

class ToolPreviewController : public Component {
public:
    void Awake() override;
    void OnClickGoBack();
};

}  // namespace Lumo::Tool
