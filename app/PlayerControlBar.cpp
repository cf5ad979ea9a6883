/*
 * Builds the interface around the video and hands its pieces back as pointers in PlayerControls.
 * BuildPlayerControls makes the bar, the start screen and the overlays first, because the
 * interface switch and the desktop keys are then given pointers to them. Buttons reach their
 * controllers through handlers that do nothing once the component is gone. ConnectPlayerControls
 * has to come afterwards, since it dereferences the finished start screen; it ties loaded
 * experiences to the interface switch, and session starts to the analytics and the timer.
 */
#include "app/PlayerControlBar.h"

#include <string>

#include "app/DesktopControls.h"
#include "app/PlayerAnalytics.h"
#include "app/PlayerIcons.h"
#include "app/UiLayout.h"
#include "delivery/ReadFileFromRelativePath.h"
#include "gaze_ui/GazeUIPanel.h"
#include "menus/BottomCanvasController.h"
#include "menus/CanvasMonoController.h"
#include "menus/UIElementsController.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"
#include "player/SessionTimerController.h"
#include "player/SessionTimerViewV2.h"

namespace Lumo::App {

namespace {

using Player::BottomCanvasController;
using Player::CanvasMonoController;
using Player::SessionTimer::SessionTimerController;
using Player::SessionTimer::SessionTimerViewV2;

const Color kPanel{0, 0, 0, 0.6f};
const Color kButton{0.15f, 0.15f, 0.15f, 0.85f};

constexpr float kBarButton = 48;
constexpr float kBarGap = 6;
constexpr float kBarMargin = 8;

// A click handler that calls `action` on the component while it lives.
template <class T>
std::function<void()> Calls(T& component, void (T::*action)()) {
    // The Ref is made once, when the handler is built, and tested at each click, so a button may
    // outlive the component it calls.
    return [self = Ref<T>(&component), action] {
        if (self) ((*self).*action)();
    };
}

// A UI object placed by its anchor (also its pivot), offset and size on its parent.
SceneObject& Place(Engine& engine, const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 position,
                   Vector2 size) {
    SceneObject& o = engine.CreateObject(name, &parent);
    auto& rect = o.AddComponent<UI::RectTransform>();
    // Equal anchors make the size a fixed one, whatever the parent's, and the shared pivot makes
    // the offset count between matching edges. With anchor {1, 1} and position {-16, -70}, the
    // right edge lies 16 left of the parent's right edge and the top 70 below the parent's top.
    rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

// A label that lets pointer rays through.
UI::Text& Label(SceneObject& o, const std::string& text, int fontSize, UI::TextAnchor alignment) {
    return AddLabel(o, text, fontSize, alignment);
}

UI::Text& LabelChild(Engine& engine, SceneObject& parent, const std::string& name, const std::string& text,
                     int fontSize, Vector2 size, Vector2 position = {0, 0},
                     UI::TextAnchor alignment = UI::TextAnchor::MiddleCenter) {
    SceneObject& o = Place(engine, name, parent, {0.5f, 0.5f}, position, size);
    return Label(o, text, fontSize, alignment);
}

// A button with a dark face and either a picture or a text on it; `action` runs on a click.
UI::Button& MakeButton(Engine& engine, SceneObject& parent, const std::string& name, Vector2 anchor,
                       Vector2 position, Vector2 size, std::function<void()> action, UI::Image** picture = nullptr,
                       const std::string& text = {}) {
    SceneObject& o = Place(engine, name, parent, anchor, position, size);
    o.AddComponent<UI::Image>().color = kButton;
    auto& button = o.AddComponent<UI::Button>();
    button.onClick.Add(std::move(action));
    // With `picture` given, `text` is ignored and the caller receives the new image through the
    // pointer. It has no sprite yet, so the caller must set one, as BuildBar does for play/pause
    // and mute.
    if (picture) {
        SceneObject& icon = Place(engine, "Icon", o, {0.5f, 0.5f}, {0, 0}, {32, 32});
        *picture = &icon.AddComponent<UI::Image>();
        (*picture)->raycastTarget = false;
    } else {
        LabelChild(engine, o, "Label", text, 16, size);
    }
    return button;
}

// The bar under the video: previous, play/pause, next, home, alternative video, mute, VR.
void BuildBar(Engine& engine, const PlayerSettings&, SceneObject& canvas, PlayerControls& controls) {
    // Has to match the number of MakeButton calls below, because the width comes from it: 7 x 48 +
    // 8 x 6 = 384, one gap before each button and one after the last. The height is 48 + 2 x 6 =
    // 60.
    constexpr int kButtons = 7;
    const float width = kButtons * kBarButton + (kButtons + 1) * kBarGap;
    SceneObject& panel = Place(engine, "ControlBar", canvas, {0.5f, 0}, {0, kBarMargin},
                               {width, kBarButton + 2 * kBarGap});
    panel.AddComponent<UI::Image>().color = kPanel;
    // This group covers the bar alone and later goes to the desktop keys' component. The group on
    // the post-start root covers everything below that root, so either can fade the bar without
    // overwriting the other's value.
    panel.AddComponent<UI::CanvasGroup>();
    auto& bar = panel.AddComponent<BottomCanvasController>();
    controls.bar = &bar;
    controls.barPanel = &panel;

    auto call = [&bar](void (BottomCanvasController::*action)()) { return Calls(bar, action); };
    int slot = 0;
    // Hands out the next slot's left edge, so the order of the MakeButton calls is the order on
    // the bar. Slots are 54 apart: the first is at 6, the second at 60 and the seventh at 330,
    // which ends at 378 and leaves the last gap of 6.
    auto next = [&] {
        const float x = kBarGap + static_cast<float>(slot++) * (kBarButton + kBarGap);
        return Vector2{x, 0};
    };
    const Vector2 size{kBarButton, kBarButton};
    UI::Image* playPause = nullptr;
    UI::Image* mute = nullptr;
    MakeButton(engine, panel, "PreviousButton", {0, 0.5f}, next(), size, call(&BottomCanvasController::OnClickPrevVideo),
               nullptr, "Prev");
    MakeButton(engine, panel, "PlayPauseButton", {0, 0.5f}, next(), size,
               call(&BottomCanvasController::OnClickPlayPause), &playPause);
    MakeButton(engine, panel, "NextButton", {0, 0.5f}, next(), size, call(&BottomCanvasController::OnClickNextVideo),
               nullptr, "Next");
    MakeButton(engine, panel, "HomeButton", {0, 0.5f}, next(), size, call(&BottomCanvasController::OnClickHome),
               nullptr, "Home");
    MakeButton(engine, panel, "AltVideoButton", {0, 0.5f}, next(), size,
               call(&BottomCanvasController::OnClickSwitchSeason), nullptr, "Alt");
    MakeButton(engine, panel, "MuteButton", {0, 0.5f}, next(), size, call(&BottomCanvasController::OnClickMuteUnmute),
               &mute);
    MakeButton(engine, panel, "VRButton", {0, 0.5f}, next(), size, call(&BottomCanvasController::OnClickSwitchVR),
               nullptr, "VR");
    // The buttons are placed by their left edge.
    for (SceneObject* child : panel.children()) {
        if (auto* rect = child->GetComponent<UI::RectTransform>()) rect->pivot = {0, 0.5f};
    }
    // The bar gets both images with the two sprites of each, and the images start on play and
    // sound-on. Without this the two buttons would be blank, as they carry no text.
    bar.playPauseImage = playPause;
    bar.playSprite = PlayIcon();
    bar.pauseSprite = PauseIcon();
    playPause->sprite = bar.playSprite;
    bar.muteImage = mute;
    bar.mutedSprite = MutedIcon();
    bar.unMutedSprite = SoundOnIcon();
    mute->sprite = bar.unMutedSprite;
}

// The list of keys, hidden until F1 or ?.
SceneObject& BuildKeyOverlay(Engine& engine, SceneObject& canvas) {
    constexpr int kLine = 18;
    // Two lines more than the table and 24 units on top leave room for the title and the margins.
    // Ten keys, for example, give (10 + 2) x 18 + 24 = 240.
    const int lines = static_cast<int>(std::size(kDesktopKeys));
    const float height = static_cast<float>((lines + 2) * kLine + 24);
    SceneObject& overlay = Place(engine, "KeyOverlay", canvas, {0.5f, 0.5f}, {0, 0}, {440, height});
    overlay.AddComponent<UI::Image>().color = {0, 0, 0, 0.85f};
    std::string keys, actions;
    // Both columns get one line per table entry, so a key and its action stay level; a line break
    // inside an entry would shift the rest of its column.
    for (const DesktopKey& key : kDesktopKeys) {
        keys += std::string(key.keys) + "\n";
        actions += std::string(key.action) + "\n";
    }
    // At a height of 240 the title spans 86 to 110 and the columns run from 84 down to -108, so
    // they start 2 below the title and end 12 above the lower edge. Sideways the keys take -200 to
    // -50 and the actions -50 to 210.
    LabelChild(engine, overlay, "Title", "Keys", 18, {400, 24}, {0, height / 2 - 22});
    LabelChild(engine, overlay, "Keys", keys, 15, {150, height - 48}, {-125, -12}, UI::TextAnchor::UpperLeft);
    LabelChild(engine, overlay, "Actions", actions, 15, {260, height - 48}, {80, -12}, UI::TextAnchor::UpperLeft);
    overlay.SetActive(false);
    return overlay;
}

// A pause mark in the middle of the view while the video is paused.
SceneObject& BuildPausedMark(Engine& engine, SceneObject& canvas) {
    SceneObject& mark = Place(engine, "PausedMark", canvas, {0.5f, 0.5f}, {0, 0}, {120, 150});
    auto& backing = mark.AddComponent<UI::Image>();
    backing.color = {0, 0, 0, 0.45f};
    // Backing, icon and label all let rays through, so the mark does not take clicks meant for
    // what is under it.
    backing.raycastTarget = false;
    SceneObject& icon = Place(engine, "Icon", mark, {0.5f, 0.5f}, {0, 14}, {96, 96});
    auto& image = icon.AddComponent<UI::Image>();
    image.sprite = PauseIcon();
    image.raycastTarget = false;
    LabelChild(engine, mark, "Label", "Paused", 18, {120, 24}, {0, -55});
    mark.SetActive(false);
    return mark;
}

// The session timer with notices: the time at the top right, the notices under the title.
void BuildSessionTimer(Engine& engine, const PlayerSettings& settings, SceneObject& canvas, PlayerControls& controls) {
    SceneObject& object = engine.CreateObject("SessionTimer", &canvas);
    // Stays inactive until the view has its texts and thresholds and the timer its length and its
    // handler; the last step switches both components on together.
    object.SetActive(false);
    auto& view = object.AddComponent<SessionTimerViewV2>();
    auto& timer = object.AddComponent<SessionTimerController>();
    timer.defaultTimeInSeconds = settings.sessionLength;
    timer.CustomTimerTimeFileRelativePath = settings.sessionLengthFile;
    timer.pathIsRelativeTo = static_cast<Cache::PathIsRelativeTo>(settings.sessionLengthFileRelativeTo);

    SceneObject& time = Place(engine, "SessionTimeLeft", canvas, {1, 1}, {-16, -70}, {120, 36});
    view.flickerGroup = &time.AddComponent<UI::CanvasGroup>();
    SceneObject& timeText = Place(engine, "Text", time, {0.5f, 0.5f}, {0, 0}, {120, 36});
    view.timeLeftTextDisplay = &Label(timeText, "", 26, UI::TextAnchor::MiddleRight);
    time.SetActive(false);

    // Makes a hidden panel whose label sits in the upper half, leaving the lower half free for a
    // second one: labels 28 high at 14 and -14 take up 56 of the 64. Its group does not block
    // rays, so a shown notice leaves the controls beneath it usable. Both notices share the same
    // place.
    auto notice = [&](const char* name, const char* text) -> SceneObject& {
        SceneObject& o = Place(engine, name, canvas, {0.5f, 1}, {0, -70}, {480, 64});
        o.AddComponent<UI::Image>().color = kPanel;
        o.GetComponent<UI::Image>()->raycastTarget = false;
        LabelChild(engine, o, "Label", text, 20, {460, 28}, {0, 14});
        o.AddComponent<UI::CanvasGroup>().blocksRaycasts = false;
        o.SetActive(false);
        return o;
    };
    SceneObject& started = notice("SessionStartedNotice", kSessionStartedText);
    view.timerStartedTextGroup = started.GetComponent<UI::CanvasGroup>();
    view.timerStartedTimeDisplayText = &LabelChild(engine, started, "Length", "", 20, {460, 28}, {0, -14});
    SceneObject& low = notice("SessionEndsSoonNotice", kSessionEndsSoonText);
    view.lowTimeLeftTextGroup = low.GetComponent<UI::CanvasGroup>();
    SceneObject& over = Place(engine, "SessionOver", canvas, {0.5f, 0.5f}, {0, 0}, {560, 80});
    over.AddComponent<UI::Image>().color = {0, 0, 0, 0.85f};
    LabelChild(engine, over, "Label", kSessionOverText, 20, {540, 60});
    over.SetActive(false);
    view.removeHeadsetAnimation = &over;
    view.lowTimeLeftThreshold = settings.sessionLowTimeLeft;
    view.criticallyLowTimeLeftThreshold = settings.sessionCriticallyLowTimeLeft;
    view.criticallyLowTimeLeftTextColor = Color::Red();

    // The time is over: the video stops where it is.
    timer.onCountdownOver.Add([] {
        // The controller is looked up when the time runs out, not captured now, so no pointer can
        // go stale and a null instance just skips the pause.
        if (MultiMediaController* media = MultiMediaController::instance()) media->PauseVideo();
    });
    object.SetActive(true);
    controls.sessionTimer = &timer;
    controls.sessionTimerView = &view;
}

// The kiosk's start screen: a welcome view with a start button and, when the e-mail is asked
// for, an e-mail view. Shown only in the demo-video start mode.
void BuildStartScreen(Engine& engine, const PlayerSettings& settings, SceneObject& canvas, PlayerControls& controls) {
    // This object carries only the controller. The menu hangs on the canvas beside it, so
    // switching the menu off leaves the controller active.
    SceneObject& screenObject = engine.CreateObject("StartScreen", &canvas);
    screenObject.SetActive(false);
    auto& start = screenObject.AddComponent<CanvasMonoController>();
    start.videoPath = settings.kioskDemoVideo;
    start.shouldShowEmailInput = settings.kioskAskForEmail;
    start.textDisplayTime = settings.kioskErrorDisplayTime;
    auto call = [&start](void (CanvasMonoController::*action)()) { return Calls(start, action); };

    SceneObject& menu = Place(engine, "NoVrMenu", canvas, {0.5f, 0.5f}, {0, 0}, {520, 260});
    menu.AddComponent<UI::Image>().color = {0, 0, 0, 0.85f};
    start.noVrMenu = &menu;

    // Only the kiosk plays a demo; elsewhere the scene has one video player, the sphere's.
    if (settings.mainControllerState == static_cast<int>(Player::MainControllerState::startFromDemoVideo)) {
        // The demo plays on a flat picture behind the welcome view.
        SceneObject& demo = Place(engine, "DemoVideo", menu, {0.5f, 0.5f}, {0, 0}, {520, 260});
        auto& player = demo.AddComponent<Media::VideoPlayer>();
        player.isLooping = true;
        player.targetTexture = std::make_shared<Media::Texture>();
        auto& picture = demo.AddComponent<UI::RawImage>();
        picture.texture = player.targetTexture;
        picture.raycastTarget = false;
        start.planeVideoPlayer = &player;
    }

    SceneObject& welcome = Place(engine, "Welcome", menu, {0.5f, 0.5f}, {0, 0}, {520, 260});
    LabelChild(engine, welcome, "Title", "Welcome", 28, {480, 40}, {0, 60});
    MakeButton(engine, welcome, "StartButton", {0.5f, 0.5f}, {0, -40}, {160, 48}, call(&CanvasMonoController::OnClickStart),
               nullptr, "Start");
    // The first of two views of the same size and place. It stays active while the e-mail view
    // starts inactive, so opening the menu shows the welcome.
    start.state1 = &welcome;

    SceneObject& emailView = Place(engine, "EmailEntry", menu, {0.5f, 0.5f}, {0, 0}, {520, 260});
    LabelChild(engine, emailView, "Prompt", "Your e-mail, to hear from us", 20, {480, 30}, {0, 80});
    SceneObject& field = Place(engine, "EmailInput", emailView, {0.5f, 0.5f}, {0, 20}, {400, 44});
    field.AddComponent<UI::Image>().color = Color::White();
    auto& input = field.AddComponent<UI::InputField>();
    UI::Text& typed = LabelChild(engine, field, "Text", "", 20, {380, 40}, {0, 0}, UI::TextAnchor::MiddleLeft);
    typed.color = Color::Black();
    input.textComponent = &typed;
    input.characterLimit = 254;
    start.emailInput = &input;
    MakeButton(engine, emailView, "ConfirmButton", {0.5f, 0.5f}, {70, -60}, {120, 44},
               call(&CanvasMonoController::OnClickConfirm), nullptr, "Confirm");
    MakeButton(engine, emailView, "CrossButton", {0.5f, 0.5f}, {-70, -60}, {120, 44},
               call(&CanvasMonoController::OnClickCross), nullptr, "Back");
    emailView.SetActive(false);
    start.state2 = &emailView;

    SceneObject& error = Place(engine, "EmailError", menu, {0.5f, 0.5f}, {0, 0}, {480, 60});
    Label(error, "That is not an e-mail address", 22, UI::TextAnchor::MiddleCenter).color = Color::Red();
    error.SetActive(false);
    start.errorMessageText = &error;
    // The menu goes inactive before the controller's object is switched on below, so whatever the
    // controller shows on becoming active is not undone here.
    menu.SetActive(false);

    screenObject.SetActive(true);
    controls.startScreen = &start;
}

}  // namespace

// Without a session timer in the settings, `sessionTimer` and `sessionTimerView` stay null; the
// other pointers are filled on every call, which is why ConnectPlayerControls tests only the
// timer. The struct owns none of what it points at.
PlayerControls BuildPlayerControls(Engine& engine, const PlayerSettings& settings, const PlayerControlsParts& parts) {
    PlayerControls controls;

    // Shown once the content started, hidden before.
    SceneObject& postStart = engine.CreateObject("PostStartUI", parts.playerCanvas);
    auto& whole = postStart.AddComponent<UI::RectTransform>();
    // Stretched over the whole player canvas with no extra size, so the bar's bottom-centre anchor
    // lands on the canvas's own bottom edge and follows it on a resize.
    whole.anchorMin = {0, 0};
    whole.anchorMax = {1, 1};
    whole.sizeDelta = {0, 0};
    auto& postStartGroup = postStart.AddComponent<UI::CanvasGroup>();
    controls.postStartUi = &postStart;
    BuildBar(engine, settings, postStart, controls);

    // Above the player's canvas and never faded by a set change.
    SceneObject& canvasObject = engine.CreateObject("ControlsCanvas");
    canvasObject.SetActive(false);
    canvasObject.AddComponent<UI::Canvas>().sortingOrder = kControlsCanvasSortingOrder;
    canvasObject.AddComponent<UI::GraphicRaycaster>();
    canvasObject.SetActive(true);
    controls.canvas = &canvasObject;
    controls.pausedMark = &BuildPausedMark(engine, canvasObject);
    if (settings.sessionTimer) BuildSessionTimer(engine, settings, canvasObject, controls);
    BuildStartScreen(engine, settings, canvasObject, controls);
    controls.keyOverlay = &BuildKeyOverlay(engine, canvasObject);

    SceneObject& switches = engine.CreateObject("UIElementsController");
    switches.SetActive(false);
    auto& elements = switches.AddComponent<Player::UIElementsController>();
    // The bar is under the post-start group and the start menu is the pre-start object, so one
    // component can swap them. The start screen must be built by now, since its pointer is
    // dereferenced for the menu.
    elements.postStartCanvasGroups = {&postStartGroup};
    elements.preStartObjects = {controls.startScreen->noVrMenu};
    switches.SetActive(true);
    // The bar comes with the content.
    elements.ToggleAllTheMenusButKeyboardRelatedPostStartApp(false);
    controls.uiElements = &elements;

    SceneObject& keys = engine.CreateObject("DesktopControls");
    keys.SetActive(false);
    auto& desktop = keys.AddComponent<DesktopControls>();
    desktop.bar = controls.bar;
    desktop.barGroup = controls.barPanel->GetComponent<UI::CanvasGroup>();
    desktop.keyOverlay = controls.keyOverlay;
    desktop.pausedMark = controls.pausedMark;
    desktop.loadingIndicator = parts.loadingIndicator;
    desktop.video = parts.video;
    desktop.viewCamera = parts.camera;
    desktop.controlBarHideDelay = settings.controlBarHideDelay;
    if (parts.mapPanel) {
        // The two functions are kept in the menu list for later, so they reach the panel through a
        // Ref: when the map is gone, isOpen answers false and close does nothing.
        Ref<GazeUIPanel> map(parts.mapPanel);
        desktop.menus.push_back({.isOpen = [map] { return map && map->isPanelActive; },
                                 .close = [map] {
                                     if (map) map->HidePanel();
                                 }});
    }
    keys.SetActive(true);
    controls.desktop = &desktop;
    return controls;
}

// Call it once for each set of controls: every call adds its handlers again, and a second one
// would start the analytics session and the timer twice for one session.
void ConnectPlayerControls(PlayerControls& controls, Player::MainController& main) {
    main.bottomCanvasController = controls.bar;
    Ref<Player::UIElementsController> elements(controls.uiElements);
    main.onExperienceLoaded.Add([elements](const std::string&) {
        if (elements) elements->ToggleAppStartState(true);
    });
    // A session begins the analytics recorder's session and the timer. The screen says
    // "anonym" when no address was given; the recorder then takes the guest's or its default.
    controls.startScreen->onSessionStarted.Add([](const std::string& who) {
        StartAnalyticsSession(who == Player::CanvasMonoController::kAnonymous ? std::string() : who);
    });
    if (controls.sessionTimer) {
        Ref<SessionTimerController> timer(controls.sessionTimer);
        controls.startScreen->onSessionStarted.Add([timer](const std::string&) {
            if (timer) timer->StartNewTimer();
        });
    }
}

}  // namespace Lumo::App
