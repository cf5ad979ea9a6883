// Loading a playlist by its online URL: the cache or the network through the loader that all
// content files share (ContentFileLoad.h). Playlists are never packed, so there is no
// streaming-assets step.
#include "content/ContentFileLoad.h"
#include "content/Playlist.h"

namespace Lumo::Player {

namespace {

Content::FileKind PlaylistFile(LumoPlayListLoadFromURLCallback callback) {
    return Content::MakeFileKind<LumoPlayList>("lumoplaylist", &LumoPlayList::LoadLumoPlayListFromLocalFile,
                                               std::move(callback));
}

}  // namespace

void LumoPlayList::LoadLumoPlayListFromURL(std::string url, LumoPlayListLoadFromURLCallback callback,
                                           bool forceDownload) {
    Content::LoadFromCacheOrNetwork(WithPlaylistExtension(std::move(url)), forceDownload,
                                    PlaylistFile(std::move(callback)));
}

void LumoPlayList::DidDownLoadLumoPlaylistFromURL(int result, const std::string& localPath,
                                                  LumoPlayListLoadFromURLCallback callback, const std::string& url) {
    Content::AnswerDownload(static_cast<Cache::DownloadResult>(result), localPath, url,
                            PlaylistFile(std::move(callback)));
}

}  // namespace Lumo::Player
