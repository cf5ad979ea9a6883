// Renderer: draws its object (the video sphere, a pin's mesh) with a material that may be
// shared with other renderers, so changing the material's colours changes them all.
#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/ui/Material.h"

namespace Lumo::UI {

class Renderer : public Component {
public:
    std::shared_ptr<Material> sharedMaterial;
};

}  // namespace Lumo::UI
