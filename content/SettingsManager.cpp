/*
 * Loads and saves the playlist configuration through two templates that serve both stored forms,
 * each needing only a Count method from the type for reading. Failures become status messages, and
 * callers see just an empty optional or false. The member functions choose the type and the path;
 * both save functions write to the same configFileRelativePath, so saving one form replaces the
 * other.
 */
#include "content/SettingsManager.h"

#include "delivery/CacheUtils.h"
#include "platform/io/Files.h"
#include "platform/scene/Engine.h"
#include "player/StatusTextView.h"

namespace Lumo {

namespace {

using Cache::CacheUtils;

template <class T>
std::optional<T> ReadConfig(const std::string& relativePath) {
    // The endpoint rule joins the folder and the path with one separator and keeps the file
    // below the persistent data folder whatever the path holds.
    const std::string path = CacheUtils::CacheEndpointPath(relativePath);
    if (!CacheUtils::CacheFileExists(path)) {
        StatusTextView::TryWriteText(
            "Previous Session Playlist Configuration doesn't exist.\n please select experiences you would like to see",
            5, LogType::Warning);
        return std::nullopt;
    }
    std::optional<T> config = CacheUtils::TryLoadFile<T>(path);
    // A map whose two lists differ in length also counts 0, so it is turned away here like an
    // empty one.
    if (config && config->Count() > 0)
        return config;
    // An optional that holds a value here was loaded but has nothing in it; one without a value
    // means the load itself failed.
    StatusTextView::TryWriteText(
        config ? "Previous Session Playlist Configuration Is Empty.\n please select experiences you would like to see"
               : "Something went wrong during trying to read Previous Session Playlist Configuration.\n please "
                 "select experiences you would like to see",
        5, LogType::Warning);
    return std::nullopt;
}

template <class T>
bool SaveConfig(const std::optional<T>& config, const std::string& relativePath) {
    if (!config) {
        StatusTextView::TryWriteText("PlaylistSettings object given is null", 2, LogType::Warning);
        return false;
    }
    // Stays false when the save throws, so the exception path also reaches the failure message and
    // the return below.
    bool saved = false;
    try {
        saved = CacheUtils::TrySaveObjectToCacheEndpoint(*config, relativePath);
    } catch (const std::exception& e) {
        // The file is replaced by a rename, so a failed write leaves the previous one whole.
        StatusTextView::LogException(e);
    }
    StatusTextView::TryWriteText(saved ? "succeded to save PlaylistSettings file" : "failed to save PlaylistSettings file",
                                 3, LogType::Warning);
    return saved;
}

}  // namespace

void SettingsManager::Awake() {
    ClaimLastingInstance();
}

std::optional<DictionaryStringExperienceSet> SettingsManager::ReadPlplFromConfig() const {
    return ReadConfig<DictionaryStringExperienceSet>(configFileRelativePath);
}

bool SettingsManager::SavePlplToConfig(const std::optional<DictionaryStringExperienceSet>& plpl) const {
    return SaveConfig(plpl, configFileRelativePath);
}

// Static, so it works without a settings component, but the caller has to pass the path: a changed
// configFileRelativePath is not picked up here.
std::optional<PlaylistOfPlaylists> SettingsManager::N_ReadPlplFromConfig(const std::string& configFilePath) {
    return ReadConfig<PlaylistOfPlaylists>(configFilePath);
}

bool SettingsManager::N_SavePlplToConfig(const std::optional<PlaylistOfPlaylists>& plpl) const {
    return SaveConfig(plpl, configFileRelativePath);
}

bool SettingsManager::ClearPlplConfig() const {
    try {
        // Any exception from the deletion is logged and becomes false; true means only that none
        // was raised.
        CacheUtils::ClearFileFromCacheEndpoint(configFileRelativePath);
        return true;
    } catch (const std::exception& e) {
        StatusTextView::LogException(e);
        return false;
    }
}

}  // namespace Lumo
