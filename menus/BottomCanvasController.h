// BottomCanvasController: the control bar under the video. This holds its play/pause action,
// which the single-tap gesture also uses; the bar's other buttons build on the same video
// controller.
#pragma once

#include "platform/scene/Component.h"

namespace Lumo::Player {

class BottomCanvasController : public Component {
public:
    // Pauses a playing video, plays a paused or stopped one.
    void OnClickPlayPause();
};

}  // namespace Lumo::Player
