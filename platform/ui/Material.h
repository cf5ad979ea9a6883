// Material: the colour and texture properties a renderer or UI element is drawn with, such as
// "_Color" and "_MainTex". Textures are shared pictures: the video sphere's material holds the
// texture the video player draws into, and putting another picture under the same name shows
// that one instead.
//
// Properties are named; PropertyToID turns a name into a number that stays the same for the
// whole run, so code that sets a property every frame looks the name up once.
//
//     static const int colorId = Material::PropertyToID("_Color");
//     material.SetColor(colorId, Color::White());
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Math.h"
#include "platform/media/Texture.h"

namespace Lumo::UI {

class Material {
public:
    // The property under which a material keeps the picture it shows.
    static constexpr const char* kMainTextureName = "_MainTex";

    Material() = default;
    explicit Material(std::string materialName) : name(std::move(materialName)) {}

    // The same id for the same name, process-wide; ids are positive.
    static int PropertyToID(const std::string& propertyName);

    bool HasProperty(int id) const;
    bool HasProperty(const std::string& propertyName) const { return colors.count(propertyName) > 0; }

    // A property the material lacks reads as transparent black.
    Color GetColor(int id) const;
    Color GetColor(const std::string& propertyName) const;
    // Adds the property when the material lacks it; an id PropertyToID never gave is ignored.
    void SetColor(int id, Color value);
    void SetColor(const std::string& propertyName, Color value) { colors[propertyName] = value; }

    bool HasTexture(int id) const;
    bool HasTexture(const std::string& propertyName) const { return textures.count(propertyName) > 0; }
    // A texture property the material lacks reads as null.
    std::shared_ptr<Media::Texture> GetTexture(int id) const;
    std::shared_ptr<Media::Texture> GetTexture(const std::string& propertyName) const;
    // Adds the property when the material lacks it (a null texture is a property too: the
    // picture is then missing); an id PropertyToID never gave is ignored.
    void SetTexture(int id, std::shared_ptr<Media::Texture> value);
    void SetTexture(const std::string& propertyName, std::shared_ptr<Media::Texture> value) {
        textures[propertyName] = std::move(value);
    }

    std::string name;
    std::map<std::string, Color> colors;
    std::map<std::string, std::shared_ptr<Media::Texture>> textures;
};

}  // namespace Lumo::UI
