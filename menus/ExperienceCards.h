// The cards of the home menu's lists: ExperiencesListElement is one experience (its picture,
// name, short description, download status and a progress indicator), LikesListElement one
// liked video (its picture, the experience's name and the video's name). The paging
// controllers find the cards among the children of their list containers and sort them.
//
// A card fills its targets when it wakes, if its apply flag is set, so a card built in the
// scene with its fields set shows them from the first frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {

class Image;
class Text;
struct Sprite;

// A label the scene sets on a card; it orders the cards and is shown in the description.
enum class ExperiencesListElementStatus : std::int32_t { Downloaded = 0, Downloading = 1, NeedsDownload = 2, Locked = 3 };

const char* StatusName(ExperiencesListElementStatus status);

// Shows the sprite in the image and makes the image as wide as the sprite's shape asks at the
// image's current height. A sprite without a height leaves the size alone.
void ShowPreview(Image& target, const std::shared_ptr<Sprite>& sprite);

class ExperiencesListElement : public Component {
public:
    std::shared_ptr<Sprite> PreviewImage;
    std::string ExperienceFileName;
    std::string ExperienceDisplayName;
    std::string ExperienceShortDescription;
    bool AssignDescriptionsOnAwake = true;
    ExperiencesListElementStatus status = ExperiencesListElementStatus::Downloaded;
    Ref<Image> PreviewImageTarget;
    Ref<Text> NameTarget;
    Ref<Text> ShortDescriptionTarget;
    Ref<Image> DownloadProgressIndicatorImageTarget;
    Ref<Text> DownloadProgressIndicatorTextTarget;

    void Awake() override;

    // Progress from 0 to 1 (clamped; not a number counts as 0) as the indicator's fill and as
    // a whole percentage in its text.
    void UpdateIndicator(float progress);
    // Bound to the card's buttons in the scene; they do nothing yet.
    void ActivateExperience() {}
    void DownloadExperience() {}
};

class LikesListElement : public Component {
public:
    std::shared_ptr<Sprite> PreviewImage;
    std::string ExperienceFileName;
    std::string ExperienceDisplayName;
    std::string VideoName;
    bool AssignDescriptionsOnAwake = true;
    Ref<Image> PreviewImageTarget;
    Ref<Text> ExperienceNameTarget;
    Ref<Text> VideoNameTarget;

    void Awake() override;

    // Shows the card's own picture and experience name and the given video name; the picture
    // and experience name passed in are not used.
    void AssigneLikeVisuals(const std::shared_ptr<Sprite>& previewImage, const std::string& ExperienceName,
                            const std::string& VideoName);
    // Bound to the card's remove button in the scene; it does nothing yet.
    void RemoveLike() {}
};

}  // namespace Lumo::UI
