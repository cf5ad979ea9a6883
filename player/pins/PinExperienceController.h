// PinExperienceController: the experience pin. Its label shows the path of the experience it
// opens (customText) and its icon is the picture at customUrl, fetched from the cache or the
// network; when it acts it asks the main controller to load that experience.
#pragma once

#include "player/pins/GazableBase.h"

namespace Lumo::UI {
class Image;
class Text;
}  // namespace Lumo::UI

namespace Lumo::Player {

class PinExperienceController : public GazableBase {
public:
    Ref<UI::Text> labelUIText;
    Ref<UI::Image> iconImage;

    void SetupGazable(const GazableModel& newModel) override;
    void OnStartGaze() override;
    void OnEndGaze() override;
    void ActivateGazable() override;
};

}  // namespace Lumo::Player
