#include "app/PlayerScene.h"

#include "delivery/AssetsCacheController.h"
#include "delivery/CacheNamingUpdater.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/NetworkWatcher.h"
#include "platform/io/Files.h"
#include "platform/io/Preferences.h"
#include "accounts/UserManager.h"
#include "analytics/ExperiencesAnalyticsModule.h"
#include "app/DeliveryServices.h"
#include "app/HomeMenuLikes.h"
#include "app/PlayerAnalytics.h"
#include "app/PlayerIcons.h"
#include "app/PlayerIntro.h"
#include "app/PlayerInterests.h"
#include "menus/CanvasMonoController.h"
#include "app/ViewerMouseInputModule.h"
#include "app/StatusLine.h"
#include "app/UiLayout.h"
#include "gaze_ui/GazeUIManager.h"
#include "gaze_ui/GazeUIPanel.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Texture.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/Material.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Text.h"
#include "player/AccompanimentManager.h"
#include "player/AppsTransitionManager.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"
#include "player/MusicPlayer.h"
#include "player/SFX.h"
#include "player/StatusTextView.h"
#include "player/VideoDimmer.h"
#include "player/pins/InfoPinsDataController.h"
#include "player/pins/PinKeyboardFocus.h"
#include "player/pins/PinTemplates.h"
#include "player/pins/PinsControllerVariants.h"

namespace Lumo::App {

namespace {

// Objects are filled in while inactive so that their components see their fields set when
// they wake, as they would coming out of a saved scene.
SceneObject& Prepare(Engine& engine, const char* name, SceneObject* parent = nullptr) {
    SceneObject& object = engine.CreateObject(name, parent);
    object.SetActive(false);
    return object;
}

// The address a guest left with the user holder; empty without a holder or an address.
std::string GuestEmail() {
    const UserManager* users = UserManager::instance();
    if (!users || users->guestEmail == Player::CanvasMonoController::kAnonymous)
        return {};
    return users->guestEmail;
}

}  // namespace

Cache::InternetWatcher* SceneInternetWatcher(const PlayerScene& scene) {
    if (Cache::InternetWatcher* running = Cache::InternetWatcher::instance())
        return running;
    return scene.networkWatcher;
}

PlayerScene BuildPlayerScene(Engine& engine, const PlayerSettings& settings) {
    PlayerScene scene;

    SceneObject& transitions = Prepare(engine, "AppsTransitionManager");
    transitions.AddComponent<Player::AppsTransitionManager>();
    transitions.SetActive(true);

    // Content delivery: downloads, the internet watcher, the packed asset sources and the
    // migration of an older cache layout. They live for the whole run.
    scene.networkWatcher = AddDeliveryServices(engine, settings);

    AddAssetSources(engine, settings);

    SceneObject& rig = engine.CreateObject("CameraRig");
    SceneObject& camera = Prepare(engine, "Main Camera", &rig);
    camera.AddComponent<UI::Camera>().fieldOfView = settings.fieldOfView;
    camera.SetActive(true);
    scene.cameraRig = &rig;
    scene.camera = &camera;

    // The gaze reticle sits straight ahead until the viewer pointer places it on what it hits.
    SceneObject& reticle = engine.CreateObject("ViewerReticle", &camera);
    reticle.transform.localPosition = {0, 0, settings.reticleDistanceWithoutHit};

    SceneObject& events = Prepare(engine, "EventSystem");
    events.AddComponent<UI::EventSystem>();
    events.AddComponent<UI::StandaloneInputModule>();
    auto& viewer = events.AddComponent<ViewerMouseInputModule>();
    viewer.reticle = &reticle;
    viewer.reticleDistanceWithoutHit = settings.reticleDistanceWithoutHit;
    viewer.SetEnabled(false);
    events.SetActive(true);

    // The timing every gaze widget reads: the pins' dwell and the gaze buttons.
    SceneObject& gaze = Prepare(engine, "GazeUIManager");
    gaze.AddComponent<GazeUIManager>().settings = std::make_shared<GazeUISettings>();
    gaze.SetActive(true);

    // The sphere the 360 video is drawn on, with its dimmer.
    SceneObject& sphere = Prepare(engine, "VideoSphere");
    auto& video = sphere.AddComponent<Media::VideoPlayer>();
    video.isLooping = settings.isLooping;
    // Sized by the first frame the backend renders.
    video.targetTexture = std::make_shared<Media::Texture>();
    auto& renderer = sphere.AddComponent<UI::Renderer>();
    renderer.sharedMaterial = std::make_shared<UI::Material>();
    renderer.sharedMaterial->SetColor("_Color", Color::White());
    // The sphere shows its material's main texture: the video's, unless a still replaces it.
    renderer.sharedMaterial->SetTexture(UI::Material::kMainTextureName, video.targetTexture);
    auto& dimmer = sphere.AddComponent<VideoDimmer>();
    dimmer.mRenderer = &renderer;
    sphere.SetActive(true);
    scene.video = &video;

    // The player's canvas: the UI that fades and the titles.
    SceneObject& canvas = Prepare(engine, "PlayerCanvas");
    canvas.AddComponent<UI::Canvas>();
    canvas.AddComponent<UI::GraphicRaycaster>();
    canvas.AddComponent<UI::ViewerPointerRaycaster>().SetEnabled(false);
    auto& group = canvas.AddComponent<UI::CanvasGroup>();
    canvas.SetActive(true);
    scene.playerUi = &group;

    // Labels over the video: the title at the top, the neighbouring sets' titles in the lower
    // corners. They let pointer rays through to the video.
    auto makeText = [&](const char* name, Vector2 anchor, Vector2 position, Vector2 size,
                        UI::TextAnchor alignment, int fontSize) -> UI::Text& {
        SceneObject& o = engine.CreateObject(name, &canvas);
        auto& rect = o.AddComponent<UI::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return AddLabel(o, {}, fontSize, alignment);
    };
    UI::Text& title =
        makeText("ExperienceTitle", {0.5f, 1}, {0, -16}, {900, 48}, UI::TextAnchor::UpperCenter, 30);
    UI::Text& nextTitle = makeText("NextTitle", {1, 0}, {-16, 16}, {400, 30}, UI::TextAnchor::LowerRight, 20);
    UI::Text& prevTitle =
        makeText("PreviousTitle", {0, 0}, {16, 16}, {400, 30}, UI::TextAnchor::LowerLeft, 20);

    // The status line and the loading state sit on a canvas of their own above the player's:
    // the player UI is faded out while a set loads, and an error or "Loading…" must be seen
    // exactly then. Nothing on it takes pointer or gaze rays.
    SceneObject& statusCanvasObject = Prepare(engine, "StatusCanvas");
    statusCanvasObject.AddComponent<UI::Canvas>().sortingOrder = kStatusCanvasSortingOrder;
    statusCanvasObject.SetActive(true);

    SceneObject& statusObject = Prepare(engine, "StatusText", &statusCanvasObject);
    auto& statusRect = statusObject.AddComponent<UI::RectTransform>();
    statusRect.anchorMin = statusRect.anchorMax = statusRect.pivot = {0.5f, 0};
    statusRect.anchoredPosition = {0, 56};
    statusRect.sizeDelta = {900, 60};
    auto& status = AddStatusLine(statusObject, 22, settings.shouldDisplayOnlyErrorText);
    statusObject.SetActive(true);
    scene.status = &status;

    // Shown by the video controller while a set loads, in the middle of the view.
    SceneObject& loading = engine.CreateObject("LoadingIndicator", &statusCanvasObject);
    auto& loadingRect = loading.AddComponent<UI::RectTransform>();
    loadingRect.anchorMin = loadingRect.anchorMax = loadingRect.pivot = {0.5f, 0.5f};
    loadingRect.sizeDelta = {400, 48};
    AddLabel(loading, kLoadingText, 28);
    loading.SetActive(false);
    scene.loadingIndicator = &loading;

    // The narration's play and pause buttons, in the upper right corner; the narration shows
    // the one that fits its state.
    auto makeButton = [&](const char* name, const char* label, std::shared_ptr<UI::Sprite> icon) -> SceneObject& {
        SceneObject& o = Prepare(engine, name, &canvas);
        auto& rect = o.AddComponent<UI::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {1, 1};
        rect.anchoredPosition = {-16, -16};
        rect.sizeDelta = {220, 44};
        o.AddComponent<UI::Image>().color = {0, 0, 0, 0.5f};
        o.AddComponent<UI::Button>();
        SceneObject& iconObject = engine.CreateObject("Icon", &o);
        auto& iconRect = iconObject.AddComponent<UI::RectTransform>();
        iconRect.anchorMin = iconRect.anchorMax = iconRect.pivot = {0, 0.5f};
        iconRect.anchoredPosition = {6, 0};
        iconRect.sizeDelta = {32, 32};
        auto& iconImage = iconObject.AddComponent<UI::Image>();
        iconImage.sprite = std::move(icon);
        iconImage.raycastTarget = false;
        SceneObject& textObject = engine.CreateObject("Label", &o);
        auto& textRect = textObject.AddComponent<UI::RectTransform>();
        textRect.anchorMin = textRect.anchorMax = textRect.pivot = {0, 0.5f};
        textRect.anchoredPosition = {44, 0};
        textRect.sizeDelta = {170, 40};
        AddLabel(textObject, label, 20, UI::TextAnchor::MiddleLeft);
        return o;
    };
    SceneObject& narrationPlay = makeButton("NarrationPlayButton", "Play narration", PlayIcon());
    SceneObject& narrationPause = makeButton("NarrationPauseButton", "Pause narration", PauseIcon());
    scene.narrationPlayButton = &narrationPlay;
    scene.narrationPauseButton = &narrationPause;

    scene.map = BuildPlayerMap(engine, canvas);
    scene.languages = BuildPlayerLanguages(engine, settings, canvas);

    scene.controls = BuildPlayerControls(engine, settings,
                                         {.playerCanvas = &canvas,
                                          .camera = &camera,
                                          .loadingIndicator = &loading,
                                          .video = &video,
                                          .mapPanel = scene.map.panel});

    // Audio: the music that survives scenes and the sound effects.
    SceneObject& music = Prepare(engine, "Music");
    music.AddComponent<Media::AudioSource>();
    auto& musicPlayer = music.AddComponent<Player::MusicPlayer>();
    musicPlayer.autoPlay = settings.musicAutoPlay;
    musicPlayer.clipFiles = settings.musicClips;
    music.SetActive(true);

    SceneObject& sfx = Prepare(engine, "SFX");
    sfx.AddComponent<Media::AudioSource>();
    sfx.AddComponent<SFX>();
    sfx.SetActive(true);

    // The set's narration; the video controller pauses it at every set change and hands it the
    // new set's narration once that set plays.
    SceneObject& narration = Prepare(engine, "AccompanimentManager");
    narration.AddComponent<Media::AudioSource>().playOnAwake = false;
    auto& accompaniment = narration.AddComponent<Player::AccompanimentManager>();
    accompaniment.playButton = &narrationPlay;
    accompaniment.stopButton = &narrationPause;
    narration.SetActive(true);
    scene.accompaniment = &accompaniment;
    {
        Ref<Player::AccompanimentManager> a(&accompaniment);
        narrationPlay.GetComponent<UI::Button>()->onClick.Add([a] {
            if (a) a->PlayAccompaniment(true);
        });
        narrationPause.GetComponent<UI::Button>()->onClick.Add([a] {
            if (a) a->PauseAccompaniment(false);
        });
    }

    // The pins of the current set, around the viewer, and the background loads of the info
    // pins' pictures and clips.
    SceneObject& pinsRoot = engine.CreateObject("Pins");
    scene.pinsParent = &pinsRoot;
    PinTemplateOptions pinOptions;
    pinOptions.audioStoppedIcon = PlayIcon();
    pinOptions.audioPlayingIcon = PauseIcon();
    SceneObject& pinsObject = Prepare(engine, "PinsController");
    auto& pins = pinsObject.AddComponent<Player::GriddedPinsController>();
    pins.pinsTypes = BuildPinTemplates(pinOptions).byKindAndLook;
    pins.pinsParent = &pinsRoot;
    pins.toolVersion = 4.1f;
    pins.pinV1PlayerDistance = kPinV1PlayerDistance;
    pinsObject.SetActive(true);
    scene.pins = &pins;

    // Tab, Shift+Tab and Enter walk the pins from the keyboard.
    SceneObject& keyboard = Prepare(engine, "PinKeyboardFocus");
    auto& focus = keyboard.AddComponent<PinKeyboardFocus>();
    focus.pinsParent = &pinsRoot;
    focus.viewCamera = &camera;
    // The open map's discs are walked the same way.
    focus.overlayPinsParent = scene.map.pinsParent;
    focus.overlayShown = [panel = Ref<GazeUIPanel>(scene.map.panel)] { return panel && panel->isPanelActive; };
    keyboard.SetActive(true);
    scene.pinFocus = &focus;

    SceneObject& infoData = Prepare(engine, "InfoPinsDataController");
    auto& loaders = infoData.AddComponent<Player::InfoPinsDataController>();
    loaders.m_imagesLoadingInterval = kInfoImagesLoadingInterval;
    loaders.m_audiosLoadingInterval = kInfoAudiosLoadingInterval;
    infoData.SetActive(true);

    SceneObject& controllerObject = Prepare(engine, "MultiMediaController");
    auto& media = controllerObject.AddComponent<MultiMediaController>();
    media.nativeVideoPlayer = &video;
    media.transitionTime = settings.transitionTime;
    media.uiTurnOnDelayTime = settings.uiTurnOnDelayTime;
    media.videoVolume = settings.videoVolume;
    media.lowerMusicAudio = settings.lowerMusicAudio;
    media.higherMusicAudio = settings.higherMusicAudio;
    media.useOnline = settings.useOnline;
    media.HomeVideoSetName = settings.HomeVideoSetName;
    media.musicPlayer = &musicPlayer;
    media.loadingIndicator = &loading;
    media.vDimmer = &dimmer;
    media.videoRenderer = &sphere;
    media.uiObjects = {&group};
    media.seasonSwitchButton = &BuildSeasonSwitch(engine, canvas, media);
    media.experienceTitleText = &title;
    media.nextExperienceTitleText = &nextTitle;
    media.prevExperienceTitleText = &prevTitle;
    controllerObject.SetActive(true);
    scene.media = &media;

    SceneObject& mainObject = Prepare(engine, "MainController");
    auto& main = mainObject.AddComponent<Player::MainController>();
    main.multiMediaController = &media;
    main.experiencesOnlineFolder = settings.experiencesOnlineFolder;
    main.experiencePath = settings.experiencePath;
    main.defaulExperienceFilename = settings.defaulExperienceFilename;
    main.forceDownloadExperiences = settings.forceDownloadExperiences;
    main.useAltDevice = settings.useAltDevice;
    main.isOnEscPressedMainState = settings.isOnEscPressedMainState;
    main.clickInterval = settings.clickInterval;
    main.shouldPauseVideoOnSingleClick = settings.shouldPauseVideoOnSingleClick;
    main.touchRotationSensitivity = settings.touchRotationSensitivity;
    main.mainControllerState = static_cast<Player::MainControllerState>(settings.mainControllerState);
    main.mainCamera = &camera;
    ConnectPlayerControls(scene.controls, main);
    ConnectPlayerLanguages(scene.languages, main);
    mainObject.SetActive(true);
    scene.main = &main;
    scene.behaviours = BuildPlayerBehaviours(engine, settings, video, media, main);

    scene.docks = BuildExperienceDocks(engine, settings, camera, canvas);

    scene.homeMenu = BuildHomeMenu(engine, {.cameraRig = &rig,
                                            .camera = &camera,
                                            .playerCanvas = &canvas,
                                            .sphereMaterial = renderer.sharedMaterial,
                                            .playerInterface = {&group},
                                            .experiences = HomeMenuCardsFromConfiguration(settings.experiencePath),
                                            .likes = HomeMenuLikeCards(ReadLikedVideos(IO::Preferences::Current())),
                                            .desktop = scene.controls.desktop,
                                            .cardsPerPage = 3});

    scene.headset = BuildPlayerHeadset(engine, statusCanvasObject, main);
    scene.interests = BuildPlayerInterests(engine, settings, scene);

    // The start screen opens every session (at once when there is no kiosk screen to pass), so
    // the recorder does not open one of its own at launch as well.
    PlayerSettings analytics = settings;
    if (scene.controls.startScreen)
        analytics.analyticsStartSessionOnLaunch = false;
    const PlayerAnalytics recorder = BuildPlayerAnalytics(engine, analytics, scene);
    if (recorder.recorder)
        recorder.recorder->guestEmail = GuestEmail;
    BuildPlayerIntro(engine, settings, scene);
    return scene;
}

}  // namespace Lumo::App
