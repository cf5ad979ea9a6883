#include "app/PlayerEnvironment.h"

#include <cstdlib>
#include <filesystem>

#include "platform/io/Application.h"
#include "platform/io/Preferences.h"

namespace Lumo::App {

namespace {

std::string DefaultConfigPath() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/lumo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/lumo";
    return ".";
}

}  // namespace

PlayerEnvironment::PlayerEnvironment(const PlayerSettings& settings) {
    if (!settings.persistentDataPath.empty())
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
    if (!settings.streamingAssetsPath.empty())
        IO::Application::SetStreamingAssetsPath(settings.streamingAssetsPath);
    const std::string configPath = settings.configPath.empty() ? DefaultConfigPath() : settings.configPath;
    std::error_code ec;
    std::filesystem::create_directories(configPath, ec);
    preferences_ = std::make_unique<IO::Preferences>(std::filesystem::path(configPath) / "preferences.json");
    IO::Preferences::SetCurrent(preferences_.get());
}

PlayerEnvironment::~PlayerEnvironment() {
    IO::Preferences::SetCurrent(nullptr);
}

}  // namespace Lumo::App
