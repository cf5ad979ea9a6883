/*
 * Queues scripted input and applies it to the shared InputState when the engine begins a frame.
 * The input calls only append a Change to next_, or to after_ for the second half of a tap or
 * click, so nothing shows before the next frame. ApplyFrame() then plays the queue in the order of
 * the calls.
 */
#include "platform/backends/headless/HeadlessInput.h"

#include <utility>

#include "platform/input/InputState.h"
#include "platform/scene/Engine.h"

namespace Lumo::Headless {

HeadlessInput::HeadlessInput(Engine& engine) : engine_(&engine) {
    InputState::Current().Reset();
    token_ = engine.onBeginFrame.Add([this] { ApplyFrame(); });
}

// The engine may be gone first; the handle then gives null and there is no listener left to
// remove.
HeadlessInput::~HeadlessInput() {
    if (Engine* engine = engine_.Get())
        engine->onBeginFrame.Remove(token_);
}

void HeadlessInput::PressKey(Key key) {
    next_.push_back({.kind = Change::Kind::Key, .key = key, .down = true});
}

void HeadlessInput::ReleaseKey(Key key) {
    next_.push_back({.kind = Change::Kind::Key, .key = key, .down = false});
}

// The release waits in after_, so the key stays down for a frame. Frame 1 applies the press and
// moves the release to next_; frame 2 applies the release, ahead of changes queued in between.
void HeadlessInput::TapKey(Key key) {
    PressKey(key);
    after_.push_back({.kind = Change::Kind::Key, .key = key, .down = false});
}

void HeadlessInput::TypeText(std::string text) {
    next_.push_back({.kind = Change::Kind::Text, .text = std::move(text)});
}

void HeadlessInput::PressMouse(int button) {
    next_.push_back({.kind = Change::Kind::Mouse, .button = button, .down = true});
}

void HeadlessInput::ReleaseMouse(int button) {
    next_.push_back({.kind = Change::Kind::Mouse, .button = button, .down = false});
}

void HeadlessInput::Click(int button) {
    PressMouse(button);
    after_.push_back({.kind = Change::Kind::Mouse, .button = button, .down = false});
}

void HeadlessInput::SetMousePosition(Vector2 position) {
    next_.push_back({.kind = Change::Kind::Position, .vector = position});
}

void HeadlessInput::MoveMouse(Vector2 delta) {
    next_.push_back({.kind = Change::Kind::Motion, .vector = delta});
}

void HeadlessInput::Scroll(float amount) {
    next_.push_back({.kind = Change::Kind::Scroll, .amount = amount});
}

void HeadlessInput::SetTouchCount(int count) {
    next_.push_back({.kind = Change::Kind::Touches, .count = count});
}

// The finger's id travels in count, which Apply() reads back for the touch kinds.
void HeadlessInput::BeginTouch(int fingerId, Vector2 position) {
    next_.push_back({.kind = Change::Kind::TouchBegin, .vector = position, .count = fingerId});
}

void HeadlessInput::MoveTouch(int fingerId, Vector2 position) {
    next_.push_back({.kind = Change::Kind::TouchMove, .vector = position, .count = fingerId});
}

void HeadlessInput::EndTouch(int fingerId) {
    next_.push_back({.kind = Change::Kind::TouchEnd, .count = fingerId});
}

void HeadlessInput::SetGyroAttitude(Quaternion attitude) {
    next_.push_back({.kind = Change::Kind::Gyro, .rotation = attitude});
}

void HeadlessInput::SetFocus(bool focused) {
    next_.push_back({.kind = Change::Kind::Focus, .down = focused});
}

void HeadlessInput::ApplyFrame() {
    // Comes before the changes, so that they belong to the frame that is starting.
    InputState::Current().BeginFrame();
    // Read from the inside out: after_ is emptied, its old content becomes next_, and the old
    // next_ is what gets applied now.
    std::vector<Change> now = std::exchange(next_, std::exchange(after_, {}));
    for (const Change& change : now) Apply(change);
}

void HeadlessInput::Apply(const Change& change) {
    InputState& state = InputState::Current();
    switch (change.kind) {
        case Change::Kind::Key:
            state.SetKey(change.key, change.down);
            break;
        case Change::Kind::Mouse:
            state.SetMouseButton(change.button, change.down);
            break;
        case Change::Kind::Position:
            // The motion is taken from the old position, so it must come first: from (10, 10) to
            // (15, 10) it is (5, 0), and after the set it would be zero.
            state.AddMouseMotion(change.vector - state.mousePosition());
            state.SetMousePosition(change.vector);
            break;
        case Change::Kind::Motion:
            state.AddMouseMotion(change.vector);
            state.SetMousePosition(state.mousePosition() + change.vector);
            break;
        case Change::Kind::Scroll:
            state.AddScroll(change.amount);
            break;
        case Change::Kind::Touches:
            state.SetTouchCount(change.count);
            break;
        case Change::Kind::TouchBegin:
            state.BeginTouch(change.count, change.vector);
            break;
        case Change::Kind::TouchMove:
            state.MoveTouch(change.count, change.vector);
            break;
        case Change::Kind::TouchEnd:
            state.EndTouch(change.count);
            break;
        case Change::Kind::Gyro:
            state.gyro.attitude = change.rotation;
            break;
        case Change::Kind::Focus:
            state.SetFocus(change.down);
            break;
        case Change::Kind::Text:
            state.AddInputString(change.text);
            break;
    }
}

}  // namespace Lumo::Headless
