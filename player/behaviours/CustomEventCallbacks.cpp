#include "player/behaviours/CustomEventCallbacks.h"

#include "player/MultiMediaController.h"

namespace Lumo::Player {

void CustomEventCallbacks::AddGoToHomeOnVideoEnd() {
    MultiMediaController* media = MultiMediaController::instance();
    if (!media) return;
    Ref<MultiMediaController> controller(media);
    const ListenerToken token = media->GenericVideoPlayerOnVideoEndDelegate.Add([controller] {
        if (controller) controller->LoadHomeSet();
    });
    added_.push_back({controller, token});
}

void CustomEventCallbacks::RemoveGoToHomeOnVideoEnd() {
    if (!MultiMediaController::instance()) return;
    // Returns added to a controller that has gone went with it.
    while (!added_.empty() && !added_.back().controller) added_.pop_back();
    if (added_.empty()) return;
    const Added last = added_.back();
    added_.pop_back();
    last.controller->GenericVideoPlayerOnVideoEndDelegate.Remove(last.token);
}

void CustomEventCallbacks::OnDestroy() {
    for (const Added& entry : added_) {
        if (entry.controller) entry.controller->GenericVideoPlayerOnVideoEndDelegate.Remove(entry.token);
    }
    added_.clear();
}

}  // namespace Lumo::Player
