/*
 * Copies the name, alternative URL and visited mark of a set out of the current experience and
 * writes them into a teleportation pin's texts. The lookup comes first and decides the rest: with
 * no set the pin is destroyed and no text is touched. Each text may exist as a plain or a rich
 * component, so the helpers accept either, both or neither.
 */
#include "player/pins/PinDestination.h"

#include "content/Experience.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "player/MultiMediaController.h"
#include "player/pins/GazableBase.h"

namespace Lumo {

namespace {

void SetText(const Ref<UI::Text>& plain, const Ref<UI::RichText>& rich, const std::string& text) {
    if (UI::Text* t = plain.Get())
        t->text = text;
    if (UI::RichText* t = rich.Get())
        t->text = text;
}

void ShowObject(Component* c, bool parent, bool show) {
    if (!c)
        return;
    // With parent set, an object at the top of the scene has nothing to hide, so the call does
    // nothing.
    SceneObject* target = parent ? c->gameObject().parent() : &c->gameObject();
    if (target)
        target->SetActive(show);
}

}  // namespace

std::string Trimmed(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    // Text that is empty or all blanks ends here; substr would throw on npos. Otherwise "  A b \n"
    // has its first letter at 2 and its last at 4, so 3 characters remain: "A b".
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::optional<PinDestination> FindPinDestination(std::int32_t videoID) {
    MultiMediaController* media = MultiMediaController::instance();
    if (!media || !media->currentExperience)
        return std::nullopt;
    const VideoSet* set = media->currentExperience->GetVideoWithID(videoID);
    if (!set)
        return std::nullopt;
    return PinDestination{set->videoName, set->onlineAltVideoURL, set->gotVisited};
}

std::optional<PinDestination> SetupDestinationLabels(GazableBase& pin, std::int32_t videoID,
                                                     const PinLabels& labels, BlankLabel blank,
                                                     bool shouldUseVideoAltName) {
    std::optional<PinDestination> destination = FindPinDestination(videoID);
    if (!destination) {
        Log::Warning("destination video not found, destroying pin " + std::to_string(pin.model.pinID));
        // The pin is on its way out after this, so a caller that gets none must stop setting it
        // up.
        pin.gameObject().Destroy();
        return std::nullopt;
    }
    const std::string name = Trimmed(destination->videoName);
    SetText(labels.label, labels.richLabel, name);
    const bool hideParent = blank == BlankLabel::HideParent;
    // The cast gives both branches one pointer type. The plain text wins when both are set.
    Component* label = labels.label ? static_cast<Component*>(labels.label.Get()) : labels.richLabel.Get();
    if (name.empty())
        ShowObject(label, hideParent, false);

    Component* custom = labels.custom ? static_cast<Component*>(labels.custom.Get()) : labels.richCustom.Get();
    if (shouldUseVideoAltName) {
        // Without an alternative video the caption keeps what the scene gave it.
        if (!destination->onlineAltVideoURL.empty())
            SetText(labels.custom, labels.richCustom, Trimmed(destination->onlineAltVideoURL));
    } else if (pin.model.customText.empty()) {
        ShowObject(custom, false, false);
    } else {
        SetText(labels.custom, labels.richCustom, Trimmed(pin.model.customText));
    }
    return destination;
}

}  // namespace Lumo
