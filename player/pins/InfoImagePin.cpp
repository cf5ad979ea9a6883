/*
 * Loads an info pin's picture, sizes it and places the title block next to it. StartLoadingImage
 * raises the triggered flag, and both of its sources, the packed resources and the cache or
 * network request, end in ShowImage. That sizes the image, marks it loaded and hands over to the
 * variant through OnImageLoaded. UpdateMetaPosition reads the image's size, so it has to run after
 * ShowImage to match the picture.
 */
#include "player/pins/InfoImagePin.h"

#include <string>

#include "delivery/FileDownloadEvents.h"
#include "platform/core/Log.h"
#include "platform/media/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/pins/PinImageLoader.h"

namespace Lumo::Player {

void InfoImagePin::UpdateMetaPosition() {
    UI::RectTransform* meta = metaContainer.Get();
    UI::RectTransform* image = infoImage ? UI::RectOf(&infoImage->gameObject()) : nullptr;
    if (meta && image) {
        const Vector2 size = image->size();
        const float p = metaPadding;
        Vector2 position;
        // With padding 50 and an image 400 wide and 300 high, direction 0 gives y 200 and
        // direction 3 gives x 250. Direction 4 is accepted without an error and adds no offset.
        switch (model.expandDir) {
            case 0:
                position = {0, p + size.y / 2};
                break;
            case 1:
                position = {0, -(p + size.y / 2)};
                break;
            case 2:
                position = {-(p + size.x / 2), 0};
                break;
            case 3:
                position = {p + size.x / 2, 0};
                break;
            case 4:
                break;
            default:
                Log::Error("Expand direction should be in [0, 3] range!");
                break;
        }
        meta->anchoredPosition = position;
    }
    if (SceneObject* facing = FacingObject())
        FaceViewer(*facing);
}

void InfoImagePin::StartLoadingImage() {
    // Raised before the request, so an answer that lowers it, even during the call, is not
    // overwritten.
    m_imageLoadHasBeenTriggered = true;
    if (UsesPackedImages()) {
        if (auto texture = FindPackedPinImage(model.customUrl)) {
            ShowImage(std::move(texture));
            return;
        }
    }
    const bool asked = LoadPinImage(model.customUrl, this, [this](const PinImageAnswer& answer) {
        Log::Info(std::string("DownloadResult: ") + Cache::DownloadResultName(answer.result));
        if (answer.texture) {
            ShowImage(answer.texture);
            return;
        }
        if (answer.result == Cache::DownloadResult::Success)
            Log::Error("Info image " + model.customUrl + " could not be read: " + answer.error);
        // Nothing to show: a later gaze asks again.
        m_imageLoadHasBeenTriggered = false;
    });
    if (!asked)
        m_imageLoadHasBeenTriggered = false;
}

void InfoImagePin::ShowImage(std::shared_ptr<Media::Texture> texture) {
    if (UI::Image* image = infoImage.Get()) {
        // Read before the pointer is moved into the sprite.
        const int width = texture->width;
        const int height = texture->height;
        image->sprite = UI::Sprite::Create(std::move(texture));
        if (UI::RectTransform* rect = UI::RectOf(&image->gameObject()); rect && width > 0) {
            // The width stays and the height follows the texture: a rectangle 400 wide with an 800
            // by 600 picture becomes 300 high.
            const float w = rect->size().x;
            rect->SetSizeWithCurrentAnchors(UI::RectTransform::Axis::Vertical,
                                            w * static_cast<float>(height) / static_cast<float>(width));
        }
        ApplyScale();
    }
    m_imageIsLoaded = true;
    OnImageLoaded();
}

}  // namespace Lumo::Player
