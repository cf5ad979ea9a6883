// The editor's playback bar at the foot of the side panel, under the list of video sets: the
// play/pause button, the scrub slider and the time in seconds (see ToolPlaybackController).
#pragma once

namespace Lumo {
class SceneObject;
}
namespace Lumo::Tool {
class ToolPlaybackController;
}

namespace Lumo::App {

// Builds the bar at the bottom of the side panel.
Tool::ToolPlaybackController* BuildToolPlaybackBar(SceneObject& sidePanel);

}  // namespace Lumo::App
