// ButtonPopupScriptedAnimator: grows a button's content from nothing to full size when it opens,
// showing its label once the content is past half size. Its glow, end and close animations have
// no motion of their own: they end in the frame they start, so callers can wait on them alike.
#pragma once

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace Lumo::Player {

class ButtonPopupScriptedAnimator : public Component {
public:
    Ref<SceneObject> ContentParent;
    float openAnimationDuration = 0;
    float glowAnimationDuration = 0;
    int glowsNumber = 0;
    float closeAnimationDuration = 0;
    float endAnimationDuration = 0;
    Ref<UI::Image> GlowyImage;
    // Shown part-way through the opening.
    Ref<SceneObject> labelObject;

    void AnimateOpen() { StartOpenAnimation(); }
    void StartOpenAnimation();
    void StopOpenAnimation();
    void StartGlowAnimation();
    void StopGlowAnimation();
    void EndAniamation() { StartEndAnimation(); }
    void StartEndAnimation();
    void StopEndAnimation();
    void StartCloseAnimation();
    void StopCloseAnimation();

    bool IsOpenAnimationPlaying() const { return isOpenAnimationPlaying_; }
    bool IsGlowAnimationPlaying() const { return isGlowAnimationPlaying_; }
    bool IsEndAnimationPlaying() const { return isEndAnimationPlaying_; }
    bool IsCloseAnimationPlaying() const { return isCloseAnimationPlaying_; }

private:
    Routine Open();
    Routine EndAtOnce(bool& playing);

    RoutineHandle openRoutine_, glowRoutine_, endRoutine_, closeRoutine_;
    bool isOpenAnimationPlaying_ = false;
    bool isGlowAnimationPlaying_ = false;
    bool isEndAnimationPlaying_ = false;
    bool isCloseAnimationPlaying_ = false;
};

}  // namespace Lumo::Player
