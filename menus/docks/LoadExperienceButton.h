// LoadExperienceButton: one button of an experience row. Gazing at it marks it as the row's
// focused button (and sets the animator's "isGazedAt" flag); choosing it asks the main
// controller to load its experience and marks it as the row's loaded button. The row fills it
// with the experience's picture and name through Initiate.
//
// A raw icon is an image that shows a whole texture; it may be the same element as the icon.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/media/Texture.h"
#include "platform/scene/Component.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

class DynamicCanvasController;
class GazeUIButton;

namespace Lumo::Player {

class LoadExperienceButton : public Component {
public:
    static constexpr const char* kGazedAtFlag = "isGazedAt";

    std::string experienceName;
    Ref<UI::Image> icon;
    Ref<UI::Image> rawIcon;
    Ref<UI::Text> experienceNameHolder;
    bool updateExperienceButtonsController = true;
    std::string experienceIconUrl;
    std::string experienceDisplayName;

    void Awake() override;
    void OnDestroy() override;

    // Binds OnStartGazing, OnEndGazing and OnClickLoadExperience to the gaze button's start,
    // end and trigger, as a scene does.
    void ConnectGazeEvents(GazeUIButton& button);

    void OnStartGazing();
    void OnEndGazing();
    void OnClickLoadExperience();

    void Initiate(std::shared_ptr<UI::Sprite> sprite, const std::string& userVisibleText,
                  DynamicCanvasController* dynamicCanvasController);
    void Initiate(std::shared_ptr<Media::Texture> texture, const std::string& userVisibleText,
                  DynamicCanvasController* dynamicCanvasController);
    void AssigneImage(std::shared_ptr<UI::Sprite> sprite);
    void AssigneRawImage(std::shared_ptr<Media::Texture> texture);
    void AssigneText(const std::string& text);
    void AssigneExperienceName(const std::string& name) { experienceName = name; }
    // The button's gaze trigger also hides the panels of `dcc`; one such action at a time.
    void AssigneOnTriggerGazeExternalActions(DynamicCanvasController* dcc);

    // This button's place among its siblings, -1 without a parent.
    int SiblingIndex() const;
    // The texture the raw icon shows, or none.
    std::shared_ptr<Media::Texture> RawTexture() const;

private:
    void Unbind();

    Ref<UI::Animator> animator_;
    Ref<GazeUIButton> triggerButton_;
    ListenerToken triggerToken_{};
};

}  // namespace Lumo::Player
