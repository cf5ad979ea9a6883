// PinTemplate: how a pin object of one kind and look is made. The scene gives the pins
// controller one template per pin kind (or, in the gridded controller, per kind and look); a
// template builds a fresh pin object under the given parent, with its pin component on the
// object itself or below it, and answers null when it cannot.
#pragma once

#include <functional>
#include <string>

namespace Lumo {

class SceneObject;

struct PinTemplate {
    // Names the template in messages, and tells templates apart for removal.
    std::string name;
    std::function<SceneObject*(SceneObject& parent)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
    bool operator==(const PinTemplate& other) const { return name == other.name; }
};

}  // namespace Lumo
