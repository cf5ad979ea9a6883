// Process-wide facts about the running application that the subsystems ask for: where its
// persistent data, packed content and installed files live, and which platform it runs on.
//
// Each value has a default worked out from the environment on first use; the app and tests set
// their own with the setters, and Reset() brings the defaults back.
#pragma once

#include <string>

namespace Lumo::IO {

enum class PlatformKind { Windows, Android, IOS, Linux };

struct Application {
    // The writable per-user directory that holds the cache: $XDG_DATA_HOME/lumo, else
    // ~/.local/share/lumo.
    static std::string persistentDataPath();
    // The per-user settings directory (preferences): $XDG_CONFIG_HOME/lumo, else ~/.config/lumo.
    static std::string configPath();
    // Packed content shipped with the program: "StreamingAssets" beside the executable.
    static std::string streamingAssetsPath();
    // The directory of the running executable.
    static std::string dataPath();
    static PlatformKind platform();

    static void SetPersistentDataPath(std::string path);
    static void SetConfigPath(std::string path);
    static void SetStreamingAssetsPath(std::string path);
    static void SetDataPath(std::string path);
    static void SetPlatform(PlatformKind kind);
    static void Reset();
};

// Whether the display is kept awake; the window backend reads the flag.
struct Screen {
    static void SetNeverSleep(bool neverSleep);
    static bool neverSleep();
};

}  // namespace Lumo::IO
