// Engine: the frame loop, the scene objects it owns, and the scenes it loads by name.
//
// One frame runs, in this order: input (onBeginFrame) → Start for new components → Update →
// routines waiting for the next frame, for seconds or for a condition → delayed calls →
// LateUpdate → render (onRender) → end-of-frame routines → destruction of marked objects →
// a pending scene load → the quit notification. The player's timings depend on this order.
//
// Scenes are built by registered functions; loading one frees every object of the previous
// scene except those kept with DontDestroyOnLoad.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace Lumo {

class Engine : public Trackable {
public:
    using SceneBuilder = std::function<void(Engine&)>;

    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>());
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that runs now; null when none exists.
    static Engine* Current();

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Keeps an object (with its children) across scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    void RegisterScene(std::string name, SceneBuilder build);
    bool HasScene(const std::string& name) const;
    // Loads the scene at the end of the current frame.
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Loads the scene now (for program start, outside a frame); called during a frame it
    // loads at the end of the frame like LoadScene.
    bool LoadSceneImmediately(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    // Loads the active scene afresh at the end of the current frame, as LoadScene would: its
    // objects are freed and built again, kept objects stay. Without an active scene it logs an
    // error and returns false.
    bool ReloadActiveScene();

    // Marks one component for destruction; its object and the other components stay. From now
    // on it gets no Start, Update or LateUpdate, its routines do not resume and its delayed calls
    // are cancelled; at the end of the frame it gets OnDisable (if enabled) and OnDestroy (if it
    // woke), is removed from its object and handles to it turn null.
    void DestroyComponent(Component& component);

    void Frame();
    void RunFrames(int count);
    // Runs frames until `done` holds or `maxFrames` have run; returns whether it held.
    // `afterFrame` runs after each frame: headless runs wait there for work done outside the
    // frame loop, such as the network, so that virtual time does not race ahead of it.
    bool RunUntil(const std::function<bool()>& done, int maxFrames,
                  const std::function<void()>& afterFrame = {});
    // Runs frames until the given game time has passed.
    void RunFor(double seconds);

    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    bool HasQuit() const { return quitDone_; }

    Event<> onBeginFrame;
    Event<> onRender;
    Event<> onQuit;

    Scheduler& scheduler() { return scheduler_; }
    FrameTime& time() { return time_; }
    Clock& clock() { return *clock_; }

    SceneObject* Find(const std::string& name) const;

    template <class T>
    T* FindObjectOfType() const {
        for (auto* c : components_) {
            if (c->destroyed_ || c->destroyMarked_ || !c->gameObject().activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto* c : components_) {
            if (c->destroyed_ || c->destroyMarked_ || !c->gameObject().activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }

    size_t ObjectCount() const { return objects_.size(); }

private:
    friend class SceneObject;
    friend class Component;

    struct Owned {
        std::unique_ptr<SceneObject> object;
        bool persistent = false;
    };

    void Register(Component* c) { components_.push_back(c); }
    void FreeMarked();
    void FreeMarkedComponents();
    void FreeObject(SceneObject& object);
    // Ends a component's life: OnDisable, its routines and delayed calls, OnDestroy.
    void Retire(Component& component);
    void DoLoadScene(const std::string& name);
    bool IsPersistent(const SceneObject& object) const;
    void ForEachRunning(const std::function<void(Component&)>& fn, bool needsStarted);

    FrameTime time_;
    std::unique_ptr<Clock> clock_;
    Scheduler scheduler_;
    std::vector<Owned> objects_;
    std::vector<Component*> components_;
    bool componentsMarked_ = false;
    std::map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncOperation>> pendingSceneOps_;
    double lastReal_ = 0;
    bool quitRequested_ = false;
    bool quitDone_ = false;
    bool inFrame_ = false;
};

// Runs a lifecycle hook or callback and logs an exception instead of letting it out.
void GuardedCall(const std::function<void()>& fn);

}  // namespace Lumo
