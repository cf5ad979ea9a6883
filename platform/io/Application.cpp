/*
 * Answers where the program's directories are and which platform it runs on, from one process-wide
 * State. A path getter fills its empty slot on first use and returns the stored string from then
 * on, so later changes to the environment go unnoticed until Reset(). A setter overwrites the slot
 * whether or not it was filled.
 */
#include "platform/io/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace Lumo::IO {

namespace {

// An empty optional means "not worked out yet", which keeps a path set to an empty string apart
// from one that still needs its default.
struct State {
    std::optional<std::string> persistentDataPath;
    std::optional<std::string> configPath;
    std::optional<std::string> streamingAssetsPath;
    std::optional<std::string> dataPath;
    PlatformKind platform = PlatformKind::Linux;
    bool neverSleep = false;
};

State& Current() {
    static State state;
    return state;
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    // Without a usable $HOME the user's entry in the password database decides, and the temporary
    // directory is the last resort.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return std::filesystem::temp_directory_path().string();
}

// $<variable>/lumo, else ~/<fallback>/lumo; a relative XDG directory is invalid and ignored.
std::string XdgPath(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/lumo";
    return HomeDirectory() + "/" + fallback + "/lumo";
}

std::string DefaultDataPath() {
    std::error_code ec;
    // The link names the running binary, so the result does not depend on the directory the
    // program was started from.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

}  // namespace

std::string Application::persistentDataPath() {
    auto& value = Current().persistentDataPath;
    if (!value)
        value = XdgPath("XDG_DATA_HOME", ".local/share");
    return *value;
}

std::string Application::configPath() {
    auto& value = Current().configPath;
    if (!value)
        value = XdgPath("XDG_CONFIG_HOME", ".config");
    return *value;
}

std::string Application::streamingAssetsPath() {
    auto& value = Current().streamingAssetsPath;
    // This goes through dataPath(), so SetDataPath() affects the result only when it comes before
    // the first call here; after that the stored path stays.
    if (!value)
        value = dataPath() + "/StreamingAssets";
    return *value;
}

std::string Application::dataPath() {
    auto& value = Current().dataPath;
    if (!value)
        value = DefaultDataPath();
    return *value;
}

PlatformKind Application::platform() {
    return Current().platform;
}

void Application::SetPersistentDataPath(std::string path) {
    Current().persistentDataPath = std::move(path);
}
void Application::SetConfigPath(std::string path) {
    Current().configPath = std::move(path);
}
void Application::SetStreamingAssetsPath(std::string path) {
    Current().streamingAssetsPath = std::move(path);
}
void Application::SetDataPath(std::string path) {
    Current().dataPath = std::move(path);
}
void Application::SetPlatform(PlatformKind kind) {
    Current().platform = kind;
}

void Application::Reset() {
    // The keep-awake flag shares State but belongs to Screen, so it is carried across the wipe.
    bool neverSleep = Current().neverSleep;
    Current() = State{};
    Current().neverSleep = neverSleep;
}

void Screen::SetNeverSleep(bool neverSleep) {
    Current().neverSleep = neverSleep;
}
bool Screen::neverSleep() {
    return Current().neverSleep;
}

}  // namespace Lumo::IO
