// NetworkWatcher: tells the rest of the system whether the content store can be reached, by
// downloading a small probe file through the download manager again and again.
//
// The first watcher to start lives for the whole run (a later one destroys its own object) and
// registers itself as the InternetWatcher. Its routine deletes the probe's cache copy, downloads
// the probe, and waits 15 s (real time) when the internet was available at that moment, else
// 5 s, before the next round. Each answer sets InternetAvailable to whether the probe came
// through, logs "Internet available: True" or "...: False", and after every successful probe
// raises didConnectToInternet. Until the first answer the internet counts as unavailable.
// A probe that is still running when its round comes again is left to end (the download's
// time-outs bound it) and no other starts beside it, so a store that hangs costs one
// connection, not one per round.
#pragma once

#include <memory>
#include <string>

#include "delivery/DeliveryServices.h"
#include "delivery/DownloadResult.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo {

class NetworkWatcher : public Component,
                       public Cache::InternetWatcher,
                       public Singleton<NetworkWatcher, SingletonPolicy::FirstLives> {
public:
    // The component's own single instance, beside the service instance it also claims.
    using Lasting = Singleton<NetworkWatcher, SingletonPolicy::FirstLives>;

    std::string networkWatcherFileUrl;
    float availableWatchTime = 15;
    float notAvailableWatchTime = 5;

    static NetworkWatcher* instance() { return Lasting::instance(); }

    void Start() override;
    Routine InternetConnectionWatcher();

private:
    void Probe();
    bool ProbeRunning() const;
    void OnProbeAnswered(Cache::DownloadResult result);

    std::shared_ptr<Cache::FileDownload> probe_;
};

}  // namespace Lumo
