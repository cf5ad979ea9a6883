// DesktopControls: the player's keys in a desktop window, the control bar that shows while the
// mouse moves, the overlay that lists the keys, and the mark of a paused video.
//
// Space plays or pauses, N and P step to the next or previous set, A switches to the set's
// alternative video, M mutes, F or F11 switch full screen, Home re-centres the view, Escape
// closes the open menu (the key overlay or one of `menus`) or else leaves full screen, and F1
// or ? shows the overlay (L, the language switch, is app/PlayerLanguages'). The keys go through the control bar's own actions. Keys with Ctrl,
// Alt or the command key held are left to others, and none act while a text field has the
// keyboard.
//
// The bar is hidden at first. It shows when the mouse moves or a bar key is pressed and hides after
// controlBarHideDelay seconds without either.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/input/Key.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class CanvasGroup;
}
namespace Lumo::Media {
class VideoPlayer;
}
namespace Lumo::Player {
class BottomCanvasController;
}

namespace Lumo::App {

// One line of the key overlay: the keys, and what they do.
struct DesktopKey {
    std::string_view keys;
    std::string_view action;
};

// A key that another part of the player binds (a letter without modifiers).
struct BoundKey {
    Key key;
    std::function<void()> action;
};

// A panel that Escape closes while it is open.
struct ClosableMenu {
    std::function<bool()> isOpen;
    std::function<void()> close;
};

// Every key the desktop player reacts to, in the order the overlay lists them.
inline constexpr DesktopKey kDesktopKeys[] = {
    {"Space", "Play or pause"},
    {"N / P", "Next or previous set"},
    {"A", "Alternative video"},
    {"M", "Mute or unmute"},
    {"F or F11", "Full screen"},
    {"Home", "Re-centre the view"},
    {"Arrows or drag", "Turn the view"},
    {"Tab / Shift+Tab", "Move between pins"},
    {"Enter", "Choose the pin"},
    {"Escape", "Close a menu or leave full screen"},
    {"Ctrl+M", "Show or hide the map"},
    {"H", "Open or close the home menu"},
    {"L", "Other language (tours in two)"},
    {"F1 or ?", "Show or hide this list"},
    {"Alt+Q", "Quit"},
};

class DesktopControls : public Component {
public:
    Ref<Player::BottomCanvasController> bar;
    // The bar's own group: shown and hidden by the mouse.
    Ref<UI::CanvasGroup> barGroup;
    Ref<SceneObject> keyOverlay;
    Ref<SceneObject> pausedMark;
    Ref<SceneObject> loadingIndicator;
    Ref<Media::VideoPlayer> video;
    // Camera whose local rotation Home turns back to straight ahead (its rig keeps the set's
    // own starting direction).
    Ref<SceneObject> viewCamera;
    // Other menus that Escape closes, the last open one first.
    std::vector<ClosableMenu> menus;
    // Keys bound by other parts of the player, under the same rules as the bar's keys.
    std::vector<BoundKey> boundKeys;
    float controlBarHideDelay = 3;

    void Start() override;
    void Update() override;

    bool BarShown() const { return barShown_; }
    void ShowBar();
    void HideBar();

private:
    void HandleKeys();
    void Escape();

    bool barShown_ = false;
};

}  // namespace Lumo::App
