// The small pictures the player draws itself, so a build needs no image files for them: the
// play and pause marks of the audio info pins, the narration buttons and the control bar, the
// bar's loudspeaker marks, and the parts of the tour map.
#pragma once

#include <memory>

#include "platform/ui/Sprite.h"

namespace Lumo::App {

// A white triangle pointing right on a transparent square.
std::shared_ptr<UI::Sprite> PlayIcon();
// Two white bars on a transparent square.
std::shared_ptr<UI::Sprite> PauseIcon();
// A white disc.
std::shared_ptr<UI::Sprite> DotIcon();
// A white circle outline.
std::shared_ptr<UI::Sprite> RingIcon();
// A white triangle filling the square, its tip at the middle of the right edge.
std::shared_ptr<UI::Sprite> ArrowHeadIcon();
// A loudspeaker with sound waves (sound on), and one with a cross beside it (muted).
std::shared_ptr<UI::Sprite> SoundOnIcon();
std::shared_ptr<UI::Sprite> MutedIcon();

}  // namespace Lumo::App
