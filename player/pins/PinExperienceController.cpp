/*
 * Fills an experience pin from its record and opens that experience when the pin is activated. The
 * text is set at once, while the picture arrives through a callback that may run later. Both
 * callbacks hold copies instead of the pin itself.
 */
#include "player/pins/PinExperienceController.h"

#include <string>

#include "platform/media/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/MainController.h"
#include "player/pins/PinImageLoader.h"

namespace Lumo::Player {

void PinExperienceController::SetupGazable(const GazableModel& newModel) {
    GazableBase::SetupGazable(newModel);
    if (UI::Text* label = labelUIText.Get())
        label->text = model.customText;
    if (model.customUrl.empty())
        return;
    // The callback captures its own reference to the icon; passing this as owner lets the loader
    // drop the answer once the pin is gone.
    Ref<UI::Image> icon = iconImage;
    // Any other answer leaves the icon as the template drew it.
    LoadPinImage(model.customUrl, this, [icon](const PinImageAnswer& answer) {
        if (!answer.texture || !icon)
            return;
        icon->sprite = UI::Sprite::Create(answer.texture);
        icon->color = Color::White();
    });
}

void PinExperienceController::OnStartGaze() {
    GazableBase::OnStartGaze();
    PlayGazeSound();
}

void PinExperienceController::OnEndGaze() {
    GazableBase::OnEndGaze();
    PlayGazeOutSound();
}

void PinExperienceController::ActivateGazable() {
    GazableBase::ActivateGazable();
    // The path is copied so the action needs nothing from the pin when it runs.
    const std::string path = model.customText;
    StartAction([path] {
        if (MainController* main = MainController::instance())
            main->LoadExperience(path);
    });
}

}  // namespace Lumo::Player
