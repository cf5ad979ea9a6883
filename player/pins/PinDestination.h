// What a teleportation pin shows of the set it leads to: the destination looked up in the
// current experience (copied, never kept as a pointer into the experience's list) and the
// label and caption rules that the teleportation pin variants share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Ref.h"

namespace Lumo::UI {
class RichText;
class Text;
}  // namespace Lumo::UI

namespace Lumo {

class GazableBase;

struct PinDestination {
    std::string videoName;
    std::string onlineAltVideoURL;
    bool gotVisited = false;
};

// The set with that id in the video controller's current experience, or none.
std::optional<PinDestination> FindPinDestination(std::int32_t videoID);

// The texts of a teleportation pin.
struct PinLabels {
    Ref<UI::Text> label;
    Ref<UI::RichText> richLabel;
    Ref<UI::Text> custom;
    Ref<UI::RichText> richCustom;
};

enum class BlankLabel { HideParent, HideLabel };

// Looks the destination up; without one logs "destination video not found, destroying pin "
// and the pin id, destroys the pin and answers none. Otherwise fills the labels by the shared
// rules (trimmed destination name; the caption from the alternative video's URL or the pin's
// own text) and answers the destination.
std::optional<PinDestination> SetupDestinationLabels(GazableBase& pin, std::int32_t videoID,
                                                     const PinLabels& labels, BlankLabel blank,
                                                     bool shouldUseVideoAltName);

// Without spaces, tabs or line breaks at either end.
std::string Trimmed(const std::string& text);

}  // namespace Lumo
