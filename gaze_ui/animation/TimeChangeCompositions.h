// The kinds of timed compositions a scripted animation's change records hold: colour blends,
// show/hide, scaling, moves, material, texture and sprite swaps, and event emissions. Each names
// its targets through handles, so a target that is gone is skipped rather than reached.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gaze_ui/animation/TimeChangeComposition.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/media/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Material.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Lumo::UI::Animation {

// Blends the colour of every target that is set. Rich text in the 3-D scene is a rich-text
// label on a world-space canvas.
class ColorChange : public TimeChangeComposition {
public:
    Color color = Color::White();
    Ref<Image> ImageTarget;
    Ref<Text> TextTarget;
    Ref<RichText> RichGuiTextTarget;
    Ref<RichText> RichWorldTextTarget;

protected:
    const char* KindName() const override { return "ColorChange"; }
    bool IsInstant() const override { return false; }
    void Capture() override;
    bool Apply(float local) override;
    void Restore() override;

private:
    template <class F>
    void ForEachTarget(F&& f);

    std::optional<Color> from_[4];
};

// Shows or hides the target object.
class Actuator : public TimeChangeComposition {
public:
    bool newActiveState = true;
    Ref<SceneObject> target;

protected:
    const char* KindName() const override { return "Actuator"; }
    bool IsInstant() const override { return true; }
    void Capture() override;
    bool Apply(float local) override;
    void Restore() override;

private:
    std::optional<bool> from_;
};

// Scales the target's local scale to `scalar`, or with shouldMultiply to its scale at the start
// of the composition times `scalar`, component by component.
class Scaler : public TimeChangeComposition {
public:
    bool shouldMultiply = true;
    Vector3 scalar{1, 1, 1};
    Ref<SceneObject> target;

protected:
    const char* KindName() const override { return "Scaler"; }
    bool IsInstant() const override { return false; }
    void Capture() override;
    bool Apply(float local) override;
    void Restore() override;

private:
    std::optional<Vector3> from_;
    Vector3 goal_;
};

// Moves the target's local position to `scalar`, or with shouldUseAddition by `scalar` from
// where it was at the start of the composition.
class LocationTransition : public TimeChangeComposition {
public:
    bool shouldUseAddition = false;
    Vector3 scalar;
    Ref<SceneObject> targetTransform;

protected:
    const char* KindName() const override { return "LocationTransition"; }
    bool IsInstant() const override { return false; }
    void Capture() override;
    bool Apply(float local) override;
    void Restore() override;

private:
    std::optional<Vector3> from_;
    Vector3 goal_;
};

// Gives the image and the rich-text label (each if set) the material.
class MaterialOverride : public TimeChangeComposition {
public:
    std::shared_ptr<Material> material;
    Ref<Image> ImageTarget;
    Ref<RichText> RichGuiText;

protected:
    const char* KindName() const override { return "MaterialOverride"; }
    bool IsInstant() const override { return true; }
    void Capture() override;
    bool Apply(float local) override;
    void Restore() override;

private:
    std::shared_ptr<Material> imageFrom_, textFrom_;
    bool captured_ = false;
};

// Puts Texture into the material's property `shaderVariableName`. Materials hold colour
// properties only so far, so this composition cannot act yet: it says so and stays not done.
class MaterialTextureOverride : public TimeChangeComposition {
public:
    std::shared_ptr<Material> material;
    std::string shaderVariableName;
    std::shared_ptr<Media::Texture> Texture;

protected:
    const char* KindName() const override { return "MaterialTextureOverride"; }
    bool IsInstant() const override { return true; }
    void Capture() override {}
    bool Apply(float local) override;
    void Restore() override {}
};

// Shows Sprite on the target image.
class SpriteOverride : public TimeChangeComposition {
public:
    Ref<Image> Target;
    std::shared_ptr<UI::Sprite> Sprite;

protected:
    const char* KindName() const override { return "SpriteOverride"; }
    bool IsInstant() const override { return true; }
    void Capture() override;
    bool Apply(float local) override;
    void Restore() override;

private:
    std::shared_ptr<UI::Sprite> from_;
    bool captured_ = false;
};

// Raises ForwardEvent when the animation reaches it playing forward. A listener that throws is
// logged and the emission counts as not done, so a later frame of the animation raises it again.
// BackwardEvent is carried with the record; nothing raises it.
class EventEmitter : public TimeChangeComposition {
public:
    Event<> ForwardEvent;
    Event<> BackwardEvent;

protected:
    const char* KindName() const override { return "EventEmitter"; }
    bool IsInstant() const override { return true; }
    void Capture() override {}
    bool Apply(float local) override;
    void Restore() override {}
};

}  // namespace Lumo::UI::Animation
