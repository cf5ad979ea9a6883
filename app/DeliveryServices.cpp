#include "app/DeliveryServices.h"

#include "delivery/FileDownloadManager.h"
#include "delivery/NetworkWatcher.h"

namespace Lumo::App {

NetworkWatcher* AddDeliveryServices(Engine& engine, const PlayerSettings& settings) {
    // Filled in while inactive so that the components see their fields set when they wake.
    SceneObject& downloads = engine.CreateObject("FileDownloadManager");
    downloads.SetActive(false);
    auto& manager = downloads.AddComponent<Cache::FileDownloadManager>();
    manager.connectionTimeOut = settings.connectionTimeOut;
    manager.connectTimeOut = settings.connectTimeOut;
    manager.noDataTimeOut = settings.noDataTimeOut;
    downloads.SetActive(true);

    if (settings.networkWatcherFileUrl.empty())
        return nullptr;
    SceneObject& watcher = engine.CreateObject("NetworkWatcher");
    watcher.SetActive(false);
    auto& watch = watcher.AddComponent<NetworkWatcher>();
    watch.networkWatcherFileUrl = settings.networkWatcherFileUrl;
    watch.availableWatchTime = settings.availableWatchTime;
    watch.notAvailableWatchTime = settings.notAvailableWatchTime;
    watcher.SetActive(true);
    return &watch;
}

}  // namespace Lumo::App
