// The small pictures the player draws itself, so a build needs no image files for them: the
// play and pause marks of the audio info pins and the narration buttons.
#pragma once

#include <memory>

#include "platform/ui/Sprite.h"

namespace Lumo::App {

// A white triangle pointing right on a transparent square.
std::shared_ptr<UI::Sprite> PlayIcon();
// Two white bars on a transparent square.
std::shared_ptr<UI::Sprite> PauseIcon();

}  // namespace Lumo::App
