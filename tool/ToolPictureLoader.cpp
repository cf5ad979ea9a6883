/*
 * Resolves an address to a file on disk, then decodes that file and puts the picture into the
 * viewer. The local, download and no-manager branches leave their outcome in one request object,
 * so a single check after the pause handles their failures. On failure the viewer keeps the
 * picture it had.
 */
#include "tool/ToolPictureLoader.h"

#include "delivery/FileDownloadManager.h"
#include "platform/core/Log.h"
#include "platform/io/FileUrl.h"
#include "platform/media/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "player/pins/PinImageLoader.h"

namespace Lumo::Tool {

namespace {

// Shared with the download's callback, which may come after the routine has gone.
struct PictureRequest {
    bool arrived = false;
    std::string path;
    std::string error;
};

}  // namespace

// The arguments are taken by value because the routine goes on across frames, after the caller's
// own variables may be gone.
Routine LoadToolPicture(std::string address, bool localFile, Ref<UI::Image> viewer,
                        std::shared_ptr<UI::Sprite> empty) {
    if (address.empty()) {
        if (viewer)
            viewer->sprite = std::move(empty);
        co_return;
    }
    auto request = std::make_shared<PictureRequest>();
    if (localFile || IO::IsFileUrl(address)) {
        // `localFile` only matters for a bare path; a file URL is converted to a path whether or
        // not the flag is set.
        request->path = IO::IsFileUrl(address) ? IO::FileUrlToPath(address).path : address;
    } else if (auto* downloads = Cache::FileDownloadManager::instance()) {
        downloads->LoadFromCacheOrDownload(address, [request](Cache::DownloadResult result, const std::string& local) {
            request->arrived = true;
            if (result == Cache::DownloadResult::Success || result == Cache::DownloadResult::AlreadyCached)
                request->path = local;
            else
                request->error = "download failed";
        });
        while (!request->arrived) co_await NextFrame();
    } else {
        request->error = "no downloader";
    }
    co_await WaitForSeconds(0.1);
    // A download that succeeded with an empty path would also stop here, logged as "no file".
    if (!request->error.empty() || request->path.empty()) {
        Log::Warning("Error loading www: " + (request->error.empty() ? std::string("no file") : request->error));
        co_return;
    }
    const PinImageAnswer answer = DecodePinImage(request->path);
    if (!answer.texture) {
        Log::Warning("Error: this file is not an image");
        co_return;
    }
    if (viewer)
        viewer->sprite = UI::Sprite::Create(answer.texture);
}

}  // namespace Lumo::Tool
