/*
 * Owns the scene objects and drives them frame by frame. Frame() reads the clock, then runs Start,
 * Update, routines, delayed calls, LateUpdate, rendering and the end-of-frame phase in that order.
 * Destroying and scene loading are only marked or noted while a frame runs and carried out at its
 * end, so objects stay valid for the code that is using them. User code runs through GuardedCall
 * in the hook passes, so an exception in one component does not keep the others from running.
 */
#include "platform/scene/Engine.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace Lumo {

namespace {
// Not an owner: the engine built last or the one that last ran a frame, null once that engine is
// gone.
Engine* gCurrent = nullptr;
}

// Turns an exception into an error log entry and returns normally, so callers carry on with the
// next hook and cannot tell that one failed.
void GuardedCall(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(DescribeException(e));
    } catch (...) {
        Log::Error("unknown exception");
    }
}

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)), scheduler_(time_) {
    gCurrent = this;
    Detail::SetCurrentFrameTime(&time_);
}

Engine::~Engine() {
    // Frees the objects through the usual path, so OnDisable and OnDestroy run while the engine's
    // members still exist.
    for (auto& owned : objects_) owned.object->destroyMarked_ = true;
    FreeMarked();
    // Another engine may have become current in the meantime; its time must stay in place.
    if (gCurrent == this) {
        gCurrent = nullptr;
        Detail::SetCurrentFrameTime(nullptr);
    }
}

Engine* Engine::Current() { return gCurrent; }

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    // Stays valid when objects_ grows, because the vector moves the owning pointers and not the
    // objects.
    SceneObject& ref = *object;
    objects_.push_back({std::move(object), false});
    if (parent) ref.SetParent(parent);
    return ref;
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    // Marks the whole tree from the root down, so asking for a child keeps its parents and
    // siblings too.
    std::function<void(SceneObject&)> mark = [&](SceneObject& o) {
        for (auto& owned : objects_) {
            if (owned.object.get() == &o) owned.persistent = true;
        }
        for (auto* child : o.children()) mark(*child);
    };
    mark(*root);
}

void Engine::RegisterScene(std::string name, SceneBuilder build) { scenes_[std::move(name)] = std::move(build); }

bool Engine::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

// Only notes the name. A later request before the end of the frame replaces it, so the last one
// wins.
void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

bool Engine::ReloadActiveScene() {
    if (activeScene_.empty()) {
        Log::Error("The active scene couldn't be reloaded because no scene has been loaded");
        return false;
    }
    LoadScene(activeScene_);
    return true;
}

void Engine::DestroyComponent(Component& component) {
    if (component.destroyed_ || component.destroyMarked_) return;
    component.destroyMarked_ = true;
    componentsMarked_ = true;
    // Like a dying object's, a dying component's delayed calls do not run any more.
    scheduler_.CancelAllInvokes(&component);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    pendingScene_ = name;
    // Each request keeps its operation even if a later one replaces the scene name. Asking for A
    // and then B loads only B, and both operations complete.
    pendingSceneOps_.push_back(op);
    return op;
}

bool Engine::LoadSceneImmediately(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    // Inside a frame the caller's own object may be among those freed; the load waits for the
    // end of the frame then, as LoadScene does.
    if (inFrame_) {
        LoadScene(name);
        return true;
    }
    DoLoadScene(name);
    return true;
}

bool Engine::IsPersistent(const SceneObject& object) const {
    const SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    return std::any_of(objects_.begin(), objects_.end(),
                       [root](const Owned& owned) { return owned.persistent && owned.object.get() == root; });
}

void Engine::DoLoadScene(const std::string& name) {
    // What is kept is decided by the root, so children added to a kept object after
    // DontDestroyOnLoad stay with it.
    std::vector<SceneObject*> leaving;
    for (auto& owned : objects_) {
        if (!IsPersistent(*owned.object)) leaving.push_back(owned.object.get());
    }
    for (SceneObject* object : leaving) object->Destroy();
    FreeMarked();
    activeScene_ = name;
    time_.levelLoadTime = time_.time;
    // Callers check HasScene first, since operator[] would add an empty builder for an unknown
    // name. The builder runs after the old objects are freed and the active scene is set, so it
    // can rely on both.
    GuardedCall([&] { scenes_[name](*this); });
}

void Engine::ForEachRunning(const std::function<void(Component&)>& fn, bool needsStarted) {
    // Components added during the pass wait for the next pass.
    const size_t count = components_.size();
    // The second bound keeps the index valid if the list gets shorter during the pass.
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->destroyed_ || c->IsMarkedForDestruction() || !c->IsActiveAndEnabled()) continue;
        if (needsStarted && !c->started_) continue;
        GuardedCall([&] { fn(*c); });
    }
}

void Engine::Frame() {
    inFrame_ = true;
    // The engine that runs a frame is the current one, also after another engine has gone.
    gCurrent = this;
    Detail::SetCurrentFrameTime(&time_);
    const double now = clock_->Now();
    // A clock that goes backwards counts as no time passed, so game time never runs back.
    const double realDelta = std::max(0.0, now - lastReal_);
    lastReal_ = now;
    // Limits the jump after a long stall. With a maximum of 0.1 s and a time scale of 0.5, a 2 s
    // stall moves game time by 0.05 s.
    const double clamped = std::min(realDelta, static_cast<double>(time_.maximumDeltaTime));
    // Counted before onBeginFrame, so listeners there already see the new frame's number and
    // times.
    time_.frameCount++;
    time_.realtimeSinceStartup = now;
    time_.unscaledDeltaTime = static_cast<float>(realDelta);
    time_.deltaTime = static_cast<float>(clamped * time_.timeScale);
    time_.time += clamped * time_.timeScale;
    time_.unscaledTime += clamped;

    onBeginFrame.Raise();

    // Start runs before the first Update; a Start that adds components starts those too.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ || c->destroyed_ || c->IsMarkedForDestruction() || !c->IsActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not tried again in every frame.
        c->started_ = true;
        GuardedCall([&] { c->Start(); });
    }

    ForEachRunning([](Component& c) { c.Update(); }, true);
    scheduler_.RunRoutinePhase();
    scheduler_.RunDelayedCalls();
    ForEachRunning([](Component& c) { c.LateUpdate(); }, true);
    onRender.Raise();
    scheduler_.RunEndOfFramePhase();
    // Comes after the last phase, so an object destroyed earlier in the frame can still be reached
    // until here.
    FreeMarked();

    if (!pendingScene_.empty()) {
        // Emptied before loading, so a request made by the scene's own builder is kept for the end
        // of the next frame.
        std::string name = std::exchange(pendingScene_, {});
        auto ops = std::exchange(pendingSceneOps_, {});
        if (HasScene(name)) {
            DoLoadScene(name);
        } else {
            Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        }
        // Completes the operations even when the scene is not registered, so nothing waits forever
        // on a failed load.
        for (auto& op : ops) op->Complete();
    }

    if (quitRequested_ && !quitDone_) {
        // Set first, so the quit hooks run once even if frames continue afterwards.
        quitDone_ = true;
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (!c->destroyed_ && c->awoken_) GuardedCall([&] { c->OnApplicationQuit(); });
        }
        onQuit.Raise();
    }
    inFrame_ = false;
    clock_->EndFrame();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// The condition is checked before each frame and once more after the last, so it can succeed
// without running a frame or in the very last one allowed.
bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames, const std::function<void()>& afterFrame) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame();
        if (afterFrame) afterFrame();
    }
    return done();
}

void Engine::RunFor(double seconds) {
    const double untilGame = time_.time + seconds;
    const double untilReal = time_.realtimeSinceStartup + seconds;
    // The margin absorbs rounding. Ten steps of 0.1 add up to 0.9999999999999999, which would
    // otherwise cost an eleventh frame for one second.
    while (time_.time + 1e-9 < untilGame) {
        // Game time stands still at a time scale of 0; real time ends the run then.
        if (time_.timeScale <= 0 && time_.realtimeSinceStartup + 1e-9 >= untilReal) break;
        Frame();
    }
}

void Engine::Quit() { quitRequested_ = true; }

// Returns the first match in creation order; inactive objects and those marked for destruction are
// passed over.
SceneObject* Engine::Find(const std::string& name) const {
    for (const auto& owned : objects_) {
        SceneObject& o = *owned.object;
        if (!o.destroyMarked_ && o.name() == name && o.activeInHierarchy()) return &o;
    }
    return nullptr;
}

// Ends a component without freeing it. OnDisable comes first, while it does not yet count as
// destroyed, and only if OnEnable ran. Its routines and delayed calls stop before OnDestroy, which
// a component that never awoke does not get.
void Engine::Retire(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        GuardedCall([&] { c.OnDisable(); });
    }
    c.destroyed_ = true;
    scheduler_.StopAll(&c);
    scheduler_.CancelAllInvokes(&c);
    if (c.awoken_) GuardedCall([&] { c.OnDestroy(); });
}

void Engine::FreeMarkedComponents() {
    // Hooks may mark more components; repeat until nothing is left to free.
    while (std::exchange(componentsMarked_, false)) {
        std::vector<Component*> marked;
        for (Component* c : components_) {
            // Components of a dying object are left to FreeMarked, which retires them with the
            // object.
            if (c->destroyMarked_ && !c->destroyed_ && !c->object_->destroyMarked_) marked.push_back(c);
        }
        // Retires the whole group before freeing any of it, so a hook can still reach the others
        // in the group.
        for (Component* c : marked) Retire(*c);
        for (Component* c : marked) {
            std::erase(components_, c);
            // Erasing the owner frees the component, so handles to it turn null.
            std::erase_if(c->object_->components_, [c](const std::unique_ptr<Component>& owned) { return owned.get() == c; });
        }
    }
}

void Engine::FreeMarked() {
    // Hooks may mark more objects or components; repeat until nothing is left to free.
    while (true) {
        FreeMarkedComponents();
        std::vector<SceneObject*> marked;
        for (auto& owned : objects_) {
            if (owned.object->destroyMarked_) marked.push_back(owned.object.get());
        }
        if (marked.empty()) {
            if (componentsMarked_) continue;
            return;
        }
        for (SceneObject* o : marked) {
            // Goes by index and reads the size each time, because a hook may add a component to
            // this object and make the list move.
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (!c.destroyed_) Retire(c);
            }
        }
        for (SceneObject* o : marked) {
            // The engine's plain pointers go before the objects that own the components, so none
            // is left dangling.
            std::erase_if(components_, [o](Component* c) { return c->object_ == o; });
            // Only a surviving parent has to forget the child; a marked parent is freed in the
            // same pass.
            if (o->parent_ && !o->parent_->destroyMarked_) std::erase(o->parent_->children_, o);
        }
        std::erase_if(objects_, [](const Owned& owned) { return owned.object->destroyMarked_; });
    }
}

}  // namespace Lumo
