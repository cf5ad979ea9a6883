// The change records of the primitive and pin state animations: each names one target (an
// image, a sprite, a text, an object, a transform or a UI element) and the value a state eases
// it to. A record whose target is gone is dropped the first time its state runs.
#pragma once

#include "platform/ui/SpriteRenderer.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"

namespace Lumo::UI::Animation::Custom {

class ICustomAnimationChange {
public:
    virtual ~ICustomAnimationChange() = default;
    virtual bool ContainsNullRefferance() const = 0;
    virtual void ResetInnerVariables() = 0;
};

struct ImageColorChange : ICustomAnimationChange {
    Ref<Image> TargetImage;
    Color NewColor;

    bool ContainsNullRefferance() const override { return !TargetImage; }
    void ResetInnerVariables() override {}
};

struct SpriteColorChange : ICustomAnimationChange {
    Ref<UI::SpriteRenderer> TargetSprite;
    Color NewColor;

    bool ContainsNullRefferance() const override { return !TargetSprite; }
    void ResetInnerVariables() override {}
};

struct RichTextColorChange : ICustomAnimationChange {
    Ref<RichText> TargetText;
    Color NewColor;

    bool ContainsNullRefferance() const override { return !TargetText; }
    void ResetInnerVariables() override {}
};

struct ActuatorChange : ICustomAnimationChange {
    Ref<SceneObject> Target;
    bool newState = false;
    bool isDone = false;

    bool ContainsNullRefferance() const override { return !Target; }
    void ResetInnerVariables() override { isDone = false; }
};

struct ScaleChange : ICustomAnimationChange {
    Ref<SceneObject> Target;
    Vector3 NewScale;
    bool shouldMultiply = false;
    // The target's scale at the first step of an activation times NewScale, kept for the rest.
    Vector3 multipliedScale;
    bool hasMultipliedScale = false;

    bool ContainsNullRefferance() const override { return !Target; }
    void ResetInnerVariables() override { hasMultipliedScale = false; }
};

struct LocationChange : ICustomAnimationChange {
    Ref<RectTransform> Target;
    Vector2 newLocation;

    bool ContainsNullRefferance() const override { return !Target; }
    void ResetInnerVariables() override {}
};

}  // namespace Lumo::UI::Animation::Custom
