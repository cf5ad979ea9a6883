// RawImage: a UI picture that shows a texture directly, without a sprite, as a still picture
// of the home menu or a card's preview does. uvRect is the part of the texture shown, as
// fractions of its width and height counted from the bottom left (the whole texture by
// default); it may reach beyond 0..1, and the picture then repeats its edge pixels.
//
// Without a texture of its own the image shows its material's main texture ("_MainTex"), so a
// picture put into a shared material appears wherever that material is used; with neither it
// is a plain rectangle in its colour.
#pragma once

#include <memory>

#include "platform/media/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace Lumo::UI {

class RawImage : public Graphic {
public:
    std::shared_ptr<Media::Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    // The texture drawn: its own, else its material's main texture; null for neither.
    std::shared_ptr<Media::Texture> mainTexture() const {
        if (texture)
            return texture;
        return material ? material->GetTexture(Material::kMainTextureName) : nullptr;
    }
};

}  // namespace Lumo::UI
