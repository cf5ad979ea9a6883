// Helpers for the scene tests: a trace of what ran in which order, a component that writes its
// lifecycle calls into it (and can act at any of them), and a local that reports its end.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace Lumo::Testing {

struct Trace {
    std::vector<std::string> lines;

    void Add(std::string line) { lines.push_back(std::move(line)); }
    // Returns what was traced so far and starts afresh, so each frame can be checked alone.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// What a Recorder does at each hook besides tracing it.
struct Hooks {
    using Fn = std::function<void(Component&)>;
    Fn awake, onEnable, start, update, lateUpdate, onDisable, onDestroy, onQuit;
};

// Traces "<label>.<Hook>" for every lifecycle call, then runs the matching hook.
class Recorder : public Component {
public:
    Recorder(Trace& trace, std::string label, Hooks hooks = {})
        : trace_(trace), label_(std::move(label)), hooks_(std::move(hooks)) {}

    void Awake() override { Record("Awake", hooks_.awake); }
    void OnEnable() override { Record("OnEnable", hooks_.onEnable); }
    void Start() override { Record("Start", hooks_.start); }
    void Update() override { Record("Update", hooks_.update); }
    void LateUpdate() override { Record("LateUpdate", hooks_.lateUpdate); }
    void OnDisable() override { Record("OnDisable", hooks_.onDisable); }
    void OnDestroy() override { Record("OnDestroy", hooks_.onDestroy); }
    void OnApplicationQuit() override { Record("OnApplicationQuit", hooks_.onQuit); }

    Hooks& hooks() { return hooks_; }

private:
    void Record(const char* hook, const Hooks::Fn& fn) {
        trace_.Add(label_ + "." + hook);
        if (fn)
            fn(*this);
    }

    Trace& trace_;
    std::string label_;
    Hooks hooks_;
};

// A local of a routine: tracing its destruction shows when the coroutine frame went away.
struct Sentinel {
    Trace& trace;
    std::string name;
    Sentinel(Trace& t, std::string n) : trace(t), name(std::move(n)) {}
    Sentinel(const Sentinel&) = delete;
    Sentinel& operator=(const Sentinel&) = delete;
    ~Sentinel() { trace.Add(name + " destroyed"); }
};

inline std::string FrameLabel(const std::string& what) {
    return std::to_string(Time().frameCount) + ":" + what;
}

}  // namespace Lumo::Testing
