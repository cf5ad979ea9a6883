// ProviderUI: the screen on which the viewer picks the tour provider: one toggle per provider
// in a toggle group, in provider-index order, and the buttons to go on, back or to the first
// screen of the "Main" menu.
//
// Picking a provider makes its index the user holder's providerIndex and shows the next button;
// each time the screen is shown nothing is picked (all toggles off, next hidden).
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace Lumo::Menus {

class ProviderUI : public Component {
public:
    // The providers' toggles; switching the one at position i on picks provider i.
    std::vector<Ref<UI::Toggle>> providerEntrees;
    Ref<UI::ToggleGroup> providersToggleGroup;
    Ref<UI::Button> nextButton;

    // An index below 0 picks none.
    void ChooseProvider(int index);
    int ChosenProvider() const { return chosen_; }

    void OnClickContinue();
    void OnClickBack();
    void OnClickCancel();

    void Awake() override;
    void OnEnable() override { ChooseProvider(-1); }

private:
    int chosen_ = -1;
};

}  // namespace Lumo::Menus
