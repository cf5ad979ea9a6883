// HeadlessInput: keyboard, typed text, mouse, touch, gyroscope and focus input that tests
// inject, applied frame by frame.
//
// Attached to an Engine, it drives InputState::Current() from the engine's onBeginFrame: each
// injected change takes effect at the start of the next frame, so "down" and "up" are seen
// for exactly one frame. Tap and Click press in one frame and release in the following one.
//
//     HeadlessInput input(engine);
//     input.TapKey(Key::Escape);
//     engine.Frame();   // GetKeyDown(Escape) is true in this frame
//     engine.Frame();   // GetKeyUp(Escape) is true in this frame
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/Key.h"

namespace Lumo {
class Engine;
}

namespace Lumo::Headless {

class HeadlessInput {
public:
    // Starts from a state with nothing held.
    explicit HeadlessInput(Engine& engine);
    ~HeadlessInput();
    HeadlessInput(const HeadlessInput&) = delete;
    HeadlessInput& operator=(const HeadlessInput&) = delete;

    void PressKey(Key key);
    void ReleaseKey(Key key);
    void TapKey(Key key);
    // Text typed on the keyboard (UTF-8): Input::inputString() holds it in the next frame.
    void TypeText(std::string text);

    void PressMouse(int button = 0);
    void ReleaseMouse(int button = 0);
    void Click(int button = 0);
    // Moves the pointer; the move counts as this frame's mouse motion.
    void SetMousePosition(Vector2 position);
    // Relative motion, as with a locked cursor; the pointer moves with it.
    void MoveMouse(Vector2 delta);
    void Scroll(float amount);
    void SetTouchCount(int count);
    // A finger goes down, moves, lifts; each change is seen from the next frame on.
    void BeginTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId);
    // The attitude the gyroscope reports from the next frame on (whether code enabled it or not).
    void SetGyroAttitude(Quaternion attitude);
    void SetFocus(bool focused);

private:
    struct Change {
        enum class Kind {
            Key,
            Mouse,
            Position,
            Motion,
            Scroll,
            Touches,
            TouchBegin,
            TouchMove,
            TouchEnd,
            Gyro,
            Focus,
            Text
        } kind;
        Key key = Key::None;
        int button = 0;
        bool down = false;
        Vector2 vector{};
        float amount = 0;
        int count = 0;
        Quaternion rotation{};
        std::string text{};
    };

    void ApplyFrame();
    static void Apply(const Change& change);

    Ref<Engine> engine_;
    ListenerToken token_ = 0;
    std::vector<Change> next_;   // applied at the start of the next frame
    std::vector<Change> after_;  // applied one frame later (the release of a tap or click)
};

}  // namespace Lumo::Headless
