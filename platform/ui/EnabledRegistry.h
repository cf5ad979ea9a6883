// EnabledRegistry: the components of one kind that are active and enabled right now, kept in
// the order they were created, which is the order a scan of the engine's components finds them.
//
// Lookups that ran every frame over every component of the scene (the raycasters the event
// system asks, the cameras Camera::main() chooses from) read this list instead. A component
// joins in OnEnable and leaves in OnDisable and in its destructor, so the list never holds a
// freed component, even when its engine goes away without disabling it. Components of every
// engine share one list; ItemsOf picks those of one engine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"

namespace Lumo::UI {

// Numbers components in creation order, across all registries, so that the registry order of
// one kind equals the engine's registration order.
inline std::uint64_t NextCreationSequence() {
    static std::uint64_t next = 0;
    return next++;
}

template <class T>
class EnabledRegistry {
public:
    void Add(T* item, std::uint64_t sequence) {
        if (Contains(item))
            return;
        const auto at = std::upper_bound(entries_.begin(), entries_.end(), sequence,
                                         [](std::uint64_t s, const Entry& e) { return s < e.sequence; });
        entries_.insert(at, Entry{sequence, item});
    }

    void Remove(const T* item) {
        std::erase_if(entries_, [item](const Entry& e) { return e.item == item; });
    }

    // A copy, so that a hook run while the caller walks it may enable or disable components.
    std::vector<T*> ItemsOf(const Engine& engine) const {
        std::vector<T*> out;
        out.reserve(entries_.size());
        for (const Entry& e : entries_)
            if (&e.item->engine() == &engine)
                out.push_back(e.item);
        return out;
    }

private:
    struct Entry {
        std::uint64_t sequence;
        T* item;
    };

    bool Contains(const T* item) const {
        return std::any_of(entries_.begin(), entries_.end(), [item](const Entry& e) { return e.item == item; });
    }

    std::vector<Entry> entries_;
};

}  // namespace Lumo::UI
