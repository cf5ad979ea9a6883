// The cards of the home menu's lists: what they show when they wake, the download indicator,
// and the liked-video card's visuals.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "menus/ExperienceCards.h"
#include "platform/media/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Lumo::UI {
namespace {

// Only the two dimensions shape what the card tests check. The buffer holds four bytes for each
// pixel, so a height of 0 gives an empty buffer but still a sprite, which the test of a picture
// without height relies on.
std::shared_ptr<Sprite> SpriteOf(int width, int height) {
    auto texture = std::make_shared<Media::Texture>();
    texture->width = width;
    texture->height = height;
    texture->rgba.assign(static_cast<size_t>(width * height * 4), 255);
    return Sprite::Create(texture, "preview");
}

class ExperienceCardsTest : public ::testing::Test {
protected:
    // Makes a child of the card that is 10 wide and 60 high and puts the wanted component on it.
    // The width of 10 is the mark of an untouched image: a 200 by 100 picture turns it into 120,
    // so a test can tell whether the card resized it.
    template <class T>
    T& Target(SceneObject& card, const char* name) {
        SceneObject& object = engine.CreateObject(name, &card);
        auto& rect = object.AddComponent<RectTransform>();
        rect.sizeDelta = {10, 60};
        return object.AddComponent<T>();
    }

    // The object is switched off before the element is added and switched on last, because the
    // element fills its targets when it wakes. Waking any earlier, it would find neither its texts
    // nor its targets. The reference returned belongs to the engine and lasts as long as the
    // fixture.
    ExperiencesListElement& Card(bool apply, std::shared_ptr<Sprite> preview) {
        SceneObject& card = engine.CreateObject("Card");
        card.SetActive(false);
        auto& element = card.AddComponent<ExperiencesListElement>();
        element.PreviewImage = std::move(preview);
        element.ExperienceDisplayName = "Harbour";
        element.ExperienceShortDescription = "A walk by the sea. ";
        element.AssignDescriptionsOnAwake = apply;
        element.status = ExperiencesListElementStatus::NeedsDownload;
        element.PreviewImageTarget = &Target<Image>(card, "Preview");
        element.NameTarget = &Target<Text>(card, "Name");
        element.ShortDescriptionTarget = &Target<Text>(card, "Description");
        element.DownloadProgressIndicatorImageTarget = &Target<Image>(card, "Progress");
        element.DownloadProgressIndicatorTextTarget = &Target<Text>(card, "Percent");
        card.SetActive(true);
        return element;
    }

    Engine engine;
};

TEST_F(ExperienceCardsTest, ACardShowsItsPictureNameAndStatusWhenItWakes) {
    const auto preview = SpriteOf(200, 100);
    auto& card = Card(true, preview);
    EXPECT_EQ(card.NameTarget->text, "Harbour");
    // The expected text is the description, which itself ends in a space, then "S:" and the name
    // of the status.
    EXPECT_EQ(card.ShortDescriptionTarget->text, "A walk by the sea. S:NeedsDownload");
    EXPECT_EQ(card.PreviewImageTarget->sprite, preview);
    // 200 / 100 is a shape of 2, and 2 times the image's height of 60 gives the 120 below. The
    // height is the fixed side, the width follows it.
    const Vector2 size = card.PreviewImageTarget->gameObject().GetComponent<RectTransform>()->size();
    EXPECT_FLOAT_EQ(size.x, 120) << "as wide as the picture's shape at the image's height";
    EXPECT_FLOAT_EQ(size.y, 60);
}

TEST_F(ExperienceCardsTest, WithoutTheApplyFlagTheTargetsKeepWhatTheyShow) {
    auto& card = Card(false, SpriteOf(200, 100));
    EXPECT_EQ(card.NameTarget->text, "");
    EXPECT_EQ(card.PreviewImageTarget->sprite, nullptr);
}

TEST_F(ExperienceCardsTest, APictureWithoutHeightLeavesTheImageSizeAlone) {
    // The shape would be 200 / 0 here, so no width can be worked out and the 10 from Target has to
    // survive.
    auto& card = Card(true, SpriteOf(200, 0));
    EXPECT_FLOAT_EQ(card.PreviewImageTarget->gameObject().GetComponent<RectTransform>()->size().x, 10);
}

TEST_F(ExperienceCardsTest, TheIndicatorShowsTheClampedProgressAsFillAndWholePercent) {
    auto& card = Card(true, nullptr);
    // The fill keeps the fraction while the text drops it: 0.999 fills 0.999 but reads "99", so
    // "100" appears for a full bar. NaN needs a row of its own because it compares false with both
    // bounds and would slip through a plain clamp; it has to count as 0.
    const struct {
        float progress;
        float fill;
        const char* text;
    } cases[] = {{0.5f, 0.5f, "50"},
                 {0.999f, 0.999f, "99"},
                 {-0.5f, 0, "0"},
                 {2, 1, "100"},
                 {std::numeric_limits<float>::quiet_NaN(), 0, "0"}};
    for (const auto& c : cases) {
        card.UpdateIndicator(c.progress);
        EXPECT_FLOAT_EQ(card.DownloadProgressIndicatorImageTarget->fillAmount, c.fill) << c.progress;
        EXPECT_EQ(card.DownloadProgressIndicatorTextTarget->text, c.text) << c.progress;
    }
}

TEST_F(ExperienceCardsTest, ALikedVideoCardShowsItsOwnPictureAndExperienceWithTheGivenVideoName) {
    SceneObject& object = engine.CreateObject("Like");
    object.SetActive(false);
    // Set up in the same order as Card: fields and targets first, activation last, since the texts
    // are checked straight after waking.
    auto& like = object.AddComponent<LikesListElement>();
    const auto own = SpriteOf(100, 100);
    like.PreviewImage = own;
    like.ExperienceDisplayName = "Harbour";
    like.VideoName = "Pier";
    like.PreviewImageTarget = &Target<Image>(object, "Preview");
    like.ExperienceNameTarget = &Target<Text>(object, "Experience");
    like.VideoNameTarget = &Target<Text>(object, "Video");
    object.SetActive(true);
    EXPECT_EQ(like.ExperienceNameTarget->text, "Harbour");
    EXPECT_EQ(like.VideoNameTarget->text, "Pier");
    EXPECT_EQ(like.PreviewImageTarget->sprite, own);

    // All three arguments differ from what the card holds, so the checks show which one gets
    // through: the card's own picture and experience name win, and the video name is replaced.
    like.AssigneLikeVisuals(SpriteOf(10, 10), "Other", "Lighthouse");
    EXPECT_EQ(like.PreviewImageTarget->sprite, own);
    EXPECT_EQ(like.ExperienceNameTarget->text, "Harbour");
    EXPECT_EQ(like.VideoNameTarget->text, "Lighthouse");
}

TEST(ExperienceStatusTest, NamesFollowTheEnum) {
    EXPECT_STREQ(StatusName(ExperiencesListElementStatus::Downloaded), "Downloaded");
    EXPECT_STREQ(StatusName(ExperiencesListElementStatus::Downloading), "Downloading");
    EXPECT_STREQ(StatusName(ExperiencesListElementStatus::NeedsDownload), "NeedsDownload");
    EXPECT_STREQ(StatusName(ExperiencesListElementStatus::Locked), "Locked");
}

}  // namespace
}  // namespace Lumo::UI
