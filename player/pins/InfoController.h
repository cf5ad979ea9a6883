// InfoController: the info pin that opens on gaze. It shows its title (customText) and, once
// loaded, its picture; looking at it opens it, looking away leaves it open until the scene's
// close control calls HideInfo. Its picture is loaded in the background by the info pins data
// controller, or at the first gaze when that has not happened yet; a pin looked at while its
// picture loads opens when the picture arrives, unless HideInfo came first.
//
// InfoControllerWithAnimatorStates is the info pin that opens on a click, shown through an
// animator's integer "State"; it loads its picture at the first gaze or click, from the cache
// or the network only.
#pragma once

#include "player/pins/InfoImagePin.h"

namespace Lumo::UI {
class RichText;
class Text;
}  // namespace Lumo::UI

namespace Lumo::Player {

class InfoController : public InfoImagePin {
public:
    bool shouldUpdateMetaPosition = true;
    Ref<UI::Text> labelUIText;

    void SetupGazable(const GazableModel& newModel) override;
    void UpdateGazable() override;
    void OnStartGaze() override;
    // An opened pin stays open when the gaze leaves.
    void OnEndGaze() override {}
    void HideInfo();

protected:
    bool UsesPackedImages() const override { return true; }
    void ApplyScale() override;
    SceneObject* FacingObject() const override;
    void OnImageLoaded() override;
};

class InfoControllerWithAnimatorStates : public InfoImagePin {
public:
    Ref<UI::RichText> labelRichText;

    int StateId() const { return _StateId; }
    void SetStateId(int value);

    void SetupGazable(const GazableModel& newModel) override;
    void UpdateGazable() override;
    void OnStartGaze() override;
    void OnEndGaze() override;
    void OnTriggerGaze() override;
    void HideInfo();

protected:
    bool UsesPackedImages() const override { return false; }
    void ApplyScale() override;
    SceneObject* FacingObject() const override;
    void OnImageLoaded() override;

private:
    bool m_metaPositionIsCurrent = false;
    int _StateId = -1;
};

}  // namespace Lumo::Player
