// PlayerSettings: the deployment values of the player, read from a TOML file.
//
// Every value has a default, so an empty file (or none) gives a working desktop player that
// reads the content store's files from the local cache. Relative paths in the file are taken
// relative to the file's own folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Lumo::App {

struct PlayerSettings {
    // [paths]
    std::string persistentDataPath;  // the cache root; empty: $XDG_DATA_HOME/lumo
    std::string configPath;          // preferences; empty: $XDG_CONFIG_HOME/lumo
    std::string streamingAssetsPath;
    // Folders besides the cache and the packed content whose files a tour may name as local
    // videos ("file://" URLs or paths); for authors working on local files. Empty: none.
    std::vector<std::string> mediaFolders;

    // [content]
    std::string experiencesOnlineFolder = "http://localhost/experiences/";
    std::string experiencePath;
    std::string defaulExperienceFilename;
    bool forceDownloadExperiences = true;

    // [player]
    int mainControllerState = 0;  // startVRStraight
    bool useAltDevice = false;
    bool isOnEscPressedMainState = true;
    float clickInterval = 0.5f;
    bool shouldPauseVideoOnSingleClick = true;
    float touchRotationSensitivity = 2;

    // [video]
    bool useOnline = true;
    float transitionTime = 0.5f;
    float uiTurnOnDelayTime = 0.5f;
    float videoVolume = 1;
    float lowerMusicAudio = 0.1f;
    float higherMusicAudio = 1;
    bool isLooping = true;
    std::string HomeVideoSetName;

    // [music]
    bool musicAutoPlay = true;
    std::vector<std::string> musicClips;  // audio files played in turn, looping over the list

    // [delivery]
    std::string networkWatcherFileUrl;  // the content store's probe file; empty: no watcher
    float availableWatchTime = 15;      // seconds between probes while online
    float notAvailableWatchTime = 5;    // and while offline
    float connectionTimeOut = 10;
    float connectTimeOut = 10;  // seconds a download may take to connect
    float noDataTimeOut = 30;   // seconds a download may go without receiving a byte
    std::string applicationIdentifier = "org.lumo.player";
    std::string expansionFilesDirectory;
    std::string builtInResourcesPath;
    std::string oldBucketName;
    bool updateCacheNamingOnStart = true;

    // [accounts] the account REST server (scheme and host, no trailing slash); empty: the menus
    // run without sign-in
    std::string accountServerUrl;
    // The account server the authoring tool (its editor and its preview) talks to; empty: the
    // same as accountServerUrl.
    std::string accountEditorServerUrl;
    // The tour providers the viewer picks from after signing in, in provider-index order:
    // `providers = [{ name = "...", logo = "..." }]`, logo a picture file (optional); none: no
    // provider screen.
    struct TourProvider {
        std::string name;
        std::string logo;
    };
    std::vector<TourProvider> accountProviders;
    // [analytics] the viewing record and its upload (app/PlayerAnalytics.h)
    bool analyticsEnabled = true;
    std::string analyticsDatabaseName = "analytics.db";  // a file name in the persistent data folder
    std::string analyticsUrl;  // where the rows are PUT; empty: recorded and kept only
    std::string analyticsAppName = "Lumo Player";
    int analyticsDeviceId = 0;
    std::string analyticsDefaultUserEmail;
    std::string analyticsDeviceLocation;
    float analyticsSampleInterval = 0.5f;  // seconds of real time between head samples
    bool analyticsStartSessionOnLaunch = true;  // a session from the start, without a start screen

    // [status]
    bool shouldDisplayOnlyErrorText = true;

    // [startup] a start-up screen that waits for the packed content and counts down before the
    // player (app/PreloadScene.h); windowed runs only
    bool preloadScreen = false;
    int preloadCountdown = 3;  // seconds; 0: straight on once the content is there

    // [engine]
    double frameRate = 72;  // the headless run's virtual frame rate

    // [window] the desktop window and the viewer's view
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;  // the kiosk: the whole screen, no border
    bool vsync = true;
    std::string windowTitle = "Lumo";
    double windowFrameRate = 0;      // 0: the display's refresh rate
    float fieldOfView = 60;          // vertical, degrees
    float mouseSensitivity = 0.15f;  // degrees per pixel of a drag or of locked-cursor motion
    float keyTurnSpeed = 90;         // degrees per second while an arrow key is held
    float pitchLimit = 85;           // degrees above and below the horizon
    bool dragTurnsView = true;       // a left-button drag turns the view; a click stays a click
    float dragThreshold = 4;         // pixels before a press counts as a drag
    float reticleDiameter = 14;      // pixels
    float reticleDistanceWithoutHit = 10;
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // [menus] the row of experience buttons (app/ExperienceDocks.h): "none", "dock", "plainDock",
    // "carousel", "flatCarousel" or "reverseCarousel"; the dock reads the newer saved pick
    // (main experience, icons, display names) with experienceButtonsFromSavedPick
    std::string experienceButtons = "none";
    bool experienceButtonsFromSavedPick = false;

    // [controls] the control bar
    float controlBarHideDelay = 3;  // real seconds without mouse motion before the bar hides

    // [session] the session timer; off: sessions have no time limit
    bool sessionTimer = false;
    float sessionLength = 600;             // seconds, when no length file gives one
    std::string sessionLengthFile;         // a text file holding the session's seconds
    int sessionLengthFileRelativeTo = 1;   // 0 absolute, 1 the cache root, 3 the data folder, 4 packed content
    float sessionLowTimeLeft = 120;        // seconds left from which the time shows
    float sessionCriticallyLowTimeLeft = 30;  // and from which it flickers

    // [kiosk] the start screen of player.mainControllerState = 2
    std::string kioskDemoVideo;       // below the cache root
    bool kioskAskForEmail = false;    // take the visitor's e-mail before the content starts
    float kioskErrorDisplayTime = 3;  // seconds the e-mail error shows

    // [languages] tours that exist in two languages, switched by the player's language button:
    // `tours = [{ name = "...", l1 = "...", l2 = "..." }]`, where name is the experience name
    // both files carry and l1, l2 their paths below the experiences folder; lang1 and lang2
    // label the buttons that switch to each language
    struct LanguageTour {
        std::string name;
        std::string l1;
        std::string l2;
    };
    std::vector<LanguageTour> languageTours;
    std::string language1Label = "English";
    std::string language2Label = "Deutsch";

    // [[behaviours]] per-experience behaviours: while one of `experiences` is loaded, each video
    // moves on to the next set at its end (autoCycleVideos), or else the end loads the
    // experience `homeExperience` (a path below the experiences folder; empty: none)
    struct ExperienceBehaviour {
        std::string label;
        std::vector<std::string> experiences;
        bool autoCycleVideos = false;
        std::string homeExperience;
    };
    std::vector<ExperienceBehaviour> experienceBehaviours;

    // [intro] the trailer before the content and the tutorial over the first set (app/PlayerIntro.h)
    std::string introTrailer;           // endpoint path of the trailer below the cache root; empty: none
    std::string introTrailerNarration;  // a sound file played a delay after the trailer starts
    float introTrailerNarrationDelay = 2;
    float introTrailerVolume = 1;       // the trailer's own sound, 0 to 1
    bool introTrailerSkipOnClick = true;
    bool introTutorial = false;         // the guided introduction over the first set
    // [interests] what a viewer may like and where it is sent (app/PlayerInterests.h)
    // "off": the plain player; "panel": like buttons, the e-mail typed on the VR keyboard and
    // the interests panel with its send button; "demo": like buttons whose names are sent with
    // the e-mail and device number below.
    std::string interestsMode = "off";
    std::string interestsUrl;             // where the liked names are posted; empty: kept only
    long interestsGoodResponseCode = 200;
    bool interestsForgetSent = true;      // names the server took leave the list (panel)
    std::string interestsDemoEmail;
    int interestsDemoDeviceId = 0;
    // The older per-interest uploader, fed by the bar's "Interested" button for a signed-in
    // viewer; empty: none.
    std::string interestsLegacyServerUrl;
};

// Reads the file; a missing file gives the defaults. A malformed file or a value of the wrong
// type is an error with the file, line and key in `error`.
std::optional<PlayerSettings> LoadPlayerSettings(const std::string& path, std::string& error);

}  // namespace Lumo::App
