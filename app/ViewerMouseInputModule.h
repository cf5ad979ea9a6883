// ViewerMouseInputModule: the viewer's gaze pointer on a desktop, where the mouse is there too.
// The gaze at the centre of the view enters and leaves what it rests on (so a gaze button fills
// its dwell) and places the reticle, as for the phone-viewer kit. A click goes to the UI element
// under a free mouse cursor when there is one, so a pin can be clicked where it is drawn;
// anywhere else (and with the cursor locked) the click is the viewer's trigger and chooses what
// the reticle rests on.
#pragma once

#include "platform/ui/GazeInputModule.h"

namespace Lumo::App {

class ViewerMouseInputModule : public UI::ViewerPointerInputModule {
public:
    void Process() override;
};

}  // namespace Lumo::App
