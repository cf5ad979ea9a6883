// Component: a piece of behaviour attached to a scene object.
//
// The engine calls the lifecycle hooks: Awake when the component is created on an active
// object (or when its object first becomes active), OnEnable and OnDisable as it becomes
// active and enabled or stops being so, Start before its first Update, Update and LateUpdate
// each frame, OnDestroy when its object is freed at the end of the frame, and
// OnApplicationQuit when the program quits. Routines and delayed calls started through a
// component belong to it and end with it.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Lumo {

class Engine;
class SceneObject;
struct Transform;

class Component : public Trackable, public RoutineOwner {
public:
    Component() = default;
    ~Component() override = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Set by Engine::DestroyComponent (or the object's Destroy) until the component is freed.
    bool IsMarkedForDestruction() const;

    template <class T>
    T* GetComponent() const;

    // Runs the routine up to its first wait; it ends with this component. Nothing starts on an
    // inactive or disabled component (logged as an error), nor on one whose object is marked for
    // destruction (the routine is dropped unrun).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    void Invoke(std::string name, double delay, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;

    // RoutineOwner
    bool RoutinesMayRun() const override;
    std::weak_ptr<const void> OwnerLife() const override { return LifeToken(); }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    bool destroyMarked_ = false;  // Engine::DestroyComponent: freed at the end of the frame
};

}  // namespace Lumo

#include "platform/scene/SceneObject.h"

namespace Lumo {
template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
}  // namespace Lumo
