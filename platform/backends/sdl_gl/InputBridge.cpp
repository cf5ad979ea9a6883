/*
 * Translates SDL events one at a time into calls on InputState, and keeps what must outlive a
 * single event: the scale from window coordinates to pixels, the held left press and the table of
 * fingers. SetGeometry has to run before positions come out in real pixels, and again after a size
 * change, since Handle then only raises the resized flag. BeginFrame goes before the frame's
 * events, because it wipes the look motion and that flag; a held press, a drag, the fingers and
 * the quit request carry over.
 */
#include "platform/backends/sdl_gl/InputBridge.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>
#include <cmath>

#include "platform/backends/sdl_gl/KeyMap.h"

namespace Lumo::SdlGl {

namespace {

// SDL numbers the buttons 1 left, 2 middle, 3 right; the engine 0 left, 1 right, 2 middle.
int EngineButton(Uint8 sdlButton) {
    // Buttons without a case here give -1, which Handle drops before it touches the state.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

// A size of zero or less counts as 1, which avoids a division by zero and keeps the scales
// positive. A window of 800 by 600 with 1600 by 1200 pixels gives a scale of 2 both ways.
void InputBridge::SetGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    const float w = static_cast<float>(windowWidth > 0 ? windowWidth : 1);
    const float h = static_cast<float>(windowHeight > 0 ? windowHeight : 1);
    pixelWidth_ = static_cast<float>(pixelWidth > 0 ? pixelWidth : 1);
    pixelHeight_ = static_cast<float>(pixelHeight > 0 ? pixelHeight : 1);
    scaleX_ = pixelWidth_ / w;
    scaleY_ = pixelHeight_ / h;
}

void InputBridge::BeginFrame(InputState& state) {
    state.BeginFrame();
    look_ = {};
    resized_ = false;
}

// SDL counts y downwards from the top, so the scaled y is taken from the full height. At scale 2
// and 1200 pixels of height, (100, 50) becomes (200, 1100).
Vector2 InputBridge::ToPixels(float x, float y) const {
    return {x * scaleX_, pixelHeight_ - y * scaleY_};
}

// A difference between two points has no origin, so y only changes its sign.
Vector2 InputBridge::Scaled(float dx, float dy) const {
    return {dx * scaleX_, -dy * scaleY_};
}

// dragging_ is set only while pending_ is, so the two are cleared together.
void InputBridge::ReleaseHeldPress() {
    pending_ = false;
    dragging_ = false;
}

void InputBridge::Handle(const SDL_Event& event, InputState& state) {
    const bool locked = state.cursorLockState == CursorLockMode::Locked;
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    resized_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    state.SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A press held back when the focus goes would otherwise never end.
                    ReleaseHeldPress();
                    state.SetFocus(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL repeats the key-down event while a key is held; only the first one is a press.
            if (event.key.repeat)
                break;
            const Key key = MapKey(event.key.keysym);
            if (key != Key::None)
                state.SetKey(key, event.type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT:
            state.AddInputString(event.text.text);
            break;
        case SDL_MOUSEMOTION: {
            // Touches arrive on their own; SDL's mouse copies of them would count them twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                break;
            const Vector2 delta =
                Scaled(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
            state.AddMouseMotion(delta);
            if (locked) {
                look_ = look_ + delta;
                break;
            }
            const Vector2 position =
                ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            state.SetMousePosition(position);
            // pending_ stays set during a drag, so the second branch runs once the threshold has
            // been passed. With a threshold of 4, two moves of 3 to the right add nothing and then
            // all 6 at once; later moves add just their own delta.
            if (pending_ && !dragging_) {
                const Vector2 moved = position - pressPosition_;
                if (std::hypot(moved.x, moved.y) > options_.dragThreshold) {
                    dragging_ = true;
                    // The motion up to the threshold turns the view too, so a drag follows the
                    // pointer from where it was pressed.
                    look_ = look_ + moved;
                }
            } else if (dragging_) {
                look_ = look_ + delta;
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID)
                break;
            const int button = EngineButton(event.button.button);
            if (button < 0)
                break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const Vector2 position =
                ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            if (!locked)
                state.SetMousePosition(position);
            const bool holdBack = button == 0 && options_.dragTurnsView && !locked;
            if (!holdBack) {
                // The cursor was locked between a held-back press and this release. The UI never
                // saw the press, so the release is dropped as well.
                if (button == 0 && !down && pending_) {
                    ReleaseHeldPress();
                    break;
                }
                state.SetMouseButton(button, down);
                break;
            }
            if (down) {
                pending_ = true;
                dragging_ = false;
                pressPosition_ = position;
            } else if (pending_) {
                // The click lands at the release point, whose position was stored above. A press
                // that became a drag ends without a button report.
                if (!dragging_) {
                    state.SetMouseButton(0, true);
                    state.SetMouseButton(0, false);
                }
                ReleaseHeldPress();
            } else {
                // No press is held here, for instance because it was reported while the cursor was
                // still locked. Without this release the button would stay down in the state.
                state.SetMouseButton(0, false);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            float amount = event.wheel.preciseY;
            // A flipped wheel reports the opposite sign; negating it gives one direction for both
            // settings.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                amount = -amount;
            state.AddScroll(amount);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long key = static_cast<long long>(event.tfinger.fingerId);
            // Finger coordinates run from 0 to 1 across the window, so they take the pixel size
            // directly instead of going through ToPixels. On 1600 by 1200 pixels, (0.25, 0.25)
            // becomes (400, 900).
            const Vector2 position{event.tfinger.x * pixelWidth_, (1 - event.tfinger.y) * pixelHeight_};
            if (event.type == SDL_FINGERDOWN) {
                // The smallest id no finger holds, so ids stay small and are reused.
                int id = 0;
                while (std::any_of(fingers_.begin(), fingers_.end(),
                                   [id](const auto& f) { return f.second == id; }))
                    ++id;
                fingers_[key] = id;
                state.BeginTouch(id, position);
                break;
            }
            auto found = fingers_.find(key);
            // A finger whose start was not recorded has no id to report under.
            if (found == fingers_.end())
                break;
            if (event.type == SDL_FINGERMOTION) {
                state.MoveTouch(found->second, position);
            } else {
                // Moving first makes the touch end where the finger was lifted.
                state.MoveTouch(found->second, position);
                state.EndTouch(found->second);
                fingers_.erase(found);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace Lumo::SdlGl
