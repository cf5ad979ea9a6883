/*
 * Connects a component to the object and engine it belongs to. Whether it is active is worked out
 * on demand from its own flags and its object's state, while routines and delayed calls go to the
 * engine's scheduler with the component as owner, so they can be stopped by owner.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"

namespace Lumo {

Transform& Component::transform() const { return object_->transform; }

Engine& Component::engine() const { return object_->engine(); }

void Component::SetEnabled(bool enabled) {
    // Setting the same value again must not refresh, so hooks follow real changes only.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    object_->RefreshComponent(*this, object_->activeInHierarchy());
}

bool Component::IsActiveAndEnabled() const {
    // Tests object_ before using it, so a component not yet attached counts as inactive.
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

bool Component::IsMarkedForDestruction() const { return destroyMarked_ || object_->IsMarkedForDestruction(); }

bool Component::RoutinesMayRun() const {
    // Once it or its object is marked for destruction a component neither updates nor resumes.
    return IsActiveAndEnabled() && !IsMarkedForDestruction();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled()) {
        Log::Error("Routine couldn't be started because the object '" + object_->name() + "' is inactive");
        return {};
    }
    return engine().scheduler().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { engine().scheduler().StopAll(this); }

void Component::Invoke(std::string name, double delay, std::function<void()> fn) {
    // A dying component accepts no new delayed calls; its pending ones are cancelled as well.
    if (destroyed_ || IsMarkedForDestruction()) return;
    engine().scheduler().Invoke(this, std::move(name), delay, std::move(fn));
}

void Component::CancelInvoke(const std::string& name) { engine().scheduler().CancelInvoke(this, name); }

bool Component::IsInvoking(const std::string& name) const {
    return engine().scheduler().IsInvoking(this, name);
}

}  // namespace Lumo
