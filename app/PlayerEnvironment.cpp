/*
 * Applies the settings' paths, then opens the preferences and makes them current for the process.
 * An empty path setting leaves the path in force untouched.
 */
#include "app/PlayerEnvironment.h"

#include <filesystem>

#include "delivery/TourLocations.h"
#include "platform/io/Application.h"
#include "platform/io/Preferences.h"

namespace Lumo::App {

PlayerEnvironment::PlayerEnvironment(const PlayerSettings& settings) {
    if (!settings.persistentDataPath.empty())
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
    if (!settings.streamingAssetsPath.empty())
        IO::Application::SetStreamingAssetsPath(settings.streamingAssetsPath);
    if (!settings.configPath.empty())
        IO::Application::SetConfigPath(settings.configPath);
    // Read only after the overrides above, so the preferences land in the configured folder.
    const std::string configPath = IO::Application::configPath();
    std::error_code ec;
    std::filesystem::create_directories(configPath, ec);
    preferences_ = std::make_unique<IO::Preferences>(std::filesystem::path(configPath) / "preferences.json");
    IO::Preferences::SetCurrent(preferences_.get());
    Cache::TourLocations::SetExtraMediaFolders(settings.mediaFolders);
}

PlayerEnvironment::~PlayerEnvironment() {
    Cache::TourLocations::SetExtraMediaFolders({});
    // The current pointer is cleared first, because `preferences_` is freed right after this body.
    IO::Preferences::SetCurrent(nullptr);
}

}  // namespace Lumo::App
