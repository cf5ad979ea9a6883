/*
 * Fills the visible parts of experience and liked-video cards from the fields set on them. Both
 * Awake methods do so if the card's flag asks for it and use ShowPreview for the picture; targets
 * that are not set are skipped. Download progress goes through UpdateIndicator at any later time
 * and does not touch the status label.
 */
#include "menus/ExperienceCards.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Lumo::UI {

const char* StatusName(ExperiencesListElementStatus status) {
    switch (status) {
        case ExperiencesListElementStatus::Downloaded: return "Downloaded";
        case ExperiencesListElementStatus::Downloading: return "Downloading";
        case ExperiencesListElementStatus::NeedsDownload: return "NeedsDownload";
        case ExperiencesListElementStatus::Locked: return "Locked";
    }
    return "";
}

void ShowPreview(Image& target, const std::shared_ptr<Sprite>& sprite) {
    target.sprite = sprite;
    // Written as a negated comparison so that a height that is not a number is refused along with
    // zero and negative ones, before the division below.
    if (!sprite || !(sprite->rect.height > 0))
        return;
    if (RectTransform* rect = target.gameObject().GetComponent<RectTransform>()) {
        // The height stays and the width follows the sprite's shape: a 1920 by 1080 sprite in an
        // image 90 high gives 90 * 1920 / 1080 = 160.
        const float height = rect->size().y;
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                        height * sprite->rect.width / sprite->rect.height);
    }
}

void ExperiencesListElement::Awake() {
    if (!AssignDescriptionsOnAwake)
        return;
    if (PreviewImageTarget)
        ShowPreview(*PreviewImageTarget, PreviewImage);
    if (NameTarget)
        NameTarget->text = ExperienceDisplayName;
    // The status name is joined straight onto the description: "Forest" with Locked reads
    // "ForestS:Locked".
    if (ShortDescriptionTarget)
        ShortDescriptionTarget->text = ExperienceShortDescription + "S:" + StatusName(status);
}

void ExperiencesListElement::UpdateIndicator(float progress) {
    // The test for not-a-number comes first because std::clamp would let such a value through, and
    // converting it to int below is undefined.
    progress = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    if (DownloadProgressIndicatorImageTarget)
        DownloadProgressIndicatorImageTarget->SetFillAmount(progress);
    // The cast cuts off the fraction, so 0.999 reads 99 and 100 appears at full progress.
    if (DownloadProgressIndicatorTextTarget)
        DownloadProgressIndicatorTextTarget->text = std::to_string(static_cast<int>(progress * 100));
}

void LikesListElement::Awake() {
    if (AssignDescriptionsOnAwake)
        AssigneLikeVisuals(nullptr, {}, VideoName);
}

void LikesListElement::AssigneLikeVisuals(const std::shared_ptr<Sprite>&, const std::string&,
                                          const std::string& videoName) {
    if (PreviewImageTarget)
        ShowPreview(*PreviewImageTarget, PreviewImage);
    if (ExperienceNameTarget)
        ExperienceNameTarget->text = ExperienceDisplayName;
    if (VideoNameTarget)
        VideoNameTarget->text = videoName;
}

}  // namespace Lumo::UI
