// Material: the colour properties a renderer or UI element is drawn with, such as "_Color".
//
// Properties are named; PropertyToID turns a name into a number that stays the same for the
// whole run, so code that sets a property every frame looks the name up once.
//
//     static const int colorId = Material::PropertyToID("_Color");
//     material.SetColor(colorId, Color::White());
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/core/Math.h"

namespace Lumo::UI {

class Material {
public:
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

    std::string name;
    std::map<std::string, Color> colors;
};

}  // namespace Lumo::UI
