// ListenerSubscription: one listener that a component added to an event of another component,
// removed again by the token that added it.
//
//     ListenerSubscription<GazeUIButton> next(button, &GazeUIButton::OnTriggerGaze, [this] { NextStep(); });
//     next.Remove();  // only this listener goes; the button's other listeners stay
//
// The event's owner is held by a handle: once it is gone there is nothing to remove. Dropping
// a subscription removes its listener, so a component that keeps its subscriptions as members
// leaves nothing behind on long-lived components when it is destroyed.
#pragma once

#include <functional>
#include <utility>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace Lumo::Player {

template <class Owner, class... Args>
class ListenerSubscription {
public:
    using EventMember = Event<Args...> Owner::*;

    ListenerSubscription() = default;
    ListenerSubscription(Owner& owner, EventMember event, std::function<void(Args...)> listener)
        : owner_(&owner), event_(event), token_((owner.*event).Add(std::move(listener))) {}
    ListenerSubscription(ListenerSubscription&& other) noexcept { *this = std::move(other); }
    ListenerSubscription& operator=(ListenerSubscription&& other) noexcept {
        if (this != &other) {
            Remove();
            owner_ = std::exchange(other.owner_, nullptr);
            event_ = std::exchange(other.event_, nullptr);
            token_ = std::exchange(other.token_, 0);
        }
        return *this;
    }
    ListenerSubscription(const ListenerSubscription&) = delete;
    ListenerSubscription& operator=(const ListenerSubscription&) = delete;
    ~ListenerSubscription() { Remove(); }

    void Remove() {
        if (Owner* owner = owner_.Get(); owner && event_)
            (owner->*event_).Remove(token_);
        owner_ = nullptr;
        event_ = nullptr;
        token_ = 0;
    }
    // The listener is still on a living owner's event.
    bool Active() const { return event_ && owner_; }
    Owner* owner() const { return owner_.Get(); }

private:
    Ref<Owner> owner_;
    EventMember event_ = nullptr;
    ListenerToken token_ = 0;
};

}  // namespace Lumo::Player
