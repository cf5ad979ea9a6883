// A program that downloads one URL into a cache root, as the player would, and exits: 0 when
// the cache then holds the file, 1 on any other outcome, 3 when the URL already counted as
// cached before anything was fetched, 2 for wrong arguments. The kill test runs it as a child
// process and kills it in the middle of the transfer.
//
//     lumo_download_child CACHE_ROOT URL
#include <memory>
#include <string>

#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/io/Http.h"
#include "platform/scene/Engine.h"

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    Lumo::IO::Application::SetPersistentDataPath(argv[1]);
    const std::string url = argv[2];
    // The manager first, as in the player: its start-up sets aside files whose flush an earlier
    // run did not finish, so they never count as cached.
    Lumo::Engine engine(std::make_unique<Lumo::VirtualClock>());
    auto& manager = engine.CreateObject("Downloads").AddComponent<Lumo::Cache::FileDownloadManager>();
    if (Lumo::Cache::CacheUtils::IsFileFromUrlCached(url))
        return 3;
    bool done = false;
    auto result = Lumo::Cache::DownloadResult::InProgress;
    manager.DownloadFile(
        url,
        [&](Lumo::Cache::DownloadResult r, const std::string&) {
            done = true;
            result = r;
        },
        false, true);
    engine.RunUntil([&] { return done; }, 1000000, [] { Lumo::IO::Http::WaitForActivity(0.05); });
    const bool cached = result == Lumo::Cache::DownloadResult::Success ||
                        result == Lumo::Cache::DownloadResult::AlreadyCached;
    return cached && Lumo::Cache::CacheUtils::IsFileFromUrlCached(url) ? 0 : 1;
}
