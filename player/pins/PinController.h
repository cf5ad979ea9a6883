// PinController: the teleportation pin. It shows the name of the set it leads to (and an
// optional caption), and when it acts it plays the transition sound and, a tenth of a second
// later, asks the video controller to load that set. After a few sets have been seen, pins
// that are set to minify stand smaller and grow back to full size while they are looked at.
//
// PinMeshController is the same pin drawn as a 3-D mesh: it colours its own material, so
// gazing one pin never recolours another that was made from the same template.
#pragma once

#include <cstdint>
#include <memory>

#include "player/pins/GazableBase.h"
#include "player/pins/PinDestination.h"

namespace Lumo::UI {
class Material;
class Renderer;
class RichText;
class Text;
}  // namespace Lumo::UI

namespace Lumo {

class PinController : public GazableBase {
public:
    std::int32_t transitionToVideoID = 0;
    Ref<UI::Text> labelUIText;
    Ref<UI::RichText> labelRichText;
    Ref<UI::Text> customUIText;
    // Scene-set.
    bool shouldUseVideoAltName = false;
    bool shouldMinify = false;
    float MinificationScaleFactor = 0.4f;
    float ScaleAnimationTimeSpan = 0.1f;

    void SetupGazable(const GazableModel& newModel) override;
    void OnStartGaze() override;
    void OnEndGaze() override;
    void ActivateGazable() override;

    // Runs the scale animation up to the full size or down to the minified one, replacing a
    // running one.
    void ScalePin(bool shouldScaleUp);

    bool IsMinified() const { return isMinified; }
    Vector3 OriginalScaleFactor() const { return originalScaleFactor_; }

protected:
    // Label setup and the destination; false when the pin destroyed itself.
    bool SetupDestination(BlankLabel blank);

    bool isMinified = false;

private:
    Routine ScaleAnimation(Vector3 from, Vector3 to);

    Vector3 originalScaleFactor_{1, 1, 1};
    RoutineHandle scaling_;
};

class PinMeshController : public PinController {
public:
    // The 3-D label.
    Ref<UI::Text> labelText;
    Ref<UI::Renderer> meshRenderer;

    void Start() override;
    void SetupGazable(const GazableModel& newModel) override;
    void UpdateGazable() override;

    // The pin's own material, made from the renderer's when the pin starts.
    const std::shared_ptr<UI::Material>& Material() const { return mMaterial; }

protected:
    std::shared_ptr<UI::Material> mMaterial;
};

}  // namespace Lumo
