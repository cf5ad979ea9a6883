/*
 * Builds the operator's menu entirely in code: small helpers turn boxes, labels, gaze buttons and
 * lists into scene objects, and the scene builder joins them to the menu components through
 * pointers, template functions and click actions. Objects carrying components are mostly created
 * inactive, filled in, and only then activated. The screens share one canvas and stay inactive
 * until the "Main" menu, which is activated last, switches between them as states. The pick made
 * in the selector is saved to the settings, from which the bulk screen reads it back, while the
 * start button takes it straight from the selector's entries. The windowed entry point registers
 * this builder as a scene, so it runs when the engine loads that scene.
 */
#include "app/MenuScene.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/AccountServices.h"
#include "app/BulkDownloaderScreen.h"
#include "app/DeliveryServices.h"
#include "app/PlayerIcons.h"
#include "app/SignInScreens.h"
#include "app/ViewerMouseInputModule.h"
#include "content/SettingsManager.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/NetworkWatcher.h"
#include "gaze_ui/FalseCursorInputModule.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIManager.h"
#include "gaze_ui/GazeUISettings.h"
#include "menus/CachingEntreeUI.h"
#include "menus/CachingUI.h"
#include "menus/MenuStateManager.h"
#include "menus/PlaylistCachingEntreeUI.h"
#include "menus/PlaylistEntreeUI.h"
#include "menus/PlaylistSelectorUI.h"
#include "platform/core/Log.h"
#include "platform/io/Image.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/AppsTransitionManager.h"
#include "player/MainController.h"
#include "player/StatusTextView.h"

#ifdef LUMO_HAVE_SDL_GL
#include "app/WindowRun.h"
#include "app/StatusLine.h"
#include "app/UiLayout.h"
#endif

namespace Lumo::App {

namespace {

using Menus::CachingEntreeUI;
using Menus::PlaylistCachingEntreeUI;
using Menus::PlaylistEntreeUI;

// The menu canvas: 1280 x 720 units at 1/100 world unit each, far enough in front of the
// viewer to fill most of a 60-degree view.
constexpr Vector2 kCanvasSize{1280, 720};
constexpr float kCanvasScale = 0.01f;
// At scale 0.01 the canvas is 12.8 by 7.2 world units, so from 6.6 away its height spans 2 *
// atan(3.6 / 6.6), about 57 degrees. Changing the scale or the distance alone changes how much of
// the view it covers.
constexpr float kCanvasDistance = 6.6f;
constexpr float kLineHeight = 56;
constexpr float kHeaderHeight = 56;
const Color kPanel{0.10f, 0.12f, 0.16f, 0.95f};
const Color kRow{0.18f, 0.21f, 0.27f, 1};
const Color kButton{0.22f, 0.42f, 0.70f, 1};
const Color kProgressBack{0.30f, 0.30f, 0.30f, 1};
const Color kProgress{0.20f, 0.80f, 0.30f, 1};

// Draws an image's fill amount as a bar growing from its left edge: the menus' progress bars
// and dwell bars keep their progress in fillAmount, which the renderer draws as a ring.
class FillBar : public Component {
public:
    // The width at fillAmount 1. It is 0 until MakeFillBar sets it, so a bar added any other way
    // would collapse to nothing.
    float fullWidth = 0;
    void LateUpdate() override {
        auto* image = GetComponent<UI::Image>();
        auto* rect = GetComponent<UI::RectTransform>();
        // The width is derived again on each pass, so code that reports progress only has to write
        // fillAmount: a bar 260 wide at 0.5 becomes 130 wide.
        if (image && rect) rect->sizeDelta.x = fullWidth * image->fillAmount;
    }
};

// A bar image of `size` whose left edge sits at `left` (relative to the anchor), filled by
// fillAmount.
UI::Image& MakeFillBar(UI::Image& image, float left, Vector2 size) {
    // The image must already have a RectTransform, as those made by Box do; the pointer is used
    // without a check.
    auto* rect = image.gameObject().GetComponent<UI::RectTransform>();
    // With the pivot on the left edge a change of width moves only the right edge. Moving the
    // pivot also changes what the x position refers to, which is why x is set again on the next
    // line.
    rect->pivot = {0, 0.5f};
    rect->anchoredPosition.x = left;
    image.fillAmount = 0;
    image.gameObject().AddComponent<FillBar>().fullWidth = size.x;
    return image;
}

// Creates the object switched off, so that its components can be added and their fields set before
// it becomes active. The caller has to activate it afterwards, or hand it to the menu as a state
// object as the screens are.
SceneObject& Prepare(Engine& engine, const char* name, SceneObject* parent = nullptr) {
    SceneObject& object = engine.CreateObject(name, parent);
    object.SetActive(false);
    return object;
}

UI::RectTransform& Place(SceneObject& object, Vector2 anchor, Vector2 position, Vector2 size,
                         Vector2 pivot = {0.5f, 0.5f}) {
    auto* rect = object.GetComponent<UI::RectTransform>();
    if (!rect) rect = &object.AddComponent<UI::RectTransform>();
    // Both anchors sit on one point, which makes sizeDelta the plain size of the rectangle rather
    // than a difference from the parent's size.
    rect->anchorMin = rect->anchorMax = anchor;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return *rect;
}

// Stretches the object over its parent.
void Fill(SceneObject& object) {
    // With the anchors on opposite corners, a sizeDelta of zero means exactly the parent's size.
    // Place puts both anchors at the lower left, so the upper one has to be moved after the call.
    auto& rect = Place(object, {0, 0}, {0, 0}, {0, 0});
    rect.anchorMax = {1, 1};
}

UI::Text& Label(Engine& engine, SceneObject& parent, const char* name, std::string text, Vector2 anchor,
                Vector2 position, Vector2 size, int fontSize = 22, UI::TextAnchor alignment = UI::TextAnchor::MiddleLeft) {
    SceneObject& o = engine.CreateObject(name, &parent);
    // The anchor is also passed as the pivot, so the position is the gap between matching edges or
    // corners. An anchor of {1, 0} with position {-30, 20} puts the lower right corner 30 left of
    // and 20 above the parent's lower right corner.
    Place(o, anchor, position, size, anchor);
    return AddLabel(o, std::move(text), fontSize, alignment);
}

UI::Image& Box(Engine& engine, SceneObject& parent, const char* name, Color color, Vector2 anchor, Vector2 position,
               Vector2 size, bool raycast = false) {
    SceneObject& o = engine.CreateObject(name, &parent);
    Place(o, anchor, position, size, anchor);
    auto& image = o.AddComponent<UI::Image>();
    image.color = color;
    // Off by default, so that bars, icons and marks lying on a button do not take the pointer from
    // the face beneath them.
    image.raycastTarget = raycast;
    return image;
}

// A button chosen by a click, by the software cursor or by a gaze dwell: the gaze button's
// trigger is its one action, and its ring fills while the gaze rests on it.
GazeUIButton& Button(Engine& engine, SceneObject& parent, const char* name, const std::string& text, Vector2 anchor,
                     Vector2 position, Vector2 size, std::function<void()> action) {
    UI::Image& face = Box(engine, parent, name, kButton, anchor, position, size, true);
    SceneObject& o = face.gameObject();
    UI::Image& ring = Box(engine, o, "Dwell", Color{1, 1, 1, 0.6f}, {0, 0}, {0, 0}, {size.x, 5});
    MakeFillBar(ring, 0, {size.x, 5});
    // MakeFillBar centres the pivot vertically, which would leave half of the 5-unit bar hanging
    // below the face. A pivot at the lower left corner keeps it inside.
    ring.gameObject().GetComponent<UI::RectTransform>()->pivot = {0, 0};
    auto& button = o.AddComponent<GazeUIButton>();
    button.progressBar = &ring;
    button.OnTriggerGaze.Add(std::move(action));
    // An empty text makes no label at all, which leaves the face free for an icon, as on the
    // download-or-stop button.
    if (!text.empty()) Label(engine, o, "Label", text, {0.5f, 0.5f}, {0, 0}, size, 20, UI::TextAnchor::MiddleCenter);
    return button;
}

// A toggle worked the same three ways: a gaze button on its face flips it. The toggle itself
// sits on a child without a graphic, out of the path that presses and clicks bubble up, so a
// click reaches the gaze button and flips it once.
UI::Toggle& Toggle(Engine& engine, SceneObject& parent, const char* name, Vector2 anchor, Vector2 position) {
    UI::Image& face = Box(engine, parent, name, Color{0.9f, 0.9f, 0.9f, 1}, anchor, position, {36, 36}, true);
    SceneObject& o = face.gameObject();
    UI::Image& check = Box(engine, o, "Check", kProgress, {0.5f, 0.5f}, {0, 0}, {24, 24});
    // The mark starts hidden and from then on follows the toggle's value through the listener
    // below, whether the value is changed by a click or by other code that raises the event.
    check.gameObject().SetActive(false);
    auto& toggle = engine.CreateObject("Switch", &o).AddComponent<UI::Toggle>();
    toggle.graphic = &check;
    toggle.onValueChanged.Add([&check](bool on) { check.gameObject().SetActive(on); });
    // The action keeps a plain pointer to the toggle. The toggle is on a child of the button's own
    // object, so the two belong to the same branch of the scene.
    UI::Toggle* flipped = &toggle;
    auto& button = o.AddComponent<GazeUIButton>();
    button.OnTriggerGaze.Add([flipped] { flipped->SetIsOn(!flipped->isOn()); });
    UI::Image& ring = Box(engine, o, "Dwell", Color{0.2f, 0.4f, 0.9f, 0.8f}, {0, 0}, {0, 0}, {36, 5});
    MakeFillBar(ring, 0, {36, 5});
    ring.gameObject().GetComponent<UI::RectTransform>()->pivot = {0, 0};
    button.progressBar = &ring;
    return toggle;
}

// Gives its object the height of the children a layout places, so a playlist entry grows
// and shrinks with its expanded or collapsed lines inside the list around it.
class FitHeightToChildren : public Component {
public:
    // Has to equal the spacing of the layout group on the same object, or the computed height
    // drifts from the rows as they are placed. The places that add this component copy it from the
    // layout.
    float spacing = 0;
    void LateUpdate() override {
        float height = 0;
        int count = 0;
        for (SceneObject* child : gameObject().children()) {
            // Hidden children and those about to be destroyed take no room, so a collapsed or
            // rebuilt list shrinks at once instead of keeping a gap.
            if (!child->activeSelf() || child->IsMarkedForDestruction()) continue;
            const auto* element = child->GetComponent<UI::LayoutElement>();
            if (element && element->ignoreLayout) continue;
            // A negative preferred height means that none is set, and the child's actual rectangle
            // is measured instead.
            const float h = element && element->preferredHeight >= 0 ? element->preferredHeight
                                                                     : UI::RectOf(child)->size().y;
            height += h;
            ++count;
        }
        // Spacing lies only between children: three rows of 56 with a spacing of 6 give 168 + 12 =
        // 180. One child adds no spacing, and no children give a height of 0.
        if (count > 1) height += spacing * static_cast<float>(count - 1);
        // The result is published as this object's own preferred height, which the same component
        // on the parent then adds up. Two lines of 56 with spacing 2 make 114, and with a header
        // of 56 the entry becomes 56 + 114 + 2 = 172. If the parent runs first in a frame, it sees
        // the new height on its next pass.
        auto* element = gameObject().GetComponent<UI::LayoutElement>();
        if (!element) element = &gameObject().AddComponent<UI::LayoutElement>();
        element->preferredHeight = height;
        // The rectangle is set as well because the scrolling content has no layout group above it
        // that would apply the preferred height.
        if (auto* rect = gameObject().GetComponent<UI::RectTransform>()) rect->SetSizeWithCurrentAnchors(UI::RectTransform::Axis::Vertical, height);
    }
};

// A vertical list that scrolls: the content grows with its rows from the top.
SceneObject& ScrollList(Engine& engine, SceneObject& parent, const char* name, Vector2 position, Vector2 size) {
    // The faint background is a raycast target so that the list can receive scrolling and dragging
    // between its rows too.
    UI::Image& view = Box(engine, parent, name, Color{0, 0, 0, 0.25f}, {0.5f, 1}, position, size, true);
    SceneObject& content = engine.CreateObject("Content", &view.gameObject());
    // Anchor and pivot are both at the top, so added height extends downwards and the first row
    // keeps its place. The height given here is only a starting value.
    auto& rect = Place(content, {0.5f, 1}, {0, 0}, {size.x, size.y}, {0.5f, 1});
    auto& layout = content.AddComponent<UI::VerticalLayoutGroup>();
    layout.spacing = 6;
    layout.childControlHeight = true;
    layout.childForceExpandHeight = false;
    layout.childControlWidth = true;
    // This is what gives the scroll view something to scroll: without it the content would stay as
    // tall as the view however many rows it holds.
    content.AddComponent<FitHeightToChildren>().spacing = layout.spacing;
    auto& scroll = view.gameObject().AddComponent<UI::ScrollRect>();
    scroll.content = &rect;
    scroll.horizontal = false;
    scroll.scrollSensitivity = 30;
    // Returns the content and not the view, since rows have to be children of the object that
    // carries the layout group.
    return content;
}

// The caching part of an experience line: icon, name, set count, cached count, progress and
// the download-or-stop button, on `row` (whose height is kLineHeight), starting at `left`.
CachingEntreeUI& CachingLine(Engine& engine, SceneObject& row, float left) {
    // Both callers pass an inactive row and activate it after this function returns, so the
    // component has all its pointers by the time it becomes active.
    auto& line = row.AddComponent<CachingEntreeUI>();
    line.IconImage = &Box(engine, row, "Icon", Color::White(), {0, 0.5f}, {left, 0}, {44, 44});
    line.nameText = &Label(engine, row, "Name", "", {0, 0.5f}, {left + 56, 0}, {400, 40});
    line.totalVideosText = &Label(engine, row, "Files", "", {0, 0.5f}, {left + 470, 0}, {130, 40});
    // The columns run from the left while the progress bar is placed from the right. On a row 1200
    // wide the bar starts at 1200 - 350 = 850; with `left` at 100 this column ends at 100 + 600 +
    // 150 = 850, so a larger `left` would run into the bar.
    line.cachedVideosText = &Label(engine, row, "Cached", "", {0, 0.5f}, {left + 600, 0}, {150, 40});
    // Created before the progress bar so that it is drawn beneath it and shows the part still to
    // go.
    Box(engine, row, "ProgressBack", kProgressBack, {1, 0.5f}, {-90, 0}, {260, 14});
    UI::Image& progress = Box(engine, row, "Progress", kProgress, {1, 0.5f}, {-90, 0}, {260, 14});
    // The left edge is worked out from the background's position: its right edge is at -90 and it
    // is 260 wide, so it begins at -90 - 260 = -350. Changing either number means changing this
    // one.
    line.progressImage = &MakeFillBar(progress, -350, {260, 14});
    CachingEntreeUI* target = &line;
    GazeUIButton& button =
        Button(engine, row, "DownloadOrStop", "", {1, 0.5f}, {-16, 0}, {52, 44}, [target] { target->OnClickDownloadOrStop(); });
    UI::Image& mark = Box(engine, button.gameObject(), "Mark", Color::White(), {0.5f, 0.5f}, {0, 0}, {32, 32});
    line.downloadOrStopImage = &mark;
    // The play and pause icons serve here as the signs for downloading and stopping.
    line.downloadIcon = PlayIcon();
    line.stopIcon = PauseIcon();
    return line;
}

// The settings' tour providers with their logos; a logo that does not load is reported and the
// provider is shown by its name alone.
std::vector<ProviderChoice> TourProviders(const PlayerSettings& settings) {
    std::vector<ProviderChoice> providers;
    for (const PlayerSettings::TourProvider& provider : settings.accountProviders) {
        // The reference is good only until the next emplace_back, which may move the vector's
        // elements, so it is not kept beyond this turn of the loop.
        ProviderChoice& choice = providers.emplace_back();
        choice.name = provider.name;
        // An entry is added for each provider before its logo is looked at, so this index always
        // matches the position in the settings, even when a logo is absent or fails to load.
        choice.graphics.providerIndex = static_cast<int>(providers.size() - 1);
        // No logo configured is an ordinary case and passes without a warning, unlike a file that
        // fails to load.
        if (provider.logo.empty())
            continue;
        IO::DecodedImage decoded = IO::LoadImageFile(provider.logo);
        if (!decoded.ok()) {
            Log::Warning(decoded.error);
            continue;
        }
        choice.graphics.tourLogoColored =
            UI::Sprite::Create(std::make_shared<Media::Texture>(std::move(decoded.texture)), provider.name);
        // The settings give one logo for each provider, so the coloured and the white variant
        // share the same sprite.
        choice.graphics.tourLogoWhite = choice.graphics.tourLogoColored;
    }
    return providers;
}

SceneObject& Row(Engine& engine, SceneObject& parent, const char* name, float height) {
    // The position is left at zero because the list's layout group moves the row into place.
    UI::Image& row = Box(engine, parent, name, kRow, {0.5f, 1}, {0, 0}, {1200, height});
    // The layout group and FitHeightToChildren both take the row's height from here, so a row
    // whose height is to change needs this value changed.
    row.gameObject().AddComponent<UI::LayoutElement>().preferredHeight = height;
    return row.gameObject();
}

}  // namespace

StoreLocation SplitExperiencesFolder(const std::string& experiencesOnlineFolder) {
    std::string folder = experiencesOnlineFolder;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    const auto slash = folder.find_last_of('/');
    // "http://host" alone has no segment of its own to take apart.
    if (slash == std::string::npos || slash < folder.find("//") + 2) return {folder, ""};
    return {folder.substr(0, slash), folder.substr(slash + 1)};
}

// The returned pointers refer to objects that belong to the engine's scene; the caller does not
// own them and must not use them once that scene is gone.
MenuScene BuildMenuScene(Engine& engine, const PlayerSettings& settings, const MenuSceneOptions& options,
                         const std::string& playerSceneName) {
    MenuScene scene;
    const StoreLocation store = SplitExperiencesFolder(settings.experiencesOnlineFolder);

    // What lives for the whole run: downloads, the internet watcher, the playlist configuration
    // and the holder that hands the picked experience to the player scene.
    AddDeliveryServices(engine, settings);
    SceneObject& settingsObject = Prepare(engine, "SettingsManager");
    settingsObject.AddComponent<SettingsManager>();
    settingsObject.SetActive(true);
    SceneObject& transitions = Prepare(engine, "AppsTransitionManager");
    transitions.AddComponent<Player::AppsTransitionManager>();
    transitions.SetActive(true);

    SceneObject& camera = Prepare(engine, "Main Camera");
    camera.AddComponent<UI::Camera>().fieldOfView = settings.fieldOfView;
    camera.SetActive(true);
    scene.camera = &camera;
    SceneObject& reticle = engine.CreateObject("ViewerReticle", &camera);
    // As a child of the camera the reticle turns with the head and rests straight ahead at this
    // distance. The viewer input module below gets the same distance for when nothing is hit.
    reticle.transform.localPosition = {0, 0, settings.reticleDistanceWithoutHit};

    SceneObject& gaze = Prepare(engine, "GazeUIManager");
    gaze.AddComponent<GazeUIManager>().settings = std::make_shared<GazeUISettings>();
    gaze.SetActive(true);

    // The status line, on a screen canvas of its own above everything.
    SceneObject& statusCanvas = Prepare(engine, "StatusCanvas");
    // The order has to stay below the software cursor's canvas, which uses 101, so that the cursor
    // is drawn over the status line.
    statusCanvas.AddComponent<UI::Canvas>().sortingOrder = 100;
    statusCanvas.SetActive(true);
    SceneObject& statusObject = Prepare(engine, "StatusText", &statusCanvas);
    Place(statusObject, {0.5f, 0}, {0, 24}, {1000, 40}, {0.5f, 0});
    auto& status = AddStatusLine(statusObject, 22, settings.shouldDisplayOnlyErrorText);
    statusObject.SetActive(true);
    scene.status = &status;

    // The menu canvas in front of the viewer.
    SceneObject& canvasObject = Prepare(engine, "MenuCanvas");
    auto& canvas = canvasObject.AddComponent<UI::Canvas>();
    canvas.renderMode = UI::RenderMode::WorldSpace;
    canvas.worldCamera = camera.GetComponent<UI::Camera>();
    // Makes the menu's graphics reachable for pointers. The status and cursor canvases are given
    // no raycaster here, so they do not take clicks meant for the menu.
    canvasObject.AddComponent<UI::GraphicRaycaster>();
    Place(canvasObject, {0.5f, 0.5f}, {0, 0}, kCanvasSize);
    canvasObject.transform.localPosition = {0, 0, kCanvasDistance};
    canvasObject.transform.localScale = {kCanvasScale, kCanvasScale, kCanvasScale};
    canvasObject.SetActive(true);

    SceneObject& events = Prepare(engine, "EventSystem");
    events.AddComponent<UI::EventSystem>();
    if (options.softwareCursor) {
        SceneObject& cursorCanvas = Prepare(engine, "CursorCanvas");
        cursorCanvas.AddComponent<UI::Canvas>().sortingOrder = 101;
        cursorCanvas.SetActive(true);
        UI::Image& cursor = Box(engine, cursorCanvas, "Cursor", Color::White(), {0, 0}, {0, 0}, {14, 14});
        // The pivot at the upper left makes that corner the cursor's pointing spot, as with the
        // tip of an arrow.
        cursor.gameObject().GetComponent<UI::RectTransform>()->pivot = {0, 1};
        events.AddComponent<FalseCursorInputModule>().cursorVisual = cursor.gameObject().GetComponent<UI::RectTransform>();
    }
    // Added with or without the software cursor; when that is chosen, its module is already on the
    // event system ahead of this one.
    auto& viewer = events.AddComponent<ViewerMouseInputModule>();
    viewer.reticle = &reticle;
    viewer.reticleDistanceWithoutHit = settings.reticleDistanceWithoutHit;
    events.SetActive(true);

    // Made before the screens, so it is drawn behind them. Being a raycast target, it also gives
    // pointers a surface to hit between the buttons.
    Box(engine, canvasObject, "Panel", kPanel, {0.5f, 0.5f}, {0, 0}, kCanvasSize, true);

    // --- Sign-in, when the settings name an account server: a signed-in viewer or a guest goes
    // on to the selector. Without one the operator's screens come first.
    SignInScreens signIn;
    const bool withAccounts = !settings.accountServerUrl.empty();
    // Without an account server the list stays empty even if the settings name providers, so a
    // non-empty list later on implies that the sign-in screens were built.
    const std::vector<ProviderChoice> providers = withAccounts ? TourProviders(settings) : std::vector<ProviderChoice>{};
    if (withAccounts) {
        EnsureAccountServices(engine, settings);
        signIn = BuildSignInScreens(engine, canvasObject, {.providers = providers});
    }
    // The chosen provider's logo stays in a corner of the operator's screens, when every
    // provider has one to show.
    const bool withBadge = !providers.empty() && std::all_of(providers.begin(), providers.end(), [](const ProviderChoice& p) {
        return p.graphics.tourLogoColored != nullptr;
    });

    // --- The playlist selector.
    SceneObject& playlists = Prepare(engine, "PlaylistsScreen", &canvasObject);
    Fill(playlists);
    Label(engine, playlists, "Title", "Choose the experiences to offer", {0.5f, 1}, {0, -20}, {1200, 50}, 32,
          UI::TextAnchor::MiddleCenter);
    // The list starts 80 below the top and is 540 tall, so it ends at 620 of 720. The remaining
    // 100 units hold the buttons, which take up 20 to 70 from the bottom.
    SceneObject& playlistList = ScrollList(engine, playlists, "Playlists", {0, -80}, {1200, 540});
    auto& selector = playlists.AddComponent<Menus::PlaylistSelectorUI>();
    selector.entreesParent = &playlistList;
    selector.serverUrl = store.serverUrl;
    selector.experiencesEndpoint = store.experiencesEndpoint;
    // Serves as the selector's factory for playlist entries. It runs after this function has
    // returned, so it captures only the engine, by reference, and no local variable.
    selector.entreeTemplate = [&engine](SceneObject& parent) -> PlaylistEntreeUI& {
        SceneObject& entryObject = Prepare(engine, "PlaylistEntry", &parent);
        Place(entryObject, {0.5f, 1}, {0, 0}, {1200, kHeaderHeight}, {0.5f, 1});
        auto& layout = entryObject.AddComponent<UI::VerticalLayoutGroup>();
        layout.childControlHeight = true;
        layout.childForceExpandHeight = false;
        layout.childControlWidth = true;
        layout.spacing = 2;
        entryObject.AddComponent<FitHeightToChildren>().spacing = layout.spacing;
        auto& entry = entryObject.AddComponent<PlaylistEntreeUI>();
        SceneObject& header = Row(engine, entryObject, "Header", kHeaderHeight);
        entry.playlistToggle = &Toggle(engine, header, "PlaylistToggle", {0, 0.5f}, {30, 0});
        PlaylistEntreeUI* target = &entry;
        entry.playlistToggle->onValueChanged.Add([target](bool on) { target->OnToggle(on); });
        entry.playlistIconHolder = &Box(engine, header, "Icon", Color::White(), {0, 0.5f}, {60, 0}, {44, 44});
        entry.playlistNameHolder = &Label(engine, header, "Name", "", {0, 0.5f}, {120, 0}, {600, 44}, 26);
        // The flag is held through a shared pointer so that copies of the action work on the same
        // state. It starts collapsed, so the first click expands the entry.
        auto expanded = std::make_shared<bool>(false);
        Button(engine, header, "Expand", "Show", {1, 0.5f}, {-200, 0}, {120, 44}, [target, expanded] {
            *expanded = !*expanded;
            if (*expanded) {
                target->OnDropdownActivated();
            } else {
                target->OnDropdownDeactivated();
            }
        });
        Button(engine, header, "Download", "Download", {1, 0.5f}, {-20, 0}, {160, 44},
               [target] { target->OnClickDownloadContent(); });
        SceneObject& lines = engine.CreateObject("Lines", &entryObject);
        // Starts with no height and grows through FitHeightToChildren as experience lines are
        // added, which in turn makes the whole entry taller.
        Place(lines, {0.5f, 1}, {0, 0}, {1200, 0}, {0.5f, 1});
        auto& linesLayout = lines.AddComponent<UI::VerticalLayoutGroup>();
        linesLayout.childControlHeight = true;
        linesLayout.childForceExpandHeight = false;
        linesLayout.childControlWidth = true;
        linesLayout.spacing = 2;
        lines.AddComponent<FitHeightToChildren>().spacing = linesLayout.spacing;
        entry.experiencesEntreeParent = &lines;
        entry.experienceTemplate = [&engine](SceneObject& parentLines) -> PlaylistCachingEntreeUI& {
            SceneObject& row = Row(engine, parentLines, "ExperienceLine", kLineHeight);
            // Row returns an active object, so it is switched off here before the components are
            // added and switched on again once their fields are filled.
            row.SetActive(false);
            auto& part = row.AddComponent<PlaylistCachingEntreeUI>();
            part.toggle = &Toggle(engine, row, "Toggle", {0, 0.5f}, {60, 0});
            // The caching component goes onto the same row as the playlist part, so one line both
            // picks and downloads an experience. Starting at 100 leaves room for the toggle, which
            // covers 60 to 96.
            CachingLine(engine, row, 100);
            row.SetActive(true);
            return part;
        };
        entryObject.SetActive(true);
        return entry;
    };
    // The actions below keep this plain pointer. Their buttons are under the same menu canvas as
    // the selector, so they are part of the same scene.
    Menus::PlaylistSelectorUI* selectorPtr = &selector;
    // Changes only the selection; it is Continue that saves it. Clear, in contrast, saves its
    // empty selection straight away.
    Button(engine, playlists, "SelectAll", "Select all", {0, 0}, {30, 20}, {200, 50},
           [selectorPtr] { selectorPtr->SelectAllExperiences(); });
    Button(engine, playlists, "Clear", "Clear", {0, 0}, {250, 20}, {160, 50}, [selectorPtr] {
        selectorPtr->RemoveAllSelectedExperiences();
        selectorPtr->SaveSelectedExperiencesSettings();
    });
    GazeUIButton& next = Button(engine, playlists, "Continue", "Continue", {1, 0}, {-30, 20}, {200, 50}, [selectorPtr] {
        // The pick is saved before the menu moves on, so that it is already stored when another
        // screen reads the settings.
        selectorPtr->SaveSelectedExperiencesSettings();
        selectorPtr->OnClickContinue();
    });
    // The group lets the selector treat the button, its label and its dwell bar as one when it
    // changes their visibility or whether they can be used.
    selector.nextButton = &next.gameObject().AddComponent<UI::CanvasGroup>();
    scene.selector = &selector;

    // --- The caching screen: the picked experiences.
    SceneObject& cachingScreen = Prepare(engine, "CachingScreen", &canvasObject);
    Fill(cachingScreen);
    Label(engine, cachingScreen, "Title", "Download the content of the picked experiences", {0.5f, 1}, {0, -20},
          {1200, 50}, 32, UI::TextAnchor::MiddleCenter);
    SceneObject& cachingList = ScrollList(engine, cachingScreen, "Lines", {0, -80}, {1200, 540});
    auto& caching = cachingScreen.AddComponent<Menus::CachingUI>();
    caching.entreesParent = &cachingList;
    caching.fillExperiencesListDynamically = true;
    caching.ServerURL = store.serverUrl;
    caching.EndpointURL = store.experiencesEndpoint;
    caching.entreeTemplate = [&engine](SceneObject& parent) -> CachingEntreeUI& {
        SceneObject& row = Row(engine, parent, "CachingLine", kLineHeight);
        row.SetActive(false);
        CachingEntreeUI& line = CachingLine(engine, row, 40);
        row.SetActive(true);
        return line;
    };
    Menus::CachingUI* cachingPtr = &caching;
    Button(engine, cachingScreen, "Back", "Back", {0, 0}, {30, 20}, {160, 50}, [cachingPtr] { cachingPtr->OnClickBack(); });
    Button(engine, cachingScreen, "Cancel", "Cancel", {0, 0}, {210, 20}, {160, 50},
           [cachingPtr] { cachingPtr->OnClickCancel(); });
    // Without a player scene to go to there is no start button, and the rest of the screen is
    // unchanged.
    if (!playerSceneName.empty()) {
        Button(engine, cachingScreen, "StartPlayer", "Start player", {1, 0}, {-30, 20}, {220, 50},
               [selectorPtr, &engine, playerSceneName] {
                   std::string first;
                   // Entries are searched in list order and the first pick of the first entry that
                   // has one wins: with picks {}, {"b", "c"}, {"a"} the player starts on "b". The
                   // search runs on the click, so it sees the selection as it is then.
                   for (const auto& entry : selectorPtr->ChildPlaylistEntrees()) {
                       if (entry && !entry->selectedExperienceNames.empty()) {
                           first = entry->selectedExperienceNames.front();
                           break;
                       }
                   }
                   auto* transition = Player::AppsTransitionManager::instance();
                   if (first.empty() || !transition) {
                       StatusTextView::TryWriteText("No experience is picked", 3, LogType::Warning);
                       return;
                   }
                   // The name has to be handed over before the load, because the transition
                   // manager is what carries it across to the player scene.
                   transition->SetExperienceName(first);
                   engine.LoadScene(playerSceneName);
               });
    }
    scene.caching = &caching;
    Button(engine, cachingScreen, "BulkDownloads", "Download all", {0, 0}, {390, 20}, {220, 50}, [] {
        // The menu is looked up by name on the click because it is only created further down; if
        // it is not found, the click does nothing.
        if (Menus::MenuStateManager* menu = Menus::MenuStateManager::Find("Main")) menu->GoToState(kBulkState);
    });

    // --- Bulk downloads: the whole pick in one batch, for preparing a device. The screen is
    // made afresh each time it opens, so that its lines are the pick as it is then.
    SceneObject& bulkScreen = Prepare(engine, "BulkScreen", &canvasObject);
    Fill(bulkScreen);
    Button(engine, bulkScreen, "Back", "Back", {0, 0}, {30, 20}, {160, 50}, [] {
        if (Menus::MenuStateManager* menu = Menus::MenuStateManager::Find("Main")) menu->GoToState(kCachingState);
    });
    // Remembers the screen built last. It is shared so that copies of the callback agree on it,
    // and it is empty before the first opening, when there is nothing to destroy.
    auto bulkRoot = std::make_shared<Ref<SceneObject>>();
    // The store is captured by value because it is a local variable here, whereas the bulk
    // screen's object belongs to the scene and can be captured by reference.
    auto rebuildBulk = [&engine, &bulkScreen, bulkRoot, store] {
        if (SceneObject* old = bulkRoot->Get()) old->Destroy();
        std::vector<std::string> urls;
        // With no settings manager or no readable configuration the list of addresses stays empty,
        // and the screen is still built.
        if (SettingsManager* settingsManager = SettingsManager::instance()) {
            if (const auto configuration = settingsManager->ReadPlplFromConfig()) {
                for (const ListOfExperienceSets& picks : configuration->listOfValues) {
                    for (const ExperienceSet& set : picks.List()) {
                        urls.push_back(WithExperienceExtension(store.serverUrl + "/" + store.experiencesEndpoint + "/" +
                                                               set.name));
                    }
                }
            }
        }
        *bulkRoot = BuildBulkDownloaderScreen(engine, bulkScreen, urls, {1100, 560}).root;
    };

    // --- The "Main" menu over the screens.
    SceneObject& menuObject = Prepare(engine, "MainMenu");
    auto& menu = menuObject.AddComponent<Menus::MenuStateManager>();
    menu.menuName = "Main";
    menu.initialState = withAccounts ? kSignInState : kPlaylistsState;
    Menus::MainStateObjects playlistsState;
    playlistsState.state = kPlaylistsState;
    playlistsState.stateObjects = {&playlists};
    Menus::MainStateObjects cachingState;
    cachingState.state = kCachingState;
    cachingState.stateObjects = {&cachingScreen};
    Menus::MainStateObjects bulkState;
    bulkState.state = kBulkState;
    bulkState.stateObjects = {&bulkScreen};
    bulkState.StateActivated.Add(rebuildBulk);
    if (withBadge) {
        // Has to happen before the states are moved into the menu below. The same badge object
        // belongs to all three states, so it is part of whichever operator's screen is open.
        for (Menus::MainStateObjects* state : {&playlistsState, &cachingState, &bulkState})
            state->stateObjects.emplace_back(signIn.providerBadge);
    }
    if (withAccounts) {
        Menus::MainStateObjects signInState;
        signInState.state = kSignInState;
        signInState.stateObjects = {signIn.root};
        menu.mainStateObjects.push_back(std::move(signInState));
    }
    if (!providers.empty()) {
        Menus::MainStateObjects providerState;
        providerState.state = kProviderState;
        providerState.stateObjects = {signIn.providerScreen};
        menu.mainStateObjects.push_back(std::move(providerState));
    }
    menu.mainStateObjects.push_back(std::move(playlistsState));
    menu.mainStateObjects.push_back(std::move(cachingState));
    menu.mainStateObjects.push_back(std::move(bulkState));
    // Comes after all states are listed and their screens are wired, so the initial state finds
    // everything it needs in place.
    menuObject.SetActive(true);
    scene.main = &menu;
    return scene;
}

int RunMenuWindowed(const PlayerSettings& settings, const MenuSceneOptions& options, std::string& error) {
#ifdef LUMO_HAVE_SDL_GL
    // The player scene behind the start button plays the experience the menu hands over.
    PlayerSettings withMenu = settings;
    // Set on a copy because the caller's settings are read-only; it makes the player load the
    // saved experience instead of following its configured start state.
    withMenu.mainControllerState = static_cast<int>(Player::MainControllerState::loadSavedExperience);
    WindowRunOptions run;
    run.firstScene = kMenuSceneName;
    // Options and settings are captured by value because the engine runs the scene's builder
    // later, when the scene is loaded, and not during registration.
    run.registerScenes = [options](Engine& engine, const PlayerSettings& sceneSettings) {
        engine.RegisterScene(kMenuSceneName, [options, sceneSettings](Engine& e) {
            BuildMenuScene(e, sceneSettings, options, kPlayerSceneName);
        });
    };
    return RunWindowed(withMenu, run, error);
#else
    (void)settings;
    (void)options;
    error = "this build has no window backend";
    return -1;
#endif
}

}  // namespace Lumo::App
