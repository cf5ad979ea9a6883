// The status line every scene shows its messages on: a label at the bottom of its rectangle and
// the StatusTextView that writes into it. The scene places the object and activates it.
#pragma once

#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "player/StatusTextView.h"

namespace Lumo::App {

inline StatusTextView& AddStatusLine(SceneObject& object, int fontSize, bool onlyErrors) {
    auto& label = object.AddComponent<UI::Text>();
    label.alignment = UI::TextAnchor::LowerCenter;
    label.fontSize = fontSize;
    label.raycastTarget = false;
    auto& status = object.AddComponent<StatusTextView>();
    status.shouldDisplayOnlyErrorText = onlyErrors;
    return status;
}

}  // namespace Lumo::App
