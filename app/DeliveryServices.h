// The content delivery objects every scene of the player program starts with: the download
// manager with the settings' time-outs and, when the settings name a probe file, the internet
// watcher. Both live for the whole run, so a scene built after the first finds them in place.
#pragma once

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo {
class NetworkWatcher;
}

namespace Lumo::App {

// Answers the internet watcher it made (none without a probe file).
NetworkWatcher* AddDeliveryServices(Engine& engine, const PlayerSettings& settings);

}  // namespace Lumo::App
