// The small pictures the player draws itself, so a build needs no image files for them: the
// play and pause marks of the audio info pins, the narration buttons and the control bar, and
// the bar's loudspeaker marks.
#pragma once

#include <memory>

#include "platform/ui/Sprite.h"

namespace Lumo::App {

// A white triangle pointing right on a transparent square.
std::shared_ptr<UI::Sprite> PlayIcon();
// Two white bars on a transparent square.
std::shared_ptr<UI::Sprite> PauseIcon();
// A loudspeaker with sound waves (sound on), and one with a cross beside it (muted).
std::shared_ptr<UI::Sprite> SoundOnIcon();
std::shared_ptr<UI::Sprite> MutedIcon();

}  // namespace Lumo::App
