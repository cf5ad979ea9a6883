/*
 * Holds what each kind of step reads from its target, writes to it and puts back. The base class
 * calls Capture before the first Apply of a run and Restore when the step is undone. The blending
 * kinds mix between the captured value and a goal, so repeated calls don't add up, while the
 * instant kinds ignore the fraction. A missing target is passed over and still counts as success,
 * so it doesn't hold up the animation.
 */
#include "gaze_ui/animation/TimeChangeCompositions.h"

#include "gaze_ui/animation/Lerp.h"
#include "platform/core/Log.h"

namespace Lumo::UI::Animation {

template <class F>
void ColorChange::ForEachTarget(F&& f) {
    // The order is fixed: from_[i] belongs to the target at the same index.
    Graphic* targets[4] = {ImageTarget.Get(), TextTarget.Get(), RichGuiTextTarget.Get(), RichWorldTextTarget.Get()};
    for (int i = 0; i < 4; ++i) {
        if (targets[i] != nullptr)
            f(*targets[i], from_[i]);
    }
}

void ColorChange::Capture() {
    // Clears old captures so that a target missing now can't later get back a colour from an
    // earlier run.
    for (auto& from : from_) from.reset();
    ForEachTarget([](Graphic& target, std::optional<Color>& from) { from = target.color; });
}

bool ColorChange::Apply(float local) {
    // A target set after the composition started blends from what it shows at its first step.
    ForEachTarget([&](Graphic& target, std::optional<Color>& from) {
        if (!from)
            from = target.color;
        target.color = Lerp(*from, color, local);
    });
    return true;
}

void ColorChange::Restore() {
    ForEachTarget([](Graphic& target, std::optional<Color>& from) {
        if (from)
            target.color = *from;
    });
}

void Actuator::Capture() {
    from_.reset();
    if (SceneObject* object = target.Get())
        from_ = object->activeSelf();
}

bool Actuator::Apply(float) {
    if (SceneObject* object = target.Get()) {
        // The target was missing at Capture, so its state is taken now for Restore.
        if (!from_)
            from_ = object->activeSelf();
        object->SetActive(newActiveState);
    }
    return true;
}

void Actuator::Restore() {
    if (SceneObject* object = target.Get(); object && from_)
        object->SetActive(*from_);
}

void Scaler::Capture() {
    from_.reset();
    if (SceneObject* object = target.Get()) {
        const Vector3 scale = object->transform.localScale;
        from_ = scale;
        // The goal is worked out once here; multiplying anew at each step would compound. A scale
        // of 2 with scalar 1.5 has goal 3 and passes 2.5 halfway.
        goal_ = shouldMultiply ? Vector3{scale.x * scalar.x, scale.y * scalar.y, scale.z * scalar.z} : scalar;
    }
}

bool Scaler::Apply(float local) {
    SceneObject* object = target.Get();
    if (object == nullptr)
        return true;
    if (!from_)
        Capture();
    object->transform.localScale = Lerp(*from_, goal_, local);
    return true;
}

void Scaler::Restore() {
    if (SceneObject* object = target.Get(); object && from_)
        object->transform.localScale = *from_;
}

void LocationTransition::Capture() {
    from_.reset();
    if (SceneObject* object = targetTransform.Get()) {
        const Vector3 position = object->transform.localPosition;
        from_ = position;
        // From (1, 0, 0) with scalar (0, 2, 0), addition ends at (1, 2, 0), otherwise at (0, 2,
        // 0).
        goal_ = shouldUseAddition ? position + scalar : scalar;
    }
}

bool LocationTransition::Apply(float local) {
    SceneObject* object = targetTransform.Get();
    if (object == nullptr)
        return true;
    if (!from_)
        Capture();
    object->transform.localPosition = Lerp(*from_, goal_, local);
    return true;
}

void LocationTransition::Restore() {
    if (SceneObject* object = targetTransform.Get(); object && from_)
        object->transform.localPosition = *from_;
}

void MaterialOverride::Capture() {
    imageFrom_ = ImageTarget ? ImageTarget->material : nullptr;
    textFrom_ = RichGuiText ? RichGuiText->material : nullptr;
    // A null material can be a real captured value, so a flag tells whether there is anything to
    // restore.
    captured_ = true;
}

bool MaterialOverride::Apply(float) {
    if (Image* image = ImageTarget.Get())
        image->material = material;
    if (RichText* text = RichGuiText.Get())
        text->material = material;
    return true;
}

void MaterialOverride::Restore() {
    if (!captured_)
        return;
    if (Image* image = ImageTarget.Get())
        image->material = imageFrom_;
    if (RichText* text = RichGuiText.Get())
        text->material = textFrom_;
    captured_ = false;
}

bool MaterialTextureOverride::Apply(float) {
    Log::Warning("MaterialTextureOverride can't set '" + shaderVariableName + "' of material '" +
                 (material ? material->name : std::string()) + "': materials have no texture properties");
    // With false, Act doesn't mark the step done and calls this again on a later forward act.
    return false;
}

void SpriteOverride::Capture() {
    from_ = Target ? Target->sprite : nullptr;
    captured_ = true;
}

bool SpriteOverride::Apply(float) {
    if (Image* image = Target.Get())
        image->sprite = Sprite;
    return true;
}

void SpriteOverride::Restore() {
    if (Image* image = Target.Get(); image && captured_)
        image->sprite = from_;
    captured_ = false;
}

bool EventEmitter::Apply(float) {
    bool failed = false;
    ForwardEvent.RaiseGuarded([&failed](const std::exception& e) {
        failed = true;
        Log::Error("Exception in event listener: " + DescribeException(e));
    });
    // One failing listener fails the whole emission. Once a backward act has passed the start, Act
    // applies the step afresh, so a looped animation can raise the event in every cycle.
    return !failed;
}

}  // namespace Lumo::UI::Animation
