/*
 * Applies one configured effect to whichever graphic reference is set and reports which case was
 * taken. A missing target is answered with a result value, not an exception, despite that value's
 * name.
 */
#include "gaze_ui/GazeUIToggleObjState.h"

#include "platform/scene/SceneObject.h"

namespace Lumo::UI {

GazeUIToggleObjApplyReturnState GazeUIToggleObjState::R_ApplyObjState() {
    using Result = GazeUIToggleObjApplyReturnState;
    switch (type) {
        case GazeUIToggleObjType::ColorTint:
            // The first reference found wins, in the order image, text, rich text; the others keep
            // their colour.
            if (Image* i = image.Get()) {
                i->color = color;
                return Result::AppliedOnImage;
            }
            if (Text* t = text.Get()) {
                t->color = color;
                return Result::AppliedOnText;
            }
            if (RichText* r = richText.Get()) {
                r->color = color;
                return Result::AppliedOnRichText;
            }
            return Result::NullReferenceException;
        case GazeUIToggleObjType::EnableToggle: {
            SceneObject* target = nullptr;
            // The order is reversed here: rich text comes before text, and image last.
            if (RichText* r = richText.Get()) {
                target = &r->gameObject();
            } else if (Text* t = text.Get()) {
                target = &t->gameObject();
            } else if (Image* i = image.Get()) {
                target = &i->gameObject();
            }
            if (target == nullptr)
                return Result::NullReferenceException;
            if (Text* t = text.Get())
                t->color = color;
            // Read before switching, since the result names the new state: an active target yields
            // Disabled.
            const bool wasActive = target->activeSelf();
            target->SetActive(!wasActive);
            return wasActive ? Result::Disabled : Result::Enabled;
        }
    }
    return Result::NullReferenceException;
}

}  // namespace Lumo::UI
