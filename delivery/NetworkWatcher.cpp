/*
 * Runs an endless routine that probes the network by downloading one small file. Each round clears
 * the cached copy, starts a download and sleeps; the answer arrives through a callback that
 * updates internetAvailable_ and raises the event on success.
 */
#include "delivery/NetworkWatcher.h"

#include "delivery/CacheUtils.h"
#include "delivery/FileDownloadManager.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/scene/Engine.h"

namespace Lumo {

void NetworkWatcher::Start() {
    if (!Lasting::ClaimLastingInstance())
        return;
    Cache::InternetWatcher::ClaimInstance();
    (void)StartRoutine(InternetConnectionWatcher());
}

Routine NetworkWatcher::InternetConnectionWatcher() {
    for (;;) {
        // The wait is chosen before this round's answer has come.
        const bool available = internetAvailable_;
        // While a probe runs, its cache file is left alone too.
        if (!ProbeRunning()) {
            // A failure to clear the copy is logged and the probe still starts; an exception
            // leaving here would end the loop.
            try {
                const std::string cached = Cache::CacheUtils::OnlineUrlToCachePath(networkWatcherFileUrl);
                if (!cached.empty() && IO::Files::FileExists(cached))
                    Cache::CacheUtils::ClearFileFromCache(cached);
            } catch (const std::exception& e) {
                Log::Error(e.what());
            }
            Probe();
        }
        // With the default times, a probe that fails after a good one is still followed by 15 s;
        // the 5 s wait begins a round later.
        co_await WaitForSecondsRealtime(available ? availableWatchTime : notAvailableWatchTime);
    }
}

void NetworkWatcher::Probe() {
    Cache::FileDownloadManager* manager = Cache::FileDownloadManager::instance();
    if (manager == nullptr) {
        // Without a manager the round counts as a failed probe.
        OnProbeAnswered(Cache::DownloadResult::Error);
        return;
    }
    Ref<NetworkWatcher> self(this);
    probe_ = manager->DownloadFile(
        networkWatcherFileUrl,
        [self](Cache::DownloadResult result, const std::string&) {
            if (NetworkWatcher* watcher = self.Get())
                watcher->OnProbeAnswered(result);
        },
        false, false);
}

bool NetworkWatcher::ProbeRunning() const {
    return probe_ && probe_->IsRunning();
}

void NetworkWatcher::OnProbeAnswered(Cache::DownloadResult result) {
    internetAvailable_ = result == Cache::DownloadResult::Success;
    if (internetAvailable_)
        didConnectToInternet.Raise();
    Log::Info(std::string("Internet available: ") + (internetAvailable_ ? "True" : "False"));
}

}  // namespace Lumo
