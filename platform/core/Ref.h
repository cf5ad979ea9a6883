// Ref<T>: a weak handle to anything that can be destroyed while something still refers to it.
//
// A type opts in by deriving from Trackable. A Ref tests false (and yields null) once its
// object has been freed, so a routine, a download callback or an event that outlives its
// target simply finds nothing and drops its result.
#pragma once

#include <memory>

namespace Lumo {

class Trackable {
public:
    Trackable() : life_(std::make_shared<char>(0)) {}
    // Copies are new objects with their own life.
    Trackable(const Trackable&) : life_(std::make_shared<char>(0)) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    std::weak_ptr<const void> LifeToken() const { return life_; }

private:
    std::shared_ptr<char> life_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object) {
        if (object) life_ = object->LifeToken();
    }
    template <class U>
    Ref(const Ref<U>& other) : object_(other.Get()) {
        if (object_) life_ = other.Life();
    }

    T* Get() const { return life_.expired() ? nullptr : object_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    std::weak_ptr<const void> Life() const { return life_; }

    void Reset() {
        object_ = nullptr;
        life_.reset();
    }

private:
    T* object_ = nullptr;
    std::weak_ptr<const void> life_;
};

template <class T>
Ref<T> MakeRef(T* object) {
    return Ref<T>(object);
}

}  // namespace Lumo
