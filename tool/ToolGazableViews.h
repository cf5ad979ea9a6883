// The pin views of the tool: what a pin record looks like in the editor, and how the author
// drags it, clicks it open in its menu and edits it.
//
// ToolGazableBase places the view from its record (found by pinID in the current set each
// time: views refer to pins by id) and turns it to the viewer; a drag moves the record with the
// mouse, and the click that ends a drag opens nothing. Each kind adds its own look:
// ToolPinController (teleportation: the target set's name), ToolInfoController (info: title,
// picture or audio, its layout), ToolExperiencePinController (experience: name and picture).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "content/GazableModel.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

namespace Lumo::Media {
class AudioClipRequest;
class AudioSource;
struct Texture;
}  // namespace Lumo::Media
namespace Lumo::UI {
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace Lumo::UI

namespace Lumo::Tool {

class ToolGazableBase : public Component,
                        public UI::IPointerClickHandler,
                        public UI::IBeginDragHandler,
                        public UI::IDragHandler,
                        public UI::IEndDragHandler {
public:
    std::int32_t pinID = 0;
    bool isDragging = false;
    Vector3 adjustedMousePos;
    bool pinStatus = true;
    int identifyForGrid = 0;

    // The record this view shows; null once it is gone from the current set.
    GazableModel* gazableModel() const;

    void OnEnable() override;
    virtual void OnPinDrag();
    virtual void OnPinEndDrag();
    virtual void OnPinClick() {}
    virtual void UpdateView();

    void OnPointerClick(UI::PointerEventData& eventData) override;
    void OnBeginDrag(UI::PointerEventData& eventData) override;
    void OnDrag(UI::PointerEventData& eventData) override;
    void OnEndDrag(UI::PointerEventData& eventData) override;

protected:
    // Turns the view so that its front faces the camera.
    void FaceCamera();
};

class ToolPinController : public ToolGazableBase {
public:
    Ref<UI::Text> label;
    Ref<UI::Image> iconImage;

    void OnPinDrag() override;
    void OnPinClick() override;
    void UpdateView() override;
};

class ToolInfoController : public ToolGazableBase {
public:
    static constexpr float TRANSP_ALPHA = 0.3f;

    Ref<UI::RectTransform> metaContainer;
    float metaPadding = 50;
    Ref<SceneObject> infoImageCanvas;
    Ref<Media::AudioSource> audioPlayer;
    Ref<UI::Image> infoImage;
    Ref<UI::Image> iconImage;
    Ref<UI::InputField> titleText;
    Ref<UI::InputField> urlText;
    Ref<UI::InputField> urlAudio;
    bool isSemitransparent = false;
    bool isInfoAudioPin = false;

    void Start() override;
    void Update() override;
    void OnPinDrag() override;
    void OnPinClick() override;
    void UpdateView() override;
    void DidEnterTitle(const std::string& title);
    void DidEnterUrl(const std::string& url);
    void UpdateMetaPosition();
    void StartAudioSource();
    void StopAudioSource();
    bool AudioRequestPending() const { return static_cast<bool>(audioRequest_); }

    // Shows the whole picture, keeping the image's width and the picture's aspect, then places
    // the title block.
    void ShowTexture(const std::shared_ptr<Media::Texture>& texture);

private:
    void Fetch(const std::string& url);

    std::string fetchedUrl_;
    bool shownOnce_ = false;
    std::shared_ptr<Media::AudioClipRequest> audioRequest_;
    std::uint64_t audioGeneration_ = 0;
};

class ToolExperiencePinController : public ToolGazableBase {
public:
    Ref<UI::InputField> experienceNameInput;
    Ref<UI::InputField> imageUrlInput;
    Ref<UI::Image> iconImage;

    void OnPinDrag() override;
    void OnPinClick() override;
    void UpdateView() override;
    void DidEnterExperienceName(const std::string& expname);
    void DidEnterImageUrl(const std::string& url);

private:
    std::string shownUrl_;
};

}  // namespace Lumo::Tool
