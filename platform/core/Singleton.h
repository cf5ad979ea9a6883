// One helper for the two single-instance policies of scene components.
//
// LatestWins: every new instance replaces the registered one. FirstLives: the first instance
// stays registered and a later one is told to destroy its own object. The registration is
// cleared when the registered object goes away, so instance() never dangles.
#pragma once

namespace Lumo {

enum class SingletonPolicy { LatestWins, FirstLives };

template <class T, SingletonPolicy Policy>
class Singleton {
public:
    static T* instance() { return current_; }

protected:
    Singleton() = default;
    ~Singleton() {
        if (current_ == static_cast<T*>(this)) current_ = nullptr;
    }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // Registers this object; returns false when the policy keeps an earlier one, in which case
    // the caller destroys its own object.
    bool ClaimInstance() {
        T* self = static_cast<T*>(this);
        if constexpr (Policy == SingletonPolicy::FirstLives) {
            if (current_ != nullptr && current_ != self) return false;
        }
        current_ = self;
        return true;
    }

    // For a FirstLives component that lives across scene loads: registers the first instance
    // and keeps its object across loads; a later one destroys its own object. Returns whether
    // this one lives.
    bool ClaimLastingInstance() {
        T* self = static_cast<T*>(this);
        if (!ClaimInstance()) {
            self->gameObject().Destroy();
            return false;
        }
        self->engine().DontDestroyOnLoad(self->gameObject());
        return true;
    }

    bool IsInstance() const { return current_ == static_cast<const T*>(this); }

private:
    static inline T* current_ = nullptr;
};

}  // namespace Lumo
