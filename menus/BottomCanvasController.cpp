#include "menus/BottomCanvasController.h"

#include "platform/media/VideoPlayer.h"
#include "player/MultiMediaController.h"

namespace Lumo::Player {

void BottomCanvasController::OnClickPlayPause() {
    MultiMediaController* media = MultiMediaController::instance();
    if (!media || !media->nativeVideoPlayer) return;
    if (media->nativeVideoPlayer->isPlaying()) {
        media->PauseVideo();
    } else {
        media->UnpauseVideo();
    }
}

}  // namespace Lumo::Player
