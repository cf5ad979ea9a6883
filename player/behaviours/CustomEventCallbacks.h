// CustomEventCallbacks: scene buttons and events that make the end of a video go back to the
// home set, and stop it again.
//
// Each add puts one more return on the video controller's end-of-video callbacks (adding twice
// loads the home set twice at the end); each remove takes back the latest add, by the token it
// got and on the controller it was added to. The returns still in place go when this component
// is destroyed.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "player/MultiMediaController.h"
#include "player/intro/ListenerSubscription.h"

namespace Lumo::Player {

class CustomEventCallbacks : public Component {
public:
    void OnDestroy() override;

    void AddGoToHomeOnVideoEnd();
    void RemoveGoToHomeOnVideoEnd();

private:
    std::vector<ListenerSubscription<MultiMediaController>> added_;
};

}  // namespace Lumo::Player
