// Event<Args...>: a list of listeners that a component raises.
//
// Adding a listener returns a token that removes exactly that listener. Raising is re-entrant:
// a listener removed during a raise is skipped and pruned afterwards, one added during a raise
// waits for the next raise. Each listener call is guarded, so a listener that throws is logged
// (or handed to the raiser's error handler) and the others still run.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace Lumo {

using ListenerToken = std::uint64_t;

// Called with the exception a listener threw; the raiser decides how to report it.
using ListenerErrorHandler = std::function<void(const std::exception&)>;

// Message of an exception and each nested one, outermost first, one per line.
std::string DescribeException(const std::exception& e);

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerToken Add(Listener listener) {
        ListenerToken token = ++lastToken_;
        listeners_.push_back({token, std::move(listener)});
        return token;
    }

    // Removes the listener with that token; unknown tokens are ignored.
    void Remove(ListenerToken token) {
        for (auto& slot : listeners_) {
            if (slot.token == token) slot.removed = true;
        }
        Prune();
    }

    void RemoveAll() {
        for (auto& slot : listeners_) slot.removed = true;
        Prune();
    }

    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& slot : listeners_) n += slot.removed ? 0 : 1;
        return n;
    }

    bool Empty() const { return ListenerCount() == 0; }

    // Calls every listener; a throwing listener is logged as an error and the rest still run.
    void Raise(Args... args) {
        RaiseGuarded([](const std::exception& e) { Log::Error("Exception in event listener: " + DescribeException(e)); },
                     args...);
    }

    // Calls every listener; a throwing listener's exception goes to onError.
    void RaiseGuarded(const ListenerErrorHandler& onError, Args... args) {
        ++raiseDepth_;
        const size_t count = listeners_.size();
        for (size_t i = 0; i < count; ++i) {
            if (listeners_[i].removed) continue;
            // Copy: the listener may remove itself (or everything) while it runs.
            Listener listener = listeners_[i].fn;
            try {
                listener(args...);
            } catch (const std::exception& e) {
                onError(e);
            } catch (...) {
                onError(std::runtime_error("unknown exception"));
            }
        }
        --raiseDepth_;
        Prune();
    }

private:
    struct Slot {
        ListenerToken token;
        Listener fn;
        bool removed = false;
    };

    void Prune() {
        if (raiseDepth_ > 0) return;
        std::erase_if(listeners_, [](const Slot& s) { return s.removed; });
    }

    std::vector<Slot> listeners_;
    ListenerToken lastToken_ = 0;
    int raiseDepth_ = 0;
};

}  // namespace Lumo
