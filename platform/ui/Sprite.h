// Sprite: a picture for UI images: a texture and the part of it to show.
//
// Textures are shared, so several sprites (and images) can show parts of one picture.
#pragma once

#include <memory>
#include <string>

#include "platform/media/Texture.h"
#include "platform/ui/Rect.h"

namespace Lumo::UI {

struct Sprite {
    std::shared_ptr<Media::Texture> texture;
    Rect rect;  // in texture pixels
    std::string name;

    // A sprite showing the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Media::Texture> texture, std::string name = {}) {
        auto sprite = std::make_shared<Sprite>();
        if (texture)
            sprite->rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
        sprite->texture = std::move(texture);
        sprite->name = std::move(name);
        return sprite;
    }
};

}  // namespace Lumo::UI
