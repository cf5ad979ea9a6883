/*
 * Copies the logo of the provider held by the user manager into both images, once a manager and a
 * matching entry are found.
 */
#include "accounts/screens/ProviderController.h"

#include <string>

#include "accounts/UserManager.h"
#include "platform/core/Log.h"

void ProviderController::ShowChosenProvider() {
    Lumo::UserManager* users = Lumo::UserManager::instance();
    if (!users) {
        Lumo::Log::Warning("UserManager.instance is null, not setting provider graphics");
        return;
    }
    const int index = users->providerIndex;
    // With two entries only 0 and 1 pass. The index is a position in the vector, not an entry's
    // own providerIndex field.
    if (index < 0 || static_cast<std::size_t>(index) >= providerGraphics.size()) {
        Lumo::Log::Warning("No provider graphics for provider index " + std::to_string(index));
        return;
    }
    const ProviderGraphics& chosen = providerGraphics[static_cast<std::size_t>(index)];
    for (const auto& image : {providerBottomImage, providerConfrimationImage}) {
        if (Lumo::UI::Image* shown = image.Get())
            shown->sprite = chosen.tourLogoColored;
    }
}
