#include "player/behaviours/CustomEventCallbacks.h"

namespace Lumo::Player {

void CustomEventCallbacks::AddGoToHomeOnVideoEnd() {
    MultiMediaController* media = MultiMediaController::instance();
    if (!media) return;
    Ref<MultiMediaController> controller(media);
    added_.emplace_back(*media, &MultiMediaController::GenericVideoPlayerOnVideoEndDelegate, [controller] {
        if (controller) controller->LoadHomeSet();
    });
}

void CustomEventCallbacks::RemoveGoToHomeOnVideoEnd() {
    if (!MultiMediaController::instance()) return;
    // Returns added to a controller that has gone went with it.
    while (!added_.empty() && !added_.back().Active()) added_.pop_back();
    // Dropping the subscription removes its listener.
    if (!added_.empty()) added_.pop_back();
}

void CustomEventCallbacks::OnDestroy() { added_.clear(); }

}  // namespace Lumo::Player
