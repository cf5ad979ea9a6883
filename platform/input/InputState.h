// InputState: what the keyboard, mouse, touch screen and gyroscope did in the current frame,
// the text typed in it, and whether the window has the focus.
//
// One input backend (the window, or HeadlessInput in tests) drives the process-wide state: at
// the start of each frame it calls BeginFrame(), which ends the previous frame's presses and
// releases, and then reports what happened since. "Down" and "up" are therefore true for
// exactly one frame, and a key pressed and released within one frame reports both. The Input
// queries (Input.h) read this state.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"

namespace Lumo {

enum class CursorLockMode { None, Locked, Confined };

class InputState {
public:
    static constexpr int kMouseButtons = 5;

    // The state the Input queries read.
    static InputState& Current();

    // Starts a new frame: presses, releases, mouse motion and wheel of the last frame end.
    void BeginFrame();
    // Releases everything and forgets all motion (a fresh start, e.g. for a new test).
    void Reset();

    void SetKey(Key key, bool down);
    void SetMouseButton(int button, bool down);
    // Moves the pointer without counting it as motion (the window reports motion on its own).
    void SetMousePosition(Vector2 position) { mousePosition_ = position; }
    // Relative mouse motion in screen pixels; also reported while the cursor is locked.
    void AddMouseMotion(Vector2 delta) { mouseMotion_ = mouseMotion_ + delta; }
    void AddScroll(float amount) { scroll_ += amount; }
    // A count of fingers without positions, for code that only asks how many touch.
    void SetTouchCount(int count) { touchCount_ = count < 0 ? 0 : count; }
    // Touches with positions: a new finger, its motion, its end. A finger id already down is
    // moved instead of begun again; an unknown one is ignored by move and end.
    void BeginTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId, bool canceled = false);
    void SetFocus(bool focused);
    // Text the keyboard produced this frame, UTF-8, with the keyboard layout applied. Editing
    // keys (Backspace, Return, arrows) are not text: they arrive as keys.
    void AddInputString(std::string_view text) { inputString_ += text; }

    bool KeyHeld(Key key) const { return Flag(keys_, key, kHeld); }
    bool KeyPressed(Key key) const { return Flag(keys_, key, kPressed); }
    bool KeyReleased(Key key) const { return Flag(keys_, key, kReleased); }
    bool AnyKeyHeld() const;
    bool MouseHeld(int button) const { return Flag(mouse_, button, kHeld); }
    bool MousePressed(int button) const { return Flag(mouse_, button, kPressed); }
    bool MouseReleased(int button) const { return Flag(mouse_, button, kReleased); }

    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseMotion() const { return mouseMotion_; }
    float scroll() const { return scroll_; }
    // The fingers with positions, or the plain count when that is larger.
    int touchCount() const;
    const std::vector<Touch>& touches() const { return touches_; }
    const std::string& inputString() const { return inputString_; }
    bool hasFocus() const { return focused_; }
    // True in the frame in which the focus was gained or lost.
    bool focusChanged() const { return focusChanged_; }

    // Requested cursor behaviour; the window backend applies it.
    CursorLockMode cursorLockState = CursorLockMode::None;
    bool cursorVisible = true;
    Gyroscope gyro;

private:
    static constexpr unsigned char kHeld = 1, kPressed = 2, kReleased = 4;
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

    template <std::size_t N>
    static bool Flag(const std::array<unsigned char, N>& table, Key key, unsigned char bit) {
        return Flag(table, static_cast<int>(key), bit);
    }
    template <std::size_t N>
    static bool Flag(const std::array<unsigned char, N>& table, int index, unsigned char bit) {
        return index >= 0 && static_cast<std::size_t>(index) < N &&
               (table[static_cast<std::size_t>(index)] & bit);
    }
    static void Change(unsigned char& slot, bool down);

    std::array<unsigned char, kKeys> keys_{};
    std::array<unsigned char, kMouseButtons> mouse_{};
    Vector2 mousePosition_;
    Vector2 mouseMotion_;
    float scroll_ = 0;
    int touchCount_ = 0;
    std::vector<Touch> touches_;
    bool focused_ = true;
    bool focusChanged_ = false;
    std::string inputString_;
};

}  // namespace Lumo
