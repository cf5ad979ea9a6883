/*
 * Creates the scene objects that download content, watch the connection and find packed assets,
 * and copies the player's settings into their components. Both functions keep one order: switch a
 * new object off, add its components, fill their fields, then switch it on. The engine makes the
 * objects and no state is kept here.
 */
#include "app/DeliveryServices.h"

#include "delivery/AssetsCacheController.h"
#include "delivery/CacheNamingUpdater.h"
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

    // An empty URL ends the setup with the download manager alone, so a null result is a normal
    // outcome that callers have to handle.
    if (settings.networkWatcherFileUrl.empty())
        return nullptr;
    SceneObject& watcher = engine.CreateObject("NetworkWatcher");
    watcher.SetActive(false);
    auto& watch = watcher.AddComponent<NetworkWatcher>();
    watch.networkWatcherFileUrl = settings.networkWatcherFileUrl;
    watch.availableWatchTime = settings.availableWatchTime;
    watch.notAvailableWatchTime = settings.notAvailableWatchTime;
    watcher.SetActive(true);
    // The component was added to the watcher object, so the caller only borrows this pointer and
    // must not delete it.
    return &watch;
}

void AddAssetSources(Engine& engine, const PlayerSettings& settings) {
    SceneObject& assets = engine.CreateObject("AssetsCacheController");
    assets.SetActive(false);
    auto& assetSources = assets.AddComponent<Cache::AssetsCacheController>();
    assetSources.applicationIdentifier = settings.applicationIdentifier;
    assetSources.expansionFilesDirectory = settings.expansionFilesDirectory;
    assetSources.builtInResourcesPath = settings.builtInResourcesPath;
    // Shares the object with the asset sources, so the one SetActive(true) below wakes both;
    // fields of either component must be set before it.
    auto& naming = assets.AddComponent<Cache::CacheNamingUpdater>();
    naming.oldBucketName = settings.oldBucketName;
    naming.updateCacheNamingOnStart = settings.updateCacheNamingOnStart;
    assets.SetActive(true);
}

}  // namespace Lumo::App
