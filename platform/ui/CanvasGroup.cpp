/*
 * Answers questions about opacity and input by walking from an object up to its root. ForEachGroup
 * hands each enabled group to a visitor, and the three functions differ only in what they gather.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/SceneObject.h"

namespace Lumo::UI {

namespace {

// Visits the enabled groups from the object upwards until one ignores its parents; the visitor
// returns false to stop early.
template <class Visit>
void ForEachGroup(const SceneObject& object, Visit&& visit) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& component : o->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (!group || !group->enabled())
                continue;
            if (!visit(*group))
                return;
            // The walk ends only after this object's remaining components are seen, so groups
            // beside the ignoring one still count.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop)
            return;
    }
}

}  // namespace

bool GroupsBlockRaycasts(const SceneObject& object) {
    bool blocks = true;
    // The assignment doubles as the visitor's result: the first false ends the walk and is the
    // answer. Without groups the initial true stands.
    ForEachGroup(object, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

bool GroupsAllowInteraction(const SceneObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

float GroupAlpha(const SceneObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // 0.5 on the object and 0.5 on its parent give 0.25.
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

}  // namespace Lumo::UI
