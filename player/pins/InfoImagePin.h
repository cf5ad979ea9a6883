// InfoImagePin: what the two image info pins share — the picture at customUrl fetched once
// (from the packed resources when allowed, else the cache or the network), sized to keep its
// aspect, and the title block placed beside it by expandDir. A failed load leaves the pin
// without picture and lets a later gaze try again.
#pragma once

#include <memory>

#include "player/pins/GazableBase.h"

namespace Lumo::Media {
struct Texture;
}
namespace Lumo::UI {
class Image;
class RectTransform;
}  // namespace Lumo::UI

namespace Lumo::Player {

class InfoImagePin : public GazableBase {
public:
    Ref<UI::RectTransform> metaContainer;
    float metaPadding = 50;
    Ref<UI::Image> infoImage;

    void StartLoadingImage();
    bool ImageLoadHasBeenTriggered() const { return m_imageLoadHasBeenTriggered; }
    bool ImageIsLoaded() const { return m_imageIsLoaded; }
    bool PinIsTriggered() const { return m_pinIsTriggered; }

    // Places the title block by expandDir beside the image and turns the image (or what the
    // variant turns) to the viewer.
    void UpdateMetaPosition();

protected:
    // How the variants differ.
    virtual bool UsesPackedImages() const = 0;
    // Applies the record's scale once the picture is sized.
    virtual void ApplyScale() = 0;
    // The object turned to the viewer with the title block.
    virtual SceneObject* FacingObject() const = 0;
    // The picture is shown; called once it is loaded.
    virtual void OnImageLoaded() = 0;

    bool m_imageIsLoaded = false;
    bool m_pinIsTriggered = false;
    bool m_imageLoadHasBeenTriggered = false;

private:
    void ShowImage(std::shared_ptr<Media::Texture> texture);
};

}  // namespace Lumo::Player
