/*
 * Builds the home menu and the season switch from scene objects, UI components and callbacks, and
 * gathers the experience cards to put in the menu. BuildHomeMenu makes the tree under an inactive
 * root, gives the card rows and the page button factory to two paging controllers, and ties the
 * menu controller to the sphere's material, the still picture and the player's interface. The root
 * is activated last, so that the components wake with their fields set. After that the play
 * button, the Home button and the desktop keys act on the one HomeMenuController. The season
 * switch stands apart and talks to the video controller.
 */
#include "app/HomeMenu.h"

#include <algorithm>
#include <cmath>

#include "app/DesktopControls.h"
#include "app/HomeMenuLikes.h"
#include "app/SignInWidgets.h"
#include "content/SettingsManager.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIButtonWithStates.h"
#include "gaze_ui/UIPanel.h"
#include "menus/ExperiencesListPagingController.h"
#include "menus/HomeMenuController.h"
#include "menus/LikesListPagingController.h"
#include "menus/SeasonsButtonStatesController.h"
#include "platform/media/Texture.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Material.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Raycasters.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "player/MultiMediaController.h"

namespace Lumo::App {

namespace {

using namespace SignInWidgets;
using UI::Controllers::ExperiencesListPagingController;
using UI::Controllers::HomeMenuController;
using UI::Controllers::LikesListPagingController;

const Color kCardFace{0.16f, 0.19f, 0.25f, 1};
const Color kPageFace{0.22f, 0.42f, 0.70f, 1};
const Color kPageShown{0.95f, 0.70f, 0.20f, 1};
constexpr Vector2 kCardSize{290, 270};
constexpr Vector2 kLikeSize{290, 64};
constexpr float kPageButtonSide = 44;

// Switches the object off before it has any components, so that what is added to it or below it
// stays asleep until the caller activates it. BuildHomeMenu relies on this for its root.
SceneObject& Prepare(Engine& engine, const char* name, SceneObject* parent = nullptr) {
    SceneObject& object = engine.CreateObject(name, parent);
    object.SetActive(false);
    return object;
}

// Reuses a RectTransform that is already there, so callers may use it on objects with or without
// one. Anchors and pivot all sit in the middle, so positions count from the parent's centre with y
// upward: the thumbnail at {-390, 262} with size {160, 80} spans x -470 to -310 and y 222 to 302,
// inside a canvas that reaches 500 sideways and 310 up.
UI::RectTransform& Rect(SceneObject& object, Vector2 centre, Vector2 size) {
    auto* rect = object.GetComponent<UI::RectTransform>();
    if (!rect)
        rect = &object.AddComponent<UI::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    return *rect;
}

// A row that lines its children up from the left, as the lists and the page buttons do.
SceneObject& Row(Engine& engine, SceneObject& parent, const char* name, Vector2 centre, Vector2 size,
                 float spacing) {
    SceneObject& row = engine.CreateObject(name, &parent);
    Rect(row, centre, size);
    auto& layout = row.AddComponent<UI::HorizontalLayoutGroup>();
    layout.spacing = spacing;
    return row;
}

// The dwell ring of a gaze button, over its face.
UI::Image& DwellRing(Engine& engine, SceneObject& face, float side) {
    SceneObject& ring = engine.CreateObject("Dwell", &face);
    Rect(ring, {0, 0}, {side, side});
    auto& image = ring.AddComponent<UI::Image>();
    image.type = UI::Image::Type::Filled;
    image.color = Color{1, 1, 1, 0.45f};
    // The ring starts empty; the gaze button that gets it as its progressBar is what fills it.
    image.fillAmount = 0;
    // The ring lies over the button's face, so it must let rays through to the face, or it would
    // catch the pointer and the gaze itself.
    image.raycastTarget = false;
    return image;
}

// The labels start empty: the element receives the values together with the widgets that are to
// show them. The list must be inactive in the scene while this runs, as it is under the menu's
// root, because the element's fields are set only after the component is added.
SceneObject& ExperienceCard(Engine& engine, SceneObject& list, const HomeMenuExperienceCard& info) {
    UI::Image& face = Box(engine, list, "Card " + info.displayName, kCardFace, {0, 0}, kCardSize, true);
    SceneObject& card = face.gameObject();
    UI::Image& preview = Box(engine, card, "Preview", Color::White(), {0, 50}, {150, 150});
    UI::Text& name = Label(engine, card, "Name", "", {0, -52}, {270, 32}, 22);
    UI::Text& description = Label(engine, card, "Description", "", {0, -88}, {270, 36}, 16);
    description.color = Color{0.80f, 0.83f, 0.88f, 1};
    UI::Image& progress = Box(engine, card, "Progress", Color{0.30f, 0.80f, 0.45f, 1}, {115, 105}, {36, 36});
    progress.type = UI::Image::Type::Filled;
    UI::Text& percent = Label(engine, card, "Percent", "", {70, 105}, {50, 30}, 14);
    auto& element = card.AddComponent<UI::ExperiencesListElement>();
    element.PreviewImage = info.preview;
    element.ExperienceFileName = info.fileName;
    element.ExperienceDisplayName = info.displayName;
    element.ExperienceShortDescription = info.shortDescription;
    element.status = info.status;
    element.PreviewImageTarget = &preview;
    element.NameTarget = &name;
    element.ShortDescriptionTarget = &description;
    element.DownloadProgressIndicatorImageTarget = &progress;
    element.DownloadProgressIndicatorTextTarget = &percent;
    // The progress ring and its percentage are switched on only for a card that is downloading
    // when it is built; for other states both objects stay in the card but hidden.
    const bool downloading = info.status == UI::ExperiencesListElementStatus::Downloading;
    progress.gameObject().SetActive(downloading);
    percent.gameObject().SetActive(downloading);
    return card;
}

// Used both for the first build and, through HomeMenuLikesRefresh::makeCard, for later ones, so
// the parent must be inactive each time. In the 290 wide card the picture spans x -142 to -94 and
// the texts -80 to 140, which leaves a gap of 14 between them.
SceneObject& LikeCard(Engine& engine, SceneObject& list, const HomeMenuLikeCard& info) {
    UI::Image& face = Box(engine, list, "Like " + info.videoName, kCardFace, {0, 0}, kLikeSize, true);
    SceneObject& card = face.gameObject();
    UI::Image& preview = Box(engine, card, "Preview", Color::White(), {-118, 0}, {48, 48});
    UI::Text& experience = Label(engine, card, "Experience", "", {30, 12}, {220, 26}, 18, UI::TextAnchor::MiddleLeft);
    UI::Text& video = Label(engine, card, "Video", "", {30, -14}, {220, 24}, 15, UI::TextAnchor::MiddleLeft);
    video.color = Color{0.80f, 0.83f, 0.88f, 1};
    auto& element = card.AddComponent<UI::LikesListElement>();
    element.PreviewImage = info.preview;
    element.ExperienceFileName = info.fileName;
    element.ExperienceDisplayName = info.displayName;
    element.VideoName = info.videoName;
    element.PreviewImageTarget = &preview;
    element.ExperienceNameTarget = &experience;
    element.VideoNameTarget = &video;
    return card;
}

// A numbered page button: blue while its page is not shown, amber while it is.
SceneObject& PageButton(Engine& engine, SceneObject& parent) {
    // The face is fully transparent; the visible colour comes from the two children below, one of
    // which shows at a time.
    UI::Image& face = Box(engine, parent, "PageButton", Color{0, 0, 0, 0}, {0, 0},
                          {kPageButtonSide, kPageButtonSide}, true);
    SceneObject& button = face.gameObject();
    SceneObject& regular = Box(engine, button, "Regular", kPageFace, {0, 0}, {kPageButtonSide, kPageButtonSide})
                               .gameObject();
    SceneObject& shown = Box(engine, button, "Shown", kPageShown, {0, 0}, {kPageButtonSide, kPageButtonSide})
                             .gameObject();
    shown.SetActive(false);
    Label(engine, button, "Text", "", {0, 0}, {kPageButtonSide, kPageButtonSide}, 20);
    UI::Image& ring = DwellRing(engine, button, kPageButtonSide - 8);
    auto& gaze = button.AddComponent<UI::GazeUIButtonWithStates>();
    gaze.progressBar = &ring;
    // Four of the five states name the blue face and only the active one names the amber face.
    // Looking at a button or hovering over it therefore leaves its colour alone, and the dwell
    // ring is the only sign of progress.
    gaze.RegularStateObjects = {&regular};
    gaze.GazeStateObjects = {&regular};
    gaze.HoverStateObjects = {&regular};
    gaze.ActiveStateObjects = {&shown};
    gaze.DisabledStateObjects = {&regular};
    return button;
}

// The track object carries the Scrollbar component, and the handle is its child. The returned
// scrollbar has no link to a list yet; BuildHomeMenu hands it to the experiences controller.
UI::Scrollbar& PageScrollbar(Engine& engine, SceneObject& parent, Vector2 centre, Vector2 size) {
    UI::Image& track = Box(engine, parent, "PageScrollbar", Color{1, 1, 1, 0.15f}, centre, size, true);
    SceneObject& handle = engine.CreateObject("Handle", &track.gameObject());
    auto& handleRect = handle.AddComponent<UI::RectTransform>();
    // The scrollbar places the handle along the track; across it, the handle fills the track.
    handleRect.anchorMin = {0, 0};
    handleRect.anchorMax = {0, 1};
    handleRect.sizeDelta = {0, 0};
    auto& handleImage = handle.AddComponent<UI::Image>();
    handleImage.color = Color{1, 1, 1, 0.7f};
    // The handle ignores rays, so a press over it is left to the track underneath.
    handleImage.raycastTarget = false;
    auto& scrollbar = track.gameObject().AddComponent<UI::Scrollbar>();
    scrollbar.handleRect = &handleRect;
    return scrollbar;
}

// Every experience of every playlist of the saved configuration, in order; none without one.
std::vector<ExperienceSet> ConfiguredSets() {
    // The sets are copied out, so the result does not depend on how long the configuration lives.
    // The configuration is read again on each call, and a set that stands in two playlists appears
    // twice.
    std::vector<ExperienceSet> sets;
    if (SettingsManager* settings = SettingsManager::instance()) {
        if (const auto configuration = settings->ReadPlplFromConfig()) {
            for (const ListOfExperienceSets& picks : configuration->listOfValues)
                sets.insert(sets.end(), picks.List().begin(), picks.List().end());
        }
    }
    return sets;
}

// A set without a display name is shown under its file name, so a card does not end up with a
// blank title just because the configuration left it out.
std::string DisplayNameOf(const ExperienceSet& set) {
    return set.displayName.empty() ? set.name : set.displayName;
}

// The upper left buttons of the player canvas, after the map button: a dark face with a dwell
// ring, a gaze button that a click or a dwell fires. The caller adds the label.
constexpr float kHomeButtonX = 136, kHomeButtonWidth = 110;
// Derived from the Home button, so the two stay side by side when it moves or grows: 136 + 110 +
// 10 = 256, and the switch ends at 386.
constexpr float kSeasonSwitchX = kHomeButtonX + kHomeButtonWidth + 10, kSeasonSwitchWidth = 130;

// Anchors and pivot are all at the upper left corner, so x counts from the canvas's left edge and
// the -16 puts the top of the button 16 below the canvas's upper edge, whatever the screen size.
// The result always has a GazeUIButton, which is why callers use GetComponent on it without a null
// test.
SceneObject& CornerButton(Engine& engine, SceneObject& canvas, const char* name, float x, float width) {
    SceneObject& button = engine.CreateObject(name, &canvas);
    auto& rect = button.AddComponent<UI::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.anchoredPosition = {x, -16};
    rect.sizeDelta = {width, 44};
    button.AddComponent<UI::Image>().color = {0, 0, 0, 0.5f};
    UI::Image& ring = DwellRing(engine, button, 36);
    button.AddComponent<GazeUIButton>().progressBar = &ring;
    return button;
}

// The card that stands in when a list has nothing to show. It has neither a list element nor a
// button, only a face and a text over its full size.
SceneObject& EmptyCard(Engine& engine, SceneObject& parent, const char* name, const char* text, Vector2 size) {
    UI::Image& face = Box(engine, parent, name, kCardFace, {0, 0}, size);
    Label(engine, face.gameObject(), "Text", text, {0, 0}, size, 20);
    return face.gameObject();
}

}  // namespace

// Paints one flat colour per row, so the picture changes only from top to bottom and its left and
// right edges meet without a seam when it is wrapped around the sphere.
std::shared_ptr<Media::Texture> HomeStillPicture(int width, int height) {
    auto picture = std::make_shared<Media::Texture>();
    // A size of zero or less becomes 1, which keeps the division by the height and the buffer size
    // valid.
    picture->width = std::max(1, width);
    picture->height = std::max(1, height);
    // Four bytes for each pixel; the default 256 by 128 picture takes 131072. Widening to size_t
    // comes before the multiplication, so large sizes do not overflow an int.
    picture->rgba.resize(static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4);
    for (int y = 0; y < picture->height; ++y) {
        // 0 at the top (straight up), 1 at the bottom (straight down).
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(picture->height);
        const bool sky = v < 0.55f;
        // Each part has its own run of t from 0 to 1. With 128 rows, row 69 has v = 69.5 / 128 =
        // 0.543 and is still sky with t near 0.99, while row 70 has v = 0.551 and starts the floor
        // with t near 0. The bright sky thus meets the dark floor in a hard edge.
        const float t = sky ? v / 0.55f : (v - 0.55f) / 0.45f;
        // The channels stay between 0.06 and 0.85 over both ramps, so the rounded values below fit
        // a byte without clamping.
        const float r = sky ? 0.10f + 0.35f * t : 0.12f - 0.06f * t;
        const float g = sky ? 0.22f + 0.40f * t : 0.11f - 0.05f * t;
        const float b = sky ? 0.45f + 0.40f * t : 0.14f - 0.06f * t;
        for (int x = 0; x < picture->width; ++x) {
            std::uint8_t* p =
                &picture->rgba[(static_cast<size_t>(y) * static_cast<size_t>(picture->width) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(r * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(g * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(b * 255));
            p[3] = 255;
        }
    }
    return picture;
}

// One card per configured set, in playlist order and with duplicates kept. The fallback is used
// only when the configuration yields no card at all, and an empty fallback adds none, so the
// result can be empty. The cards are marked as downloaded, so they show no progress ring.
std::vector<HomeMenuExperienceCard> HomeMenuCardsFromConfiguration(const std::string& fallbackExperience) {
    std::vector<HomeMenuExperienceCard> cards;
    for (const ExperienceSet& set : ConfiguredSets()) {
        cards.push_back({.fileName = set.name,
                         .displayName = DisplayNameOf(set),
                         .shortDescription = {},
                         .status = UI::ExperiencesListElementStatus::Downloaded,
                         .preview = nullptr});
    }
    if (cards.empty() && !fallbackExperience.empty())
        cards.push_back({.fileName = fallbackExperience,
                         .displayName = fallbackExperience,
                         .shortDescription = {},
                         .status = UI::ExperiencesListElementStatus::Downloaded,
                         .preview = nullptr});
    return cards;
}

// Matches the file name exactly and takes the first set that has it, so when several playlists
// name the same experience differently the earliest one wins. A like gets its display name from
// here.
std::string ConfiguredDisplayName(const std::string& experienceFileName) {
    for (const ExperienceSet& set : ConfiguredSets()) {
        if (set.name == experienceFileName)
            return DisplayNameOf(set);
    }
    return experienceFileName;
}

SceneObject& BuildSeasonSwitch(Engine& engine, SceneObject& playerCanvas, MultiMediaController& media) {
    SceneObject& button = CornerButton(engine, playerCanvas, "SeasonSwitchButton", kSeasonSwitchX, kSeasonSwitchWidth);
    const Vector2 labelSize{kSeasonSwitchWidth, 40};
    // Both labels fill the same place, and only one is to be active at a time. The switch starts
    // with the way to the alternative video, since the other label is turned off below.
    SceneObject& toAlternative =
        Label(engine, button, "ToWinter", kToAlternativeVideoText, {0, 0}, labelSize, 20).gameObject();
    SceneObject& toMain = Label(engine, button, "ToSummer", kToMainVideoText, {0, 0}, labelSize, 20).gameObject();
    toMain.SetActive(false);
    // Told by the video controller at every set change whether the set has another video.
    auto& seasons = button.AddComponent<UI::Controllers::SeasonsButtonStatesController>();
    seasons.ToWinterObjects = {&toAlternative};
    seasons.ToSummerObjects = {&toMain};
    // The same switch as the control bar's.
    Ref<MultiMediaController> switcher(&media);
    // One call serves both directions, so the callback need not know which label is showing. It
    // holds a Ref and does nothing once the controller is gone.
    button.GetComponent<GazeUIButton>()->OnTriggerGaze.Add([switcher] {
        if (MultiMediaController* m = switcher.Get())
            m->LoadAltSet();
    });
    button.SetActive(false);
    return button;
}

// The play button, the H key and the Escape entry all close the menu through here, so a change to
// the closing steps belongs in this function and not in the callbacks.
void CloseHomeMenu(HomeMenuController& menu) {
    menu.OnClickPlay();
    menu.TurnOffMenu();
}

// Expects the parts to be filled in beforehand: the cards and interface groups are read once,
// here. The camera, the player canvas and the desktop controls may be null, and their share of the
// wiring is then left out. The engine is captured by reference in the card and button factories,
// so it must outlive the menu.
HomeMenu BuildHomeMenu(Engine& engine, const HomeMenuParts& parts) {
    HomeMenu menu;
    SceneObject& root = Prepare(engine, "HomeMenu", parts.cameraRig);
    menu.root = &root;
    auto& controller = root.AddComponent<HomeMenuController>();
    menu.controller = &controller;

    // Cards of other pages wait here, out of any canvas.
    SceneObject& inactive = engine.CreateObject("InactiveCards", &root);
    // This object stays inactive even after the root is activated, which is what lets it serve
    // both as a store for cards and as a place to make new ones.
    inactive.SetActive(false);

    SceneObject& canvasObject = engine.CreateObject("HomeMenuCanvas", &root);
    auto& canvas = canvasObject.AddComponent<UI::Canvas>();
    canvas.renderMode = UI::RenderMode::WorldSpace;
    if (parts.camera)
        canvas.worldCamera = parts.camera->GetComponent<UI::Camera>();
    canvasObject.AddComponent<UI::GraphicRaycaster>();
    Rect(canvasObject, {0, 0}, {kHomeMenuWidth, kHomeMenuHeight});
    // At scale 0.01 the 1000 by 620 canvas measures 10 by 6.2 units in the rig's space. Seen from
    // 6.6 units away, half its width covers atan(5 / 6.6), about 37 degrees, so the menu fills
    // about 74 degrees of the view.
    canvasObject.transform.localPosition = {0, 0, kHomeMenuDistance};
    canvasObject.transform.localScale = {kHomeMenuScale, kHomeMenuScale, kHomeMenuScale};
    menu.canvas = &canvasObject;

    SceneObject& panelObject = engine.CreateObject("MainPanel", &canvasObject);
    Stretch(panelObject);
    auto& panelGroup = panelObject.AddComponent<UI::CanvasGroup>();
    auto& panel = panelObject.AddComponent<UI::UIPanel>();
    panel.canvasGroup = &panelGroup;
    panel.hideOnCreate = false;
    // One child under the panel: the panel shows and hides its children, and the paging
    // controls inside are shown or hidden by the paging alone.
    SceneObject& content = engine.CreateObject("Content", &panelObject);
    Stretch(content);
    Box(engine, content, "Background", kPanel, {0, 0}, {kHomeMenuWidth, kHomeMenuHeight}, true);
    Label(engine, content, "Title", kHomeButtonText, {0, 270}, {400, 50}, 34);

    // The sphere's own picture, through its material: the still picture while the menu is open.
    SceneObject& thumbnailObject = engine.CreateObject("SphereThumbnail", &content);
    Rect(thumbnailObject, {-390, 262}, {160, 80});
    auto& thumbnail = thumbnailObject.AddComponent<UI::RawImage>();
    thumbnail.material = parts.sphereMaterial;
    thumbnail.raycastTarget = false;
    menu.thumbnail = &thumbnail;

    // The centre line of the experience cards; the page buttons and the scrollbar are placed
    // relative to it. The cards reach down to 60 - 135 = -75, the buttons lie around -115 and the
    // scrollbar around -155, just above the likes heading at -184.
    const float top = 60;
    // The width holds exactly three cards and the two gaps between them: 3 * 290 + 2 * 20 = 910.
    // It does not follow cardsPerPage, so a different page size needs a look at this row and at
    // the likes row.
    SceneObject& list = Row(engine, content, "ExperiencesList", {0, top}, {3 * kCardSize.x + 40, kCardSize.y}, 20);
    for (const HomeMenuExperienceCard& info : parts.experiences) ExperienceCard(engine, list, info);
    SceneObject& emptyExperience = EmptyCard(engine, inactive, "EmptyExperienceCard", kNoExperiencesText, kCardSize);
    // Seven page buttons need 7 * 44 + 6 * 8 = 356 of the 400; an eighth would need 408.
    SceneObject& pages = Row(engine, content, "PagingButtons", {0, top - 175}, {400, kPageButtonSide}, 8);
    UI::Scrollbar& scrollbar = PageScrollbar(engine, content, {0, top - 215}, {400, 10});

    Label(engine, content, "LikesTitle", "Liked videos", {-340, -184}, {280, 30}, 20, UI::TextAnchor::MiddleLeft);
    SceneObject& likesPages = Row(engine, content, "LikesPagingButtons", {250, -184}, {400, kPageButtonSide}, 8);
    menu.likesPages = &likesPages;
    SceneObject& likes = Row(engine, content, "LikesList", {0, -248}, {3 * kLikeSize.x + 40, kLikeSize.y}, 20);
    for (const HomeMenuLikeCard& info : parts.likes) LikeCard(engine, likes, info);
    SceneObject& emptyLike = EmptyCard(engine, inactive, "EmptyLikeCard", kNoLikesText, kLikeSize);

    // The Home button and the desktop keys lie outside the menu's root and can outlast it, so the
    // callbacks hold a Ref and test it before each use.
    Ref<HomeMenuController> self(&controller);
    UI::Button& play = Button(engine, content, "PlayButton", "Play", {390, 262}, {160, 56}, [self] {
        if (HomeMenuController* c = self.Get())
            CloseHomeMenu(*c);
    });
    menu.playButton = play.gameObject().parent();

    auto& experiences = canvasObject.AddComponent<ExperiencesListPagingController>();
    experiences.ExperiencesListParent = &list;
    // Both paging controllers and the refresh below share this one container.
    experiences.InactiveExperiencesParent = &inactive;
    experiences.EmptyExperienceCard = &emptyExperience;
    experiences.PagingButtonsParent = &pages;
    experiences.PagingButtonPrefab = [&engine](SceneObject& parent) -> SceneObject& { return PageButton(engine, parent); };
    // Must be the name PageButton gives its label, since the controller looks the label up by name
    // to write the page number.
    experiences.PagingButtonTextHolderName = "Text";
    experiences.Scrollbar = &scrollbar;
    experiences.CardsPerPage = parts.cardsPerPage;
    menu.experiences = &experiences;

    auto& liked = canvasObject.AddComponent<LikesListPagingController>();
    liked.LikesListParent = &likes;
    liked.InactiveLikesParent = &inactive;
    liked.EmptyLikeCard = &emptyLike;
    liked.PagingButtonsParent = &likesPages;
    liked.PagingButtonPrefab = experiences.PagingButtonPrefab;
    liked.PagingButtonTextHolderName = "Text";
    liked.CardsPerPage = parts.cardsPerPage;
    menu.likes = &liked;
    // After the list, so that the list has paged the cards it was built with when this compares.
    auto& refresh = canvasObject.AddComponent<HomeMenuLikesRefresh>();
    refresh.list = &liked;
    refresh.staging = &inactive;
    refresh.makeCard = [&engine](SceneObject& parent, const HomeMenuLikeCard& info) -> SceneObject& {
        return LikeCard(engine, parent, info);
    };

    // The menu controller gets the same material as the sphere and the thumbnail, so one exchange
    // of its texture changes both pictures. The still picture is shared between the controller and
    // the returned HomeMenu.
    controller.TargetMaterial = parts.sphereMaterial;
    menu.stillPicture = HomeStillPicture();
    controller.OverrideTexture = menu.stillPicture;
    controller.HomeMenuCanvas = &canvasObject;
    controller.MainUIPanel = &panel;
    for (UI::CanvasGroup* group : parts.playerInterface) controller.UICanvasGroups.emplace_back(group);

    // Without a player canvas there is no Home button and openButton stays null.
    if (parts.playerCanvas) {
        SceneObject& open = CornerButton(engine, *parts.playerCanvas, "HomeButton", kHomeButtonX, kHomeButtonWidth);
        Label(engine, open, "Label", kHomeButtonText, {0, 0}, {kHomeButtonWidth, 40}, 20);
        open.GetComponent<GazeUIButton>()->OnTriggerGaze.Add([self] {
            // The Home button only opens. A click or dwell while the menu is already open is
            // ignored, so the opening steps do not run twice.
            if (HomeMenuController* c = self.Get(); c && !c->IsMenuOpen())
                c->OnClickBackToHome();
        });
        menu.openButton = &open;
    }

    // H toggles: it closes an open menu and opens a closed one. The menus entry pairs a test for
    // being open with the action that closes, and the test answers false once the controller is
    // gone.
    if (DesktopControls* desktop = parts.desktop) {
        desktop->boundKeys.push_back({Key::H, [self] {
                                          HomeMenuController* c = self.Get();
                                          if (!c)
                                              return;
                                          c->IsMenuOpen() ? CloseHomeMenu(*c) : c->OnClickBackToHome();
                                      }});
        desktop->menus.push_back({[self] { return self && self->IsMenuOpen(); },
                                  [self] {
                                      if (HomeMenuController* c = self.Get())
                                          CloseHomeMenu(*c);
                                  }});
    }

    // Must stay the last step: this wakes the whole tree, and components need the references set
    // above when they do.
    root.SetActive(true);
    return menu;
}

}  // namespace Lumo::App
