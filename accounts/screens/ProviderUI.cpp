/*
 * Turns a group of toggles into one choice: each toggle is tied to its position once, and going on
 * passes that position to ChooseProvider, which also updates the user manager and the next button.
 */
#include "accounts/screens/ProviderUI.h"

#include "accounts/UserManager.h"
#include "accounts/screens/ScreenActions.h"
#include "menus/MenuStateManager.h"
#include "platform/scene/SceneObject.h"

namespace Lumo::Menus {

void ProviderUI::Awake() {
    for (std::size_t i = 0; i < providerEntrees.size(); ++i) {
        if (UI::Toggle* toggle = providerEntrees[i].Get()) {
            Ref<ProviderUI> self(this);
            const int index = static_cast<int>(i);
            toggle->onValueChanged.Add([self, index](bool on) {
                // A toggle going off reports false and must not pick its provider. The Ref comes
                // back empty once the screen is gone, so a late change is ignored.
                if (ProviderUI* screen = self.Get(); screen && on)
                    screen->ChooseProvider(index);
            });
        }
    }
}

void ProviderUI::ChooseProvider(int index) {
    chosen_ = index < 0 ? -1 : index;
    if (index < 0) {
        // Picking none leaves the user manager's providerIndex at its last value.
        if (UI::ToggleGroup* group = providersToggleGroup.Get())
            group->SetAllTogglesOff();
    } else if (UserManager* users = UserManager::instance()) {
        users->providerIndex = index;
    }
    if (UI::Button* next = nextButton.Get())
        next->gameObject().SetActive(index >= 0);
}

void ProviderUI::OnClickContinue() {
    AdvanceMenu(kMainMenu);
}

void ProviderUI::OnClickBack() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu))
        menu->GoToPrevState();
}

void ProviderUI::OnClickCancel() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu))
        menu->GoToFirstState();
}

}  // namespace Lumo::Menus
