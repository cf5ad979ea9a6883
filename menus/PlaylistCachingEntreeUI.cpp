#include "menus/PlaylistCachingEntreeUI.h"

#include "menus/CachingEntreeUI.h"
#include "menus/PlaylistEntreeUI.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Lumo::Menus {

void PlaylistCachingEntreeUI::Awake() {
    // The toggle is set by the scene before the line wakes; a pick may be asked for (select
    // all, the restored pick) before the line's first frame.
    if (UI::Toggle* t = toggle.Get()) {
        listenedToggle_ = t;
        toggleToken_ = t->onValueChanged.Add([this](bool on) { OnToggle(on); });
    }
}

void PlaylistCachingEntreeUI::Start() {
    CachingPart();
    if (experienceNameText) experienceNameText->text = experienceName;
}

void PlaylistCachingEntreeUI::OnDestroy() {
    if (UI::Toggle* t = listenedToggle_.Get()) t->onValueChanged.Remove(toggleToken_);
}

CachingEntreeUI* PlaylistCachingEntreeUI::CachingPart() {
    if (!cachingEntreeUI) cachingEntreeUI = GetComponent<CachingEntreeUI>();
    return cachingEntreeUI.Get();
}

void PlaylistCachingEntreeUI::OnToggle(bool status) {
    if (status) {
        ActivateToggle();
    } else {
        DeActivateToggle();
    }
}

void PlaylistCachingEntreeUI::ActivateToggle() {
    PlaylistEntreeUI* entry = ple.Get();
    if (entry && entry->SelectExperience(experienceName)) return;
    if (toggle) toggle->SetIsOn(false);
}

void PlaylistCachingEntreeUI::DeActivateToggle() {
    if (PlaylistEntreeUI* entry = ple.Get()) entry->DeselectExperience(experienceName);
}

}  // namespace Lumo::Menus
