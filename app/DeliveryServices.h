// The content delivery objects the scenes of the player program start with: the download
// manager with the settings' time-outs and, when the settings name a probe file, the internet
// watcher; and the packed asset sources. They live for the whole run, so a scene built after the
// first finds them in place.
#pragma once

#include "app/PlayerSettings.h"
#include "platform/scene/Engine.h"

namespace Lumo {
class NetworkWatcher;
}

namespace Lumo::App {

// Answers the internet watcher it made (none without a probe file).
NetworkWatcher* AddDeliveryServices(Engine& engine, const PlayerSettings& settings);

// The packed asset sources and the migration of an older cache layout, with the settings' paths.
// The first asset sources of the run live on; a later scene's copy gives way to them.
void AddAssetSources(Engine& engine, const PlayerSettings& settings);

}  // namespace Lumo::App
