// SceneObject: a named node of the scene with an active flag, a transform, a parent, children
// and the components that give it behaviour. Objects are created through the Engine, owned by
// their scene, and freed at the end of the frame in which Destroy() marks them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Lumo {

class Component;
class Engine;
class SceneObject;

struct Transform {
    Vector3 localPosition;
    Quaternion localRotation = Quaternion::Identity();
    Vector3 localScale{1, 1, 1};

    SceneObject* owner = nullptr;

    Quaternion Rotation() const;  // world rotation
    Vector3 Position() const;     // world position
    Vector3 Forward() const { return Rotation().Rotate({0, 0, 1}); }
    Vector3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { localRotation = Quaternion::Euler(e.x, e.y, e.z); }
    SceneObject* parent() const;
};

class SceneObject : public Trackable {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Engine& engine() const { return *engine_; }

    Transform transform;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    void SetParent(SceneObject* parent);

    // Creates a component of type T on this object and runs its Awake/OnEnable when active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : children_) {
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Marks this object and its children for destruction at the end of the frame.
    void Destroy();
    bool IsMarkedForDestruction() const { return destroyMarked_; }

private:
    friend class Engine;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    // Brings every component's Awake/OnEnable/OnDisable in line with the active state.
    void RefreshActivation();
    void RefreshComponent(Component& c, bool shouldRun);

    Engine* engine_;
    std::string name_;
    bool activeSelf_ = true;
    bool destroyMarked_ = false;
    SceneObject* parent_ = nullptr;
    // activeInHierarchy() as last worked out, valid while its epoch is the current one; every
    // change of an active flag or a parent starts a new epoch. Main thread only.
    inline static std::uint64_t activationEpoch_ = 1;
    mutable std::uint64_t activeEpoch_ = 0;
    mutable bool activeCached_ = false;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace Lumo
