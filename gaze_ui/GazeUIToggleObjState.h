// GazeUIToggleObjState: one visual change a toggle-style control makes — tint an image or a
// text, or flip a text's (or image's) object on or off — with a result code that tells what was
// changed, or that no target was set.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace Lumo::UI {

enum class GazeUIToggleObjType : std::int32_t { ColorTint = 0, EnableToggle = 1 };

enum class GazeUIToggleObjApplyReturnState : std::int32_t {
    AppliedOnImage = 0,
    AppliedOnText = 1,
    AppliedOnRichText = 2,
    Disabled = 3,
    Enabled = 4,
    NullReferenceException = 5
};

struct GazeUIToggleObjState {
    GazeUIToggleObjType type = GazeUIToggleObjType::ColorTint;
    Ref<Image> image;
    Ref<Text> text;
    Ref<RichText> richText;
    Color color;

    void ApplyObjState() { R_ApplyObjState(); }
    GazeUIToggleObjApplyReturnState R_ApplyObjState();
    // True unless no target was set.
    bool B_ApplyObjState() {
        return R_ApplyObjState() != GazeUIToggleObjApplyReturnState::NullReferenceException;
    }
};

}  // namespace Lumo::UI
