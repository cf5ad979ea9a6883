// SettingsManager: the settings component of the run, which keeps the playlist configuration,
// the pick of experiences across playlists that the operator made in the playlist selector.
//
// The configuration lives in the persistent data folder at configFileRelativePath
// ("/settings/playlistsSetting.conf") as compact 7-bit ASCII JSON, in one of two forms: the map
// form (a DictionaryStringExperienceSet) or the newer form (a PlaylistOfPlaylists). A file of
// one form read as the other gives an empty configuration. Characters outside ASCII are kept as
// \u escapes, so names come back exactly as they were saved. The file is replaced atomically:
// a failed save leaves the previous file whole and answers false.
//
// Readers answer none, after saying why on the status text as a warning, when the file is
// missing, damaged or holds no playlist. The first component lives for the whole run; a later
// one destroys its own object.
#pragma once

#include <optional>
#include <string>

#include "content/ExperienceSetLists.h"
#include "content/PlaylistOfPlaylists.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo {

class SettingsManager : public Component, public Singleton<SettingsManager, SingletonPolicy::FirstLives> {
public:
    static constexpr const char* kDefaultConfigFile = "/settings/playlistsSetting.conf";

    std::string configFileRelativePath = kDefaultConfigFile;
    // Settings that nothing reads yet.
    bool VRMode = false;
    float Volume = 1;
    bool DynamicallyLoadExperiences = false;

    void Awake() override;

    // The map form of the configuration, or none.
    std::optional<DictionaryStringExperienceSet> ReadPlplFromConfig() const;
    // Writes the map form; none is refused with a warning and leaves the file as it was.
    bool SavePlplToConfig(const std::optional<DictionaryStringExperienceSet>& plpl) const;

    // The newer form of the configuration at configFilePath below the persistent data folder,
    // or none.
    static std::optional<PlaylistOfPlaylists> N_ReadPlplFromConfig(const std::string& configFilePath);
    // Writes the newer form, as SavePlplToConfig does.
    bool N_SavePlplToConfig(const std::optional<PlaylistOfPlaylists>& plpl) const;

    // Deletes the stored configuration, so a cleared pick is not restored at the next start;
    // false (said on the status text) when the file could not be deleted.
    bool ClearPlplConfig() const;
};

}  // namespace Lumo
