// ExecuteEvents: delivers one pointer notification to the handler components of an object.
//
// A handler is an active, enabled component of the object that derives from the handler
// interface. Execute calls every handler on the object itself; GetEventHandler finds the
// nearest object at or above the given one that has a handler, and ExecuteHierarchy delivers
// there. A handler that throws is logged and the others still run.
//
//     ExecuteEvents::Execute<IPointerClickHandler>(object, data, &IPointerClickHandler::OnPointerClick);
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/PointerEvents.h"

namespace Lumo::UI::ExecuteEvents {

template <class Handler>
std::vector<Handler*> HandlersOn(const SceneObject* object) {
    std::vector<Handler*> out;
    if (!object)
        return out;
    for (const auto& component : object->components()) {
        if (!component->IsActiveAndEnabled())
            continue;
        if (auto* handler = dynamic_cast<Handler*>(component.get()))
            out.push_back(handler);
    }
    return out;
}

template <class Handler>
bool CanHandle(const SceneObject* object) {
    return !HandlersOn<Handler>(object).empty();
}

template <class Handler>
bool Execute(SceneObject* object, PointerEventData& data, void (Handler::*notify)(PointerEventData&)) {
    // The list is taken first: a handler may add components or deactivate objects.
    const std::vector<Handler*> handlers = HandlersOn<Handler>(object);
    for (Handler* handler : handlers) {
        GuardedCall([&] { (handler->*notify)(data); });
    }
    return !handlers.empty();
}

template <class Handler>
SceneObject* GetEventHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->parent()) {
        if (CanHandle<Handler>(o))
            return o;
    }
    return nullptr;
}

template <class Handler>
SceneObject* ExecuteHierarchy(SceneObject* object, PointerEventData& data,
                              void (Handler::*notify)(PointerEventData&)) {
    SceneObject* target = GetEventHandler<Handler>(object);
    if (target)
        Execute<Handler>(target, data, notify);
    return target;
}

}  // namespace Lumo::UI::ExecuteEvents
