// ProviderController: shows the chosen tour provider's coloured logo in its two images (the
// bottom bar's and the confirmation's). ProviderGraphics are one provider's pictures.
//
// The logo is set each time the controller is shown, so going back and picking another provider
// shows the new one. An index with no graphics is reported and changes nothing.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

struct ProviderGraphics {
    int providerIndex = 0;
    std::shared_ptr<Lumo::UI::Sprite> tourLogoColored;
    std::shared_ptr<Lumo::UI::Sprite> tourLogoWhite;
};

class ProviderController : public Lumo::Component {
public:
    Lumo::Ref<Lumo::UI::Image> providerBottomImage;
    Lumo::Ref<Lumo::UI::Image> providerConfrimationImage;
    // Indexed by the user holder's providerIndex.
    std::vector<ProviderGraphics> providerGraphics;

    void ShowChosenProvider();

    void OnEnable() override { ShowChosenProvider(); }
};
