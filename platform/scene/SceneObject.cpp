#include "platform/scene/SceneObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace Lumo {

Quaternion Transform::Rotation() const {
    Quaternion q = localRotation;
    for (SceneObject* p = parent(); p; p = p->parent()) q = p->transform.localRotation * q;
    return q;
}

Vector3 Transform::Position() const {
    Vector3 pos = localPosition;
    for (SceneObject* p = parent(); p; p = p->parent()) {
        const Transform& t = p->transform;
        pos = t.localRotation.Rotate({pos.x * t.localScale.x, pos.y * t.localScale.y, pos.z * t.localScale.z}) +
              t.localPosition;
    }
    return pos;
}

SceneObject* Transform::parent() const { return owner ? owner->parent() : nullptr; }

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    transform.owner = this;
}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    // Every component asks this several times a frame, so the walk up the parents is kept until
    // any object's active flag or parent changes.
    if (activeEpoch_ == activationEpoch_) return activeCached_;
    bool active = true;
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_) {
            active = false;
            break;
        }
    }
    activeEpoch_ = activationEpoch_;
    activeCached_ = active;
    return active;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    ++activationEpoch_;
    RefreshActivation();
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == parent_) return;
    for (const SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            // A cycle would leave the objects without a root and every walk up the tree endless.
            Log::Error("Object '" + name_ + "' can't become a child of '" + parent->name_ +
                       "', which lies within it");
            return;
        }
    }
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    ++activationEpoch_;
    if (parent_) parent_->children_.push_back(this);
    // A child goes with its parent: the parent's memory is freed at the end of this frame.
    if (parent_ && parent_->destroyMarked_) Destroy();
    RefreshActivation();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    engine_->Register(&c);
    RefreshComponent(c, activeInHierarchy());
}

void SceneObject::RefreshActivation() {
    const bool active = activeInHierarchy();
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) RefreshComponent(*components_[i], active);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivation();
}

void SceneObject::RefreshComponent(Component& c, bool objectActive) {
    if (c.destroyed_) return;
    // A component waiting to be freed does not wake or come back any more; it may still stop.
    if (c.destroyMarked_) objectActive = false;
    if (objectActive && !c.awoken_) {
        c.awoken_ = true;
        GuardedCall([&] { c.Awake(); });
    }
    const bool shouldRun = objectActive && c.enabled_ && !c.destroyed_ && activeInHierarchy();
    if (shouldRun && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        GuardedCall([&] { c.OnEnable(); });
    } else if (!shouldRun && c.enabledCalled_) {
        c.enabledCalled_ = false;
        engine_->scheduler().StopAll(&c);
        GuardedCall([&] { c.OnDisable(); });
    }
}

void SceneObject::Destroy() {
    if (destroyMarked_) return;
    destroyMarked_ = true;
    // Like its updates and routines, a dying object's delayed calls do not run any more.
    for (const auto& c : components_) engine_->scheduler().CancelAllInvokes(c.get());
    for (auto* child : children_) child->Destroy();
}

}  // namespace Lumo
