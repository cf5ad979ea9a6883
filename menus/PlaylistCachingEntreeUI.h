// PlaylistCachingEntreeUI: the toggle part of one experience line in the playlist selector.
// Switching the toggle on asks the line's playlist entry to pick the experience, and switches
// the toggle back off when the pick is refused (the limit, or another playlist holds it);
// switching it off unpicks. The caching part of the line is the CachingEntreeUI on the same
// object.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Toggle;
class Text;
}  // namespace Lumo::UI

namespace Lumo::Menus {

class CachingEntreeUI;
class PlaylistEntreeUI;

class PlaylistCachingEntreeUI : public Component {
public:
    Ref<UI::Toggle> toggle;
    Ref<PlaylistEntreeUI> ple;
    std::string experienceName;
    Ref<UI::Text> experienceNameText;

    void OnToggle(bool status);
    void ActivateToggle();
    void DeActivateToggle();

    // The caching part on the same object; null when the line has none.
    CachingEntreeUI* CachingPart();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Ref<CachingEntreeUI> cachingEntreeUI;
    Ref<UI::Toggle> listenedToggle_;
    ListenerToken toggleToken_ = 0;
};

}  // namespace Lumo::Menus
