/*
 * Turns a TOML file into a checked PlayerSettings. LoadPlayerSettings starts from the struct's
 * defaults, parses the file, then hands the parsed table to a Reader that overwrites just those
 * fields whose keys are present. The Reader doesn't stop or throw on a wrong type: it keeps the
 * first message in its error field, which the loader looks at once after all the reads. Range
 * checks come last, on the merged values, so they can rely on types being right. Keys that no read
 * asks for are ignored, so a misspelled key leaves its default in place without an error.
 */
#include "app/PlayerSettings.h"

#include <toml++/toml.h>
#include <cmath>
#include <filesystem>

namespace Lumo::App {

namespace {

// Typed access to one TOML table. The base folder resolves relative paths, and the prefix is put
// before key names in messages, so that a reader of a nested record still reports the full key.
class Reader {
public:
    // The table is held by reference, so it must outlive the reader; base and prefix are the
    // reader's own copies.
    Reader(const toml::table& root, std::filesystem::path base, std::string prefix = {})
        : root_(root), base_(std::move(base)), prefix_(std::move(prefix)) {}

    // `table` may be empty for a key of the table read itself (a record of Records).
    template <class T>
    void Get(const char* table, const char* key, T& out) {
        // Looks the key up by its dotted path, such as "window.width". A missing table and a
        // missing key both give a null node, and the field then keeps the value it had.
        const toml::node* node = root_.at_path(Key(table, key)).node();
        if (!node)
            return;
        // The type of the field picks the branch at compile time. The bool case has to stand
        // before the integral one, because bool also counts as an integral type. A branch returns
        // once it has stored a value; falling out of it means the type didn't match.
        if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            if (const toml::array* array = node->as_array()) {
                // The items are gathered in a local list first, so one wrong item leaves the
                // caller's list as it was. A good list replaces the default list and isn't added
                // to it.
                std::vector<std::string> items;
                for (const toml::node& item : *array) {
                    auto text = item.value<std::string>();
                    if (!text) {
                        Fail(table, key, item);
                        return;
                    }
                    items.push_back(*text);
                }
                out = std::move(items);
                return;
            }
        } else if constexpr (std::is_same_v<T, bool>) {
            if (auto v = node->value<bool>()) {
                out = *v;
                return;
            }
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (auto v = node->value<std::string>()) {
                out = *v;
                return;
            }
        } else if constexpr (std::is_integral_v<T>) {
            // Integer fields take TOML integers and nothing else: 3 is accepted, 3.0 is reported
            // as the wrong type.
            if (node->is_integer()) {
                out = static_cast<T>(*node->value<int64_t>());
                return;
            }
        } else {
            // Floating-point fields take integers as well, so both `clickInterval = 1` and
            // `clickInterval = 0.5` work.
            if (node->is_number()) {
                out = static_cast<T>(*node->value<double>());
                return;
            }
        }
        Fail(table, key, *node);
    }

    void Path(const char* table, const char* key, std::string& out) {
        Get(table, key, out);
        // An empty string stays empty, because for several paths that means "use the built-in
        // place"; joining it would turn it into the base folder. With the base /srv/lumo,
        // "media/../logo.png" becomes /srv/lumo/logo.png. The normalising works on the text alone
        // and doesn't need the file to exist. The step also runs when the key is missing, so it
        // applies to a relative default too.
        if (!out.empty() && std::filesystem::path(out).is_relative())
            out = (base_ / out).lexically_normal().string();
    }

    // An array of paths; each relative one is taken from the file's folder.
    void Paths(const char* table, const char* key, std::vector<std::string>& out) {
        const toml::node* node = root_.at_path(std::string(table) + "." + key).node();
        if (!node)
            return;
        const toml::array* array = node->as_array();
        if (!array) {
            Fail(table, key, *node);
            return;
        }
        // Cleared only once the key is known to hold an array, so a missing key keeps the default
        // list while an empty array empties it.
        out.clear();
        for (const toml::node& item : *array) {
            auto text = item.value<std::string>();
            if (!text) {
                Fail(table, key, item);
                return;
            }
            std::filesystem::path path(*text);
            // Absolute entries are kept exactly as written; only the joined ones are normalised.
            out.push_back(path.is_relative() ? (base_ / path).lexically_normal().string() : *text);
        }
    }

    // An array of tables: `read` takes each one's keys through a reader of its own.
    template <class Fn>
    void Records(const char* table, const char* key, Fn&& read) {
        const toml::node* node = root_.at_path(Key(table, key)).node();
        if (!node)
            return;
        const toml::array* array = node->as_array();
        if (!array) {
            Fail(table, key, *node);
            return;
        }
        for (const toml::node& item : *array) {
            const toml::table* record = item.as_table();
            if (!record) {
                Fail(table, key, item);
                return;
            }
            // The nested reader shares the base folder and extends the prefix, so a bad `name` in
            // a provider is reported as accounts.providers.name. It lives for one record, so
            // `read` must not keep a reference to it.
            Reader sub(*record, base_, prefix_ + Key(table, key) + ".");
            read(sub);
            // The nested reader collects its own error, which has to be copied up here or the
            // loader would never see it. The first bad record ends the loop, and an error this
            // reader already had is kept.
            if (!sub.error.empty()) {
                if (error.empty())
                    error = sub.error;
                return;
            }
        }
    }

    // Empty as long as every read has succeeded. The read methods return nothing, so this is the
    // one sign of failure.
    std::string error;

private:
    // An empty table name gives the bare key, without a leading dot: "" and "behaviours" make
    // "behaviours", while "window" and "width" make "window.width".
    static std::string Key(const char* table, const char* key) {
        return *table ? std::string(table) + "." + key : std::string(key);
    }

    void Fail(const char* table, const char* key, const toml::node& node) {
        // The first error wins, and later ones are dropped. "First" follows the order of the
        // reads, not the order of lines in the file.
        if (!error.empty())
            return;
        error = "line " + std::to_string(node.source().begin.line) + ": " + prefix_ + Key(table, key) +
                " has the wrong type";
    }

    const toml::table& root_;
    std::filesystem::path base_;
    std::string prefix_;
};

}  // namespace

std::optional<PlayerSettings> LoadPlayerSettings(const std::string& path, std::string& error) {
    PlayerSettings s;
    if (path.empty() || !std::filesystem::exists(path))
        return s;
    // Declared outside the try block because the reader refers to it until the function ends.
    toml::table root;
    try {
        root = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        error = path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
        return std::nullopt;
    }
    // The path is made absolute before its folder is taken: a bare file name has an empty parent
    // path, which would leave relative entries relative.
    Reader r(root, std::filesystem::absolute(path).parent_path());
    r.Path("paths", "persistentDataPath", s.persistentDataPath);
    r.Path("paths", "configPath", s.configPath);
    r.Path("paths", "streamingAssetsPath", s.streamingAssetsPath);
    r.Paths("paths", "mediaFolders", s.mediaFolders);
    r.Get("content", "experiencesOnlineFolder", s.experiencesOnlineFolder);
    r.Get("content", "experiencePath", s.experiencePath);
    r.Get("content", "defaulExperienceFilename", s.defaulExperienceFilename);
    r.Get("content", "forceDownloadExperiences", s.forceDownloadExperiences);
    r.Get("player", "mainControllerState", s.mainControllerState);
    r.Get("player", "useAltDevice", s.useAltDevice);
    r.Get("player", "isOnEscPressedMainState", s.isOnEscPressedMainState);
    r.Get("player", "clickInterval", s.clickInterval);
    r.Get("player", "shouldPauseVideoOnSingleClick", s.shouldPauseVideoOnSingleClick);
    r.Get("player", "touchRotationSensitivity", s.touchRotationSensitivity);
    r.Get("video", "useOnline", s.useOnline);
    r.Get("video", "transitionTime", s.transitionTime);
    r.Get("video", "uiTurnOnDelayTime", s.uiTurnOnDelayTime);
    r.Get("video", "videoVolume", s.videoVolume);
    r.Get("video", "lowerMusicAudio", s.lowerMusicAudio);
    r.Get("video", "higherMusicAudio", s.higherMusicAudio);
    r.Get("video", "isLooping", s.isLooping);
    r.Get("video", "HomeVideoSetName", s.HomeVideoSetName);
    r.Get("music", "autoPlay", s.musicAutoPlay);
    r.Paths("music", "clips", s.musicClips);
    r.Get("delivery", "networkWatcherFileUrl", s.networkWatcherFileUrl);
    r.Get("delivery", "availableWatchTime", s.availableWatchTime);
    r.Get("delivery", "notAvailableWatchTime", s.notAvailableWatchTime);
    r.Get("delivery", "connectionTimeOut", s.connectionTimeOut);
    r.Get("delivery", "connectTimeOut", s.connectTimeOut);
    r.Get("delivery", "noDataTimeOut", s.noDataTimeOut);
    r.Get("delivery", "applicationIdentifier", s.applicationIdentifier);
    r.Path("delivery", "expansionFilesDirectory", s.expansionFilesDirectory);
    r.Path("delivery", "builtInResourcesPath", s.builtInResourcesPath);
    r.Get("delivery", "oldBucketName", s.oldBucketName);
    r.Get("delivery", "updateCacheNamingOnStart", s.updateCacheNamingOnStart);
    r.Get("accounts", "serverUrl", s.accountServerUrl);
    r.Get("accounts", "editorServerUrl", s.accountEditorServerUrl);
    // Each record appends one element, so the list keeps the file's order. The reference stays
    // valid because nothing else is added to the vector while the record is read.
    r.Records("accounts", "providers", [&s](Reader& entry) {
        PlayerSettings::TourProvider& provider = s.accountProviders.emplace_back();
        entry.Get("", "name", provider.name);
        entry.Path("", "logo", provider.logo);
    });
    r.Get("analytics", "enabled", s.analyticsEnabled);
    r.Get("analytics", "databaseName", s.analyticsDatabaseName);
    r.Get("analytics", "url", s.analyticsUrl);
    r.Get("analytics", "appName", s.analyticsAppName);
    r.Get("analytics", "deviceId", s.analyticsDeviceId);
    r.Get("analytics", "defaultUserEmail", s.analyticsDefaultUserEmail);
    r.Get("analytics", "deviceLocation", s.analyticsDeviceLocation);
    r.Get("analytics", "sampleInterval", s.analyticsSampleInterval);
    r.Get("analytics", "startSessionOnLaunch", s.analyticsStartSessionOnLaunch);
    r.Get("status", "shouldDisplayOnlyErrorText", s.shouldDisplayOnlyErrorText);
    r.Get("menus", "experienceButtons", s.experienceButtons);
    r.Get("menus", "experienceButtonsFromSavedPick", s.experienceButtonsFromSavedPick);
    r.Get("startup", "preloadScreen", s.preloadScreen);
    r.Get("startup", "preloadCountdown", s.preloadCountdown);
    r.Get("engine", "frameRate", s.frameRate);
    r.Get("window", "width", s.windowWidth);
    r.Get("window", "height", s.windowHeight);
    r.Get("window", "fullscreen", s.fullscreen);
    r.Get("window", "vsync", s.vsync);
    r.Get("window", "title", s.windowTitle);
    // The same key name as in the engine table, but a separate field; the table name keeps the two
    // apart.
    r.Get("window", "frameRate", s.windowFrameRate);
    r.Get("window", "fieldOfView", s.fieldOfView);
    r.Get("window", "mouseSensitivity", s.mouseSensitivity);
    r.Get("window", "keyTurnSpeed", s.keyTurnSpeed);
    r.Get("window", "pitchLimit", s.pitchLimit);
    r.Get("window", "dragTurnsView", s.dragTurnsView);
    r.Get("window", "dragThreshold", s.dragThreshold);
    r.Get("window", "reticleDiameter", s.reticleDiameter);
    r.Get("window", "reticleDistanceWithoutHit", s.reticleDistanceWithoutHit);
    r.Path("window", "fontPath", s.fontPath);
    r.Get("controls", "controlBarHideDelay", s.controlBarHideDelay);
    r.Get("session", "timer", s.sessionTimer);
    r.Get("session", "length", s.sessionLength);
    // Read as plain text and not as a path, since sessionLengthFileRelativeTo chooses the folder
    // it belongs to, which need not be the folder of the settings file.
    r.Get("session", "lengthFile", s.sessionLengthFile);
    r.Get("session", "lengthFileRelativeTo", s.sessionLengthFileRelativeTo);
    r.Get("session", "lowTimeLeft", s.sessionLowTimeLeft);
    r.Get("session", "criticallyLowTimeLeft", s.sessionCriticallyLowTimeLeft);
    r.Get("kiosk", "demoVideo", s.kioskDemoVideo);
    r.Get("kiosk", "askForEmail", s.kioskAskForEmail);
    r.Get("kiosk", "errorDisplayTime", s.kioskErrorDisplayTime);
    r.Get("languages", "lang1", s.language1Label);
    r.Get("languages", "lang2", s.language2Label);
    r.Records("languages", "tours", [&s](Reader& tour) {
        PlayerSettings::LanguageTour& t = s.languageTours.emplace_back();
        tour.Get("", "name", t.name);
        tour.Get("", "l1", t.l1);
        tour.Get("", "l2", t.l2);
    });
    r.Records("", "behaviours", [&s](Reader& entry) {
        PlayerSettings::ExperienceBehaviour& b = s.experienceBehaviours.emplace_back();
        entry.Get("", "label", b.label);
        // These name experiences and not files beside the settings, so they aren't joined to the
        // base folder.
        entry.Get("", "experiences", b.experiences);
        entry.Get("", "autoCycleVideos", b.autoCycleVideos);
        entry.Get("", "homeExperience", b.homeExperience);
    });
    r.Get("intro", "trailer", s.introTrailer);
    r.Path("intro", "trailerNarration", s.introTrailerNarration);
    r.Get("intro", "trailerNarrationDelay", s.introTrailerNarrationDelay);
    r.Get("intro", "trailerVolume", s.introTrailerVolume);
    r.Get("intro", "trailerSkipOnClick", s.introTrailerSkipOnClick);
    r.Get("intro", "tutorial", s.introTutorial);
    r.Get("interests", "mode", s.interestsMode);
    r.Get("interests", "url", s.interestsUrl);
    r.Get("interests", "goodResponseCode", s.interestsGoodResponseCode);
    r.Get("interests", "forgetSent", s.interestsForgetSent);
    r.Get("interests", "demoEmail", s.interestsDemoEmail);
    r.Get("interests", "demoDeviceId", s.interestsDemoDeviceId);
    r.Get("interests", "legacyServerUrl", s.interestsLegacyServerUrl);
    if (!r.error.empty()) {
        error = path + ": " + r.error;
        return std::nullopt;
    }
    if (s.mainControllerState < 0 || s.mainControllerState > 4) {
        error = path + ": player.mainControllerState must be between 0 and 4";
        return std::nullopt;
    }
    // Null while every check passes. Each failing check overwrites it, so when several values are
    // bad the message of the last one is reported.
    const char* range = nullptr;
    if (s.windowWidth < 1 || s.windowHeight < 1)
        range = "window.width and window.height must be at least 1";
    // Written as a negated condition so that NaN, which TOML allows, is refused too: each
    // comparison with NaN is false. Both bounds are excluded. The other negated checks below work
    // the same way.
    if (!(s.fieldOfView > 1 && s.fieldOfView < 179))
        range = "window.fieldOfView must be between 1 and 179";
    if (!(s.pitchLimit >= 0 && s.pitchLimit < 90))
        range = "window.pitchLimit must be at least 0 and below 90";
    // Zero passes, as it stands for the display's own refresh rate.
    if (!(s.windowFrameRate >= 0))
        range = "window.frameRate must not be negative";
    if (!(s.connectTimeOut > 0) || !(s.noDataTimeOut > 0))
        range = "delivery.connectTimeOut and delivery.noDataTimeOut must be above 0";
    if (!(s.analyticsSampleInterval > 0))
        range = "analytics.sampleInterval must be above 0";
    if (s.preloadCountdown < 0 || s.preloadCountdown > 60)
        range = "startup.preloadCountdown must be between 0 and 60";
    // The name is joined to the persistent data folder, so it may not lead out of it.
    if (s.analyticsDatabaseName.empty() || s.analyticsDatabaseName.find_first_of("/\\") != std::string::npos ||
        s.analyticsDatabaseName == "." || s.analyticsDatabaseName == "..")
        range = "analytics.databaseName must be a file name without folders";
    if (!(s.controlBarHideDelay > 0))
        range = "controls.controlBarHideDelay must be above 0";
    // Infinity and NaN are valid TOML floats, so the length is tested for being finite.
    if (!std::isfinite(s.sessionLength) || s.sessionLengthFileRelativeTo < 0 || s.sessionLengthFileRelativeTo > 5)
        range = "session.length must be a number and session.lengthFileRelativeTo between 0 and 5";
    // The match is exact and case-sensitive: "Panel" is refused.
    if (s.interestsMode != "off" && s.interestsMode != "panel" && s.interestsMode != "demo")
        range = "interests.mode must be \"off\", \"panel\" or \"demo\"";
    if (range) {
        error = path + ": " + range;
        return std::nullopt;
    }
    return s;
}

}  // namespace Lumo::App
