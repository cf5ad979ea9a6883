// InputBridge: turns the window's SDL events into the engine's input state, and separates the
// mouse drags that turn the view from the clicks that go to the UI.
//
// Each frame the window run calls BeginFrame, then Handle for every event it polled. Keys,
// typed text, the wheel, touches, focus and the right and middle buttons go straight into the
// InputState. With dragTurnsView, a left-button press is held back until it is clear what it
// is: released before the pointer moved dragThreshold pixels it is a click (press and release
// are reported together in that frame, so the event system sees a click); once the pointer
// goes further it is a drag, whose motion is handed out as lookDelta() and whose button the
// UI never sees. While the cursor is locked, every motion is look motion and the left button
// is reported as it happens. Positions are in pixels with the origin at the bottom-left.
#pragma once

#include <map>

#include "platform/core/Math.h"
#include "platform/input/InputState.h"

union SDL_Event;

namespace Lumo::SdlGl {

struct InputBridgeOptions {
    bool dragTurnsView = true;
    float dragThreshold = 4;  // pixels
};

class InputBridge {
public:
    explicit InputBridge(InputBridgeOptions options = {}) : options_(options) {}

    // The window's size in screen coordinates (what SDL reports positions in) and in pixels.
    void SetGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // Starts the state's new frame and forgets the last frame's look motion.
    void BeginFrame(InputState& state);
    void Handle(const SDL_Event& event, InputState& state);

    // The motion, in pixels (x right, y up), by which the viewer asked to turn this frame.
    Vector2 lookDelta() const { return look_; }
    bool dragging() const { return dragging_; }
    // The viewer closed the window.
    bool quitRequested() const { return quit_; }
    // The window changed size since the last frame began.
    bool resized() const { return resized_; }

private:
    Vector2 ToPixels(float x, float y) const;
    Vector2 Scaled(float dx, float dy) const;
    void ReleaseHeldPress();

    InputBridgeOptions options_;
    float scaleX_ = 1, scaleY_ = 1;
    float pixelHeight_ = 1, pixelWidth_ = 1;
    Vector2 look_;
    bool pending_ = false;  // a left press not yet known to be a click or a drag
    bool dragging_ = false;
    Vector2 pressPosition_;
    bool quit_ = false;
    bool resized_ = false;
    std::map<long long, int> fingers_;
};

}  // namespace Lumo::SdlGl
