/*
 * Assembles the objects through which a viewer likes the playing content and leaves an e-mail
 * address, and joins them to the controllers by callbacks. BuildPlayerInterests picks panel mode,
 * demo mode or neither, then adds the legacy uploader on a condition of its own. One Builder goes
 * through all the steps and records the buttons by name in the result. Callbacks into a controller
 * either ask for its current instance() when they fire or test a Ref, because the object may have
 * been replaced or be gone by then. Each interests controller is added to an object that is
 * switched off, filled in, and only then switched on.
 */
#include "app/PlayerInterests.h"

#include <functional>
#include <utility>

#include "accounts/interests/AWSHandler.h"
#include "accounts/interests/SingleUserInterestsController.h"
#include "accounts/interests/SingleUserInterestsDemoController.h"
#include "app/HomeMenuLikes.h"
#include "app/PlayerAnalytics.h"
#include "app/PlayerScene.h"
#include "app/AccountServices.h"
#include "app/UiLayout.h"
#include "delivery/DeliveryServices.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/SimpleDynamicCanvasController.h"
#include "gaze_ui/VRKeyboardController.h"
#include "menus/BottomCanvasController.h"
#include "menus/UIElementsController.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/MainController.h"
#include "player/SessionTimerController.h"

namespace Lumo::App {

namespace {

using Interests::SingleUserInterestsController;
using Interests::SingleUserInterestsDemoController;
using Player::UIElementsController;
using UI::Keyboard::VRKeyboardController;

const Color kPanel{0.05f, 0.06f, 0.08f, 0.9f};
const Color kButtonFace{0.18f, 0.36f, 0.62f, 1};
const Color kInactiveFace{0.3f, 0.3f, 0.3f, 1};
const Color kRing{1, 0.85f, 0.2f, 0.55f};

// The e-mail entry's canvas: 1280 by 720 units at a hundredth of a world unit, 6.6 units ahead,
// fills the view of the desktop's 60 degree camera as the menu canvas does.
constexpr Vector2 kEntryCanvasSize{1280, 720};
constexpr float kEntryCanvasScale = 0.01f;
// The canvas measures 1280 * 0.01 = 12.8 by 7.2 world units. If the camera's 60 degrees are
// vertical, the view at this distance is 2 * 6.6 * tan 30 = 7.6 units high, which leaves a narrow
// margin. Size, scale and distance have to change together to keep that fit.
constexpr float kEntryCanvasDistance = 6.6f;

// Makes the objects and remembers every button by its name.
class Builder {
public:
    // Both are kept by reference, so the builder must not outlive the result it fills.
    // BuildPlayerInterests holds the two as locals of one call.
    Builder(Engine& engine, PlayerInterests& out) : engine_(engine), out_(out) {}

    // An element placed by its anchor (also its pivot), offset and size on its parent.
    SceneObject& Place(const std::string& name, SceneObject& parent, Vector2 anchor, Vector2 position, Vector2 size) {
        SceneObject& o = engine_.CreateObject(name, &parent);
        auto& rect = o.AddComponent<UI::RectTransform>();
        // With anchor and pivot equal, the offset runs between matching points of parent and
        // element. Anchor {1, 0} with position {-16, 72} puts the element's bottom right corner 16
        // left of and 72 above the parent's bottom right corner.
        rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return o;
    }

    SceneObject& Window(const std::string& name, SceneObject& parent, Vector2 size) {
        SceneObject& o = Place(name, parent, {0.5f, 0.5f}, {0, 0}, size);
        o.AddComponent<UI::Image>().color = kPanel;
        return o;
    }

    UI::Text& Label(SceneObject& parent, const std::string& name, const std::string& text, int fontSize,
                    Vector2 position, Vector2 size, Vector2 anchor = {0.5f, 0.5f}) {
        SceneObject& o = Place(name, parent, anchor, position, size);
        return AddLabel(o, text, fontSize, UI::TextAnchor::MiddleCenter);
    }

    // A gaze button (a dwell or a click fires it) with its ring and label; `action` runs when it
    // fires, none for a button that only shows a state.
    SceneObject& Button(const std::string& name, SceneObject& parent, const std::string& text, Vector2 anchor,
                        Vector2 position, Vector2 size, std::function<void()> action, Color face = kButtonFace) {
        SceneObject& o = Place(name, parent, anchor, position, size);
        o.AddComponent<UI::Image>().color = face;
        SceneObject& ringObject = Place("Ring", o, {0.5f, 0.5f}, {0, 0}, size);
        auto& ring = ringObject.AddComponent<UI::Image>();
        ring.type = UI::Image::Type::Filled;
        // Starts empty; the gaze button receives this image as its progress bar below.
        ring.fillAmount = 0;
        ring.color = kRing;
        // The ring is as large as the button, so it stays out of ray casting and leaves the hit to
        // the button's own image.
        ring.raycastTarget = false;
        Label(o, "Label", text, 20, {0, 0}, size);
        auto& gaze = o.AddComponent<GazeUIButton>();
        gaze.progressBar = Ref<UI::Image>(&ring);
        // An empty function must not be added as a handler. A button made without an action can
        // still get one later, as BuildDemoMode does for DislikeButton.
        if (action)
            gaze.OnTriggerGaze.Add(std::move(action));
        // A second button with the same name would replace this entry, so names must be unique
        // across everything one Builder makes, including buttons on different parents.
        out_.buttons[name] = &gaze;
        return o;
    }

    Engine& engine() { return engine_; }

private:
    Engine& engine_;
    PlayerInterests& out_;
};

// A click handler that calls `action` on the interests controller in use at the moment of the
// click: the first one lives across scenes, and this scene's copy hands it the scene.
std::function<void()> OnInterests(void (SingleUserInterestsController::*action)()) {
    // Only the member pointer is captured, so the handler stays valid when controllers come and
    // go. Without a controller the click does nothing.
    return [action] {
        if (SingleUserInterestsController* interests = SingleUserInterestsController::instance())
            (interests->*action)();
    };
}

// Takes a whole function instead of a member pointer, so that a handler can pass arguments or look
// at the controller's state first, as the panel button does.
std::function<void()> OnElements(std::function<void(UIElementsController&)> action) {
    return [action = std::move(action)] {
        if (UIElementsController* elements = UIElementsController::instance())
            action(*elements);
    };
}

// Like and unlike share a place beside the bar; one of them shows. The panel's button opens
// and closes the interests panel while the content plays.
void BuildLikeButtons(Builder& make, SceneObject& postStartUi, PlayerInterests& out, bool withPanel) {
    // Buttons beside the bar stack upwards in steps of 52, the height of 44 plus a gap of 8: like
    // and unlike sit at 72, the panel button at 124, and BuildLegacyUploader's button at 176. A
    // taller button here needs the others moved as well.
    const Vector2 size{120, 44};
    // The home menu lists what was liked; the interests controllers connect their own handlers.
    out.likeButton = &make.Button("LikeButton", postStartUi, "Like", {1, 0}, {-16, 72}, size, [] {
        LikePlayingVideo();
        RecordLikeOfPlayingSet();
    });
    out.dislikeButton = &make.Button("DislikeButton", postStartUi, "Unlike", {1, 0}, {-16, 72}, size, {});
    // Both buttons occupy the same rectangle, so exactly one starts visible.
    out.dislikeButton->SetActive(false);
    if (withPanel)
        make.Button("InterestsPanelButton", postStartUi, "Interests", {1, 0}, {-16, 124}, size,
                    OnElements([](UIElementsController& elements) {
                        // The state is read from the panel itself at the click, not from a flag,
                        // so it stays right when ClosePanelButton or a controller has changed the
                        // panel in between. A missing panel counts as closed, and the call then
                        // asks for opening.
                        SceneObject* panel = elements._interestsPanel_parent.Get();
                        elements.ToggleInterestsPanelItems(!(panel && panel->activeSelf()));
                    }));
}

// The panel: the address (or that there is none), the number of unsent likes, the address
// button, and the send button in its three states at one place.
void BuildPanel(Builder& make, SceneObject& canvas, PlayerInterests& out, UIElementsController& elements) {
    SceneObject& panel = make.Place("InterestsPanel", canvas, {0, 0.5f}, {16, 0}, {320, 250});
    panel.AddComponent<UI::Image>().color = kPanel;
    make.Label(panel, "Title", "Your interests", 22, {0, 95}, {300, 32});
    make.Label(panel, "LikedLabel", "Liked", 18, {-60, 55}, {140, 28});
    UI::Text& count = make.Label(panel, "UnsentLikes", "0", 22, {70, 55}, {80, 28});
    UI::Text& email = make.Label(panel, "EmailPreview", "", 16, {0, 18}, {300, 28});
    // Sits exactly where the address preview does. The preview starts with empty text, so the two
    // do not overlap at first; both are handed to the interface controller below.
    SceneObject& placeholder = make.Label(panel, "EmailPlaceholder", kNoEmailYetText, 16, {0, 18}, {300, 28}).gameObject();
    make.Button("EnterEmailButton", panel, "Enter e-mail", {0.5f, 0.5f}, {0, -30}, {200, 44},
                OnInterests(&SingleUserInterestsController::OnClickUnsentScreenEnterEmail));
    // The send button spans x from -130 to 20 and the close button from 35 to 145, inside the
    // panel's half width of 160. All three send states use this one place and size, so a change of
    // state does not shift the row.
    const Vector2 at{-55, -88}, size{150, 44};
    SceneObject& send = make.Button("SendButton", panel, "Send", {0.5f, 0.5f}, at, size,
                                    OnInterests(&SingleUserInterestsController::OnClickSendInterests));
    // This button and the inactive one get no action, so pressing them cannot start another send.
    SceneObject& sending = make.Button("SendingButton", panel, kSendingText, {0.5f, 0.5f}, at, size, {}, kInactiveFace);
    SceneObject& inactive = make.Button("SendInactiveButton", panel, "Send", {0.5f, 0.5f}, at, size, {}, kInactiveFace);
    make.Button("ClosePanelButton", panel, "Close", {0.5f, 0.5f}, {90, -88}, {110, 44},
                OnElements([](UIElementsController& e) { e.ToggleInterestsPanelItems(false); }));
    sending.SetActive(false);
    inactive.SetActive(false);

    // The interface controller reaches the panel's parts through these fields.
    // InterestsPanelButton also depends on the first one to learn whether the panel is open.
    elements._interestsPanel_parent = &panel;
    elements.unsentLikesText = &count;
    elements.emailPreviewText = &email;
    elements.emailPreviewPlaceholder = &placeholder;
    elements.sendButtonSend = &send;
    elements.sendButtonSending = &sending;
    elements.sendButtonInactive = &inactive;
    out.panel = &panel;
}

// The canvas that follows the view: the e-mail entry with the keyboard, and the two windows
// drawn over it.
void BuildEmailEntry(Builder& make, const PlayerScene& scene, PlayerInterests& out, UIElementsController& elements) {
    Engine& engine = make.engine();
    SceneObject& pivot = engine.CreateObject("KeyboardAndEmail");
    // Stays off until the canvas and its children are complete, so the follow controller gets its
    // camera and contents before the object is switched on at the end.
    pivot.SetActive(false);
    auto& follow = pivot.AddComponent<Player::SimpleDynamicCanvasController>();
    follow.cam = scene.camera;
    out.follow = &follow;

    SceneObject& canvasObject = engine.CreateObject("InterestsCanvas", &pivot);
    auto& canvas = canvasObject.AddComponent<UI::Canvas>();
    canvas.renderMode = UI::RenderMode::WorldSpace;
    canvas.sortingOrder = kInterestsCanvasSortingOrder;
    // A scene without a camera is accepted: the canvas then gets a null camera, as the follow
    // controller does above.
    canvas.worldCamera = scene.camera ? scene.camera->GetComponent<UI::Camera>() : nullptr;
    canvasObject.AddComponent<UI::GraphicRaycaster>();
    // The main controller switches the two with VR, as on every canvas.
    canvasObject.AddComponent<UI::ViewerPointerRaycaster>().SetEnabled(false);
    auto& canvasRect = canvasObject.AddComponent<UI::RectTransform>();
    canvasRect.sizeDelta = kEntryCanvasSize;
    // The distance belongs to the child, not the pivot, so a rotation of the pivot swings the
    // canvas round at 6.6 units instead of turning it on the spot.
    canvasObject.transform.localPosition = {0, 0, kEntryCanvasDistance};
    canvasObject.transform.localScale = {kEntryCanvasScale, kEntryCanvasScale, kEntryCanvasScale};

    SceneObject& entry = make.Window("EmailEntry", canvasObject, {720, 560});
    auto& entryGroup = entry.AddComponent<UI::CanvasGroup>();
    make.Label(entry, "Prompt", "Your e-mail address, to hear about what you liked", 22, {0, 240}, {680, 40});
    out.keyboard = BuildVRKeyboard(engine, entry);
    VRKeyboardController& keys = *out.keyboard.controller;
    // The keyboard gets the group on its own root, while the entry's group goes to the interface
    // controller below. The two controllers therefore work on different groups.
    keys.parentCanvasGroup = out.keyboard.root->GetComponent<UI::CanvasGroup>();
    make.Button("BackToHomeButton", entry, "Back", {0.5f, 0.5f}, {-120, -235}, {160, 48},
                OnInterests(&SingleUserInterestsController::OnClickBackToHome));
    make.Button("ValidateEmailButton", entry, "OK", {0.5f, 0.5f}, {120, -235}, {160, 48},
                OnInterests(&SingleUserInterestsController::OnClickValidateEmail));
    // The keyboard's Enter confirms too; the line break it typed is no part of the address.
    if (GazeUIButton* enter = out.keyboard.buttons.count("Key Enter") ? out.keyboard.buttons.at("Key Enter") : nullptr)
        enter->OnTriggerGaze.Add(OnInterests(&SingleUserInterestsController::OnClickValidateEmail));

    SceneObject& warning = make.Window("BadlyFormattedEmailWarning", canvasObject, {560, 200});
    make.Label(warning, "Text", "That does not look like an e-mail address.", 20, {0, 50}, {520, 40});
    make.Button("TryAgainButton", warning, "Try again", {0.5f, 0.5f}, {-120, -40}, {200, 48},
                OnInterests(&SingleUserInterestsController::OnClickEnterEmailTryAgain));
    make.Button("KeepAnywayButton", warning, "Keep it", {0.5f, 0.5f}, {120, -40}, {200, 48},
                OnInterests(&SingleUserInterestsController::OnClickEnterEmailKeepAnyway));
    warning.SetActive(false);

    SceneObject& noEmail = make.Window("NoEmailWindow", canvasObject, {640, 240});
    make.Label(noEmail, "Text", "Leave your e-mail address to hear about what you liked.", 20, {0, 70}, {600, 40});
    make.Button("NoEmailEnterEmailButton", noEmail, "Enter e-mail", {0.5f, 0.5f}, {-200, -40}, {180, 48},
                OnInterests(&SingleUserInterestsController::OnClickNoEmailEnterEmail));
    make.Button("NoEmailCloseButton", noEmail, "Not now", {0.5f, 0.5f}, {0, -40}, {180, 48},
                OnInterests(&SingleUserInterestsController::OnClickNoEmailClosePanel));
    // Two calls are needed, one of them with an argument, so OnInterests does not fit. A single
    // lookup sends both to the same controller: first the choice, then the closing of the window.
    make.Button("NoEmailDontAskButton", noEmail, "Don't ask again", {0.5f, 0.5f}, {200, -40}, {180, 48}, [] {
        if (SingleUserInterestsController* interests = SingleUserInterestsController::instance()) {
            interests->OnClickNoEmailDontShowAgain(true);
            interests->OnClickNoEmailClosePanel();
        }
    });
    noEmail.SetActive(false);
    pivot.SetActive(true);

    elements.emailInputCanvasGroup = &entryGroup;
    elements.emailInputObjects = {&entry};
    elements.badlyFormattedEmailWarningWindow = &warning;
    elements.noEmailWindow = &noEmail;
    // The functions below are stored in the interface controller and may be called after the
    // keyboard is gone. They hold this Ref and test it, where a plain reference would dangle.
    const Ref<VRKeyboardController> keyboard(&keys);
    // While the keys are shown the desktop's keys type the address, and the player's shortcuts
    // stand aside (the keyboard's desktop input is a keyboard taker).
    elements.showKeyboard = [keyboard](bool shown) {
        if (!keyboard)
            return;
        if (shown)
            keyboard->ShowKeyboard(true);
        else
            keyboard->HideKeyboard(false);
    };
    elements.setKeyboardInputText = [keyboard](const std::string& text) {
        if (keyboard)
            keyboard->SetActiveInputText(text);
    };
    out.emailEntry = &entry;
    out.noEmailWindow = &noEmail;
    out.badEmailWarning = &warning;
}

// The calls the interests controller makes of the scene:
//   toggleInterestsPanel             -> UIElementsController::ToggleInterestsPanelItems
//   toggleEmailInput                 -> ToggleEmailInputElements
//   toggleNoEmailWindow              -> ToggleNoEmailWindow
//   toggleBadlyFormattedEmailWarning -> ToggleBadlyFormattedEmailWarningWindow
//   toggleMenusButKeyboard           -> ToggleAllTheMenusButKeyboardRelatedAppStateToggled
//   updatePanel                      -> UpdateInterestsPanelItems(&record)
//   setSendButtonStatus              -> ToggleInterestsPanelSendButtonStatus
//   setKeyboardText                  -> VRKeyboardController::SetActiveInputText
//   keyboardText                     -> VRKeyboardController::ActiveInputText
//   setKeyboardInputEnabled          -> VRKeyboardController::ToggleInputAbility
// Each goes to the interface elements controller in use at the moment of the call.
Interests::InterestsInterface InterfaceCalls(VRKeyboardController& keys) {
    // Turns a member function into a function of one bool that looks the controller up at each
    // call. For example, ui.toggleEmailInput(true) becomes
    // instance()->ToggleEmailInputElements(true), or nothing when there is no instance.
    auto toggle = [](void (UIElementsController::*action)(bool)) {
        return [action](bool state) {
            if (UIElementsController* elements = UIElementsController::instance())
                (elements->*action)(state);
        };
    };
    // Unlike the element calls, the keyboard calls are tied to this scene's keyboard. An interests
    // controller that lives on into another scene therefore needs that scene's set of calls to
    // reach the new keyboard.
    const Ref<VRKeyboardController> keyboard(&keys);
    Interests::InterestsInterface ui;
    ui.toggleInterestsPanel = toggle(&UIElementsController::ToggleInterestsPanelItems);
    ui.toggleEmailInput = toggle(&UIElementsController::ToggleEmailInputElements);
    ui.toggleNoEmailWindow = toggle(&UIElementsController::ToggleNoEmailWindow);
    ui.toggleBadlyFormattedEmailWarning = toggle(&UIElementsController::ToggleBadlyFormattedEmailWarningWindow);
    ui.toggleMenusButKeyboard = toggle(&UIElementsController::ToggleAllTheMenusButKeyboardRelatedAppStateToggled);
    // The pointer passed on refers to the caller's record and is never null from here. Nothing in
    // this function keeps the record alive after the call.
    ui.updatePanel = [](const Interests::SingleUserInterests& record) {
        if (UIElementsController* elements = UIElementsController::instance())
            elements->UpdateInterestsPanelItems(&record);
    };
    ui.setSendButtonStatus = [](int status) {
        if (UIElementsController* elements = UIElementsController::instance())
            elements->ToggleInterestsPanelSendButtonStatus(status);
    };
    // A keyboard that is gone reads as empty text, the same as an entry with nothing typed.
    ui.keyboardText = [keyboard] { return keyboard ? keyboard->ActiveInputText() : std::string(); };
    ui.setKeyboardText = [keyboard](const std::string& text) {
        if (keyboard)
            keyboard->SetActiveInputText(text);
    };
    ui.setKeyboardInputEnabled = [keyboard](bool enabled) {
        if (keyboard)
            keyboard->ToggleInputAbility(enabled);
    };
    return ui;
}

void BuildPanelMode(Builder& make, const PlayerSettings& settings, const PlayerScene& scene, PlayerInterests& out) {
    // The interface controller, postStartUi and canvas are dereferenced without a test here and in
    // the builders called below; BuildPlayerInterests has checked all three.
    UIElementsController& elements = *scene.controls.uiElements;
    BuildLikeButtons(make, *scene.controls.postStartUi, out, true);
    elements.likeButton = out.likeButton;
    elements.dislikeButton = out.dislikeButton;
    BuildPanel(make, *scene.controls.canvas, out, elements);
    // Must run before the interests controller is set up, because it fills out.follow and
    // out.keyboard.controller, which are both read below.
    BuildEmailEntry(make, scene, out, elements);

    SceneObject& object = make.engine().CreateObject("SingleUserInterestsController");
    object.SetActive(false);
    auto& interests = object.AddComponent<SingleUserInterestsController>();
    interests.InterestsSubmittionApiUrl = settings.interestsUrl;
    interests.InterestsSubmittionGoodResponseCode = settings.interestsGoodResponseCode;
    interests.InterestsSubmittion_shouldDeleteInterestsOnGoodResponse = settings.interestsForgetSent;
    // The buttons are asked for through the interface controller, which is why its likeButton and
    // dislikeButton fields are assigned at the top of this function.
    interests.LikeBtn = elements.LikeButton();
    interests.DislikeBtn = elements.DislikeButton();
    // This function adds no like or unlike handler of its own and leaves that to the controller.
    // BuildDemoMode sets a different flag and adds its handlers by hand.
    interests.autoAssigneOnClicksToLnDButtons = true;
    interests.KeyboardAndEmailDynamicCanvasController = out.follow;
    interests.ui = InterfaceCalls(*out.keyboard.controller);
    // In a later scene `interests` may be gone once this returns, so nothing below uses that
    // reference. Fields have to be set above this line to be part of the hand-over.
    object.SetActive(true);
    // A later scene's copy handed its bindings to the first one and went.
    out.controller = SingleUserInterestsController::instance();

    // Each scene's build subscribes to that scene's main controller, so a controller that outlived
    // the earlier scene still hears about loads in the new one. Without a main controller this
    // link is left out.
    if (scene.main)
        scene.main->onExperienceLoaded.Add([](const std::string& name) {
            if (SingleUserInterestsController* survivor = SingleUserInterestsController::instance())
                survivor->OnNewExperienceLoaded(name);
        });
    if (scene.controls.sessionTimer)
        scene.controls.sessionTimer->onCountdownOver.Add([] {
            if (SingleUserInterestsController* survivor = SingleUserInterestsController::instance())
                survivor->OnSessionEnd();
        });
}

// Makes only the like and unlike buttons, so the panel, e-mail entry and keyboard members of the
// result keep their defaults. The address comes from the settings instead of from the viewer.
void BuildDemoMode(Builder& make, const PlayerSettings& settings, const PlayerScene& scene, PlayerInterests& out) {
    UIElementsController& elements = *scene.controls.uiElements;
    BuildLikeButtons(make, *scene.controls.postStartUi, out, false);
    elements.likeButton = out.likeButton;
    elements.dislikeButton = out.dislikeButton;

    SceneObject& object = make.engine().CreateObject("SingleUserInterestsDemoController");
    object.SetActive(false);
    auto& demo = object.AddComponent<SingleUserInterestsDemoController>();
    demo._InterestsSendingApiUrl = settings.interestsUrl;
    demo._positiveAnswerResponseCode = settings.interestsGoodResponseCode;
    demo.shouldDeleteInterestsOnPossitiveAnswer = settings.interestsForgetSent;
    demo._defaultEmailValue = settings.interestsDemoEmail;
    demo._defaultDeviceId = settings.interestsDemoDeviceId;
    demo._defaultAppName = settings.analyticsAppName;
    // An empty setting leaves the controller's own default location in place instead of
    // overwriting it with nothing.
    if (!settings.analyticsDeviceLocation.empty())
        demo._defaultLocation = settings.analyticsDeviceLocation;
    demo.autoGatherLikeAndDislikeButtons = true;
    // Supplied as a function so that the buttons are looked up when the controller asks. An empty
    // result means that no interface controller exists at that moment.
    demo.gatherLikeAndDislikeButtons = []() -> std::optional<Interests::LikeAndDislikeButtons> {
        const UIElementsController* found = UIElementsController::instance();
        if (!found)
            return std::nullopt;
        return Interests::LikeAndDislikeButtons{found->LikeButton(), found->DislikeButton()};
    };
    // Switched on only after the settings and the button lookup are in place.
    object.SetActive(true);
    out.demo = &demo;

    const Ref<SingleUserInterestsDemoController> bound(&demo);
    // Makes a handler from a member function, like OnInterests, but bound to this scene's
    // controller through the Ref instead of to whichever instance is current. Once that controller
    // is gone the handler does nothing.
    auto call = [bound](void (SingleUserInterestsDemoController::*action)()) {
        return [bound, action] {
            if (bound)
                ((*bound).*action)();
        };
    };
    // at() throws for an unknown name, so these two strings must match the ones in
    // BuildLikeButtons. The like button then carries two handlers, the home menu's and this one.
    out.buttons.at("LikeButton")->OnTriggerGaze.Add(call(&SingleUserInterestsDemoController::OnClickLike));
    out.buttons.at("DislikeButton")->OnTriggerGaze.Add(call(&SingleUserInterestsDemoController::OnClickDislike));
    if (scene.main)
        scene.main->onExperienceLoaded.Add([bound](const std::string& name) {
            if (bound)
                bound->OnNewExperienceLoaded(name);
        });
    if (scene.controls.sessionTimer)
        scene.controls.sessionTimer->onCountdownOver.Add(call(&SingleUserInterestsDemoController::OnSessionEnd));
}

// The older path: the bar's confirmation hands a signed-in viewer's interest to the user holder,
// which passes it to the uploader (or its pending cache); the uploader resends the pending ones
// when the internet watcher finds the internet.
void BuildLegacyUploader(Builder& make, const PlayerSettings& settings, const PlayerScene& scene, PlayerInterests& out) {
    Engine& engine = make.engine();
    EnsureAccountServices(engine, settings);
    SceneObject& object = engine.CreateObject("AWSHandler");
    object.SetActive(false);
    object.AddComponent<AWSHandler>().serverUrl = settings.interestsLegacyServerUrl;
    object.SetActive(true);
    // Read back through instance() after switching on, not taken from the component just added, so
    // the result names the uploader that the internet callback below will also reach.
    out.uploader = AWSHandler::instance();
    if (Cache::InternetWatcher* watcher = SceneInternetWatcher(scene))
        watcher->didConnectToInternet.Add([] {
            if (AWSHandler* uploader = AWSHandler::instance())
                uploader->DidConnectToInternet();
        });

    Player::BottomCanvasController* bar = scene.controls.bar;
    // Without a bar the uploader still exists and still reacts to the internet coming back; only
    // the button and its confirmation are left out.
    if (!bar)
        return;
    const Ref<Player::BottomCanvasController> bound(bar);
    SceneObject& interested =
        make.Button("InterestedButton", *scene.controls.postStartUi, "Interested", {1, 0}, {-16, 176}, {120, 44}, [bound] {
            if (bound)
                bound->OnClickInterestedConfirmed();
        });
    // Has the same bottom right corner and height as the button but is 220 wide instead of 120, so
    // it reaches 100 further left. It takes the button's place while it shows.
    SceneObject& thanks = make.Place("InterestedConfirmation", *scene.controls.postStartUi, {1, 0}, {-16, 176}, {220, 44});
    thanks.AddComponent<UI::Image>().color = kPanel;
    make.Label(thanks, "Label", "Thank you, noted!", 18, {0, 0}, {220, 44});
    thanks.SetActive(false);
    // The bar is told what to show and what to hide for the confirmation, so that the thanks text
    // and the button do not cover each other.
    bar->bookingConfirmationObject = &thanks;
    bar->objectsToHideWhileDisplayingConfirmation = {&interested};
}

}  // namespace

PlayerInterests BuildPlayerInterests(Engine& engine, const PlayerSettings& settings, const PlayerScene& scene) {
    PlayerInterests out;
    // If any of the three is missing, nothing is built, not even the legacy uploader, and the
    // caller gets a result whose pointers are all null.
    if (!scene.controls.uiElements || !scene.controls.postStartUi || !scene.controls.canvas)
        return out;
    Builder make(engine, out);
    // The strings must match exactly; with any other value, not just "off", neither mode is built.
    if (settings.interestsMode == "panel")
        BuildPanelMode(make, settings, scene, out);
    else if (settings.interestsMode == "demo")
        BuildDemoMode(make, settings, scene, out);
    // Tested apart from the mode, so the uploader can join either mode or stand alone. It comes
    // last, and its button takes the free place above the others.
    if (!settings.interestsLegacyServerUrl.empty())
        BuildLegacyUploader(make, settings, scene, out);
    // The callbacks connected above capture neither `out` nor `make`, so returning the result by
    // value leaves none of them with a dangling reference.
    return out;
}

}  // namespace Lumo::App
