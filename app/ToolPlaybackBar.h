// The editor's playback bar along the bottom of its window, right of the side panel: the
// play/pause button, the scrub slider and the time in seconds (see ToolPlaybackController).
#pragma once

namespace Lumo {
class SceneObject;
}
namespace Lumo::Tool {
class ToolPlaybackController;
}

namespace Lumo::App {

// Builds the bar on the editor's screen canvas.
Tool::ToolPlaybackController* BuildToolPlaybackBar(SceneObject& canvas);

}  // namespace Lumo::App
