/*
 * Keeps the viewer's liked videos in the preferences store and brings the home menu's cards in
 * line with them. A like starts from the set that is playing, is checked against the stored ones
 * and is written back with the whole list. The menu is not told of it: when its canvas is enabled,
 * HomeMenuLikesRefresh reads the store, compares it with the cards and makes them again only if
 * they differ.
 */
#include "app/HomeMenuLikes.h"

#include <algorithm>
#include <exception>
#include <tuple>

#include "content/Experience.h"
#include "menus/ExperienceCards.h"
#include "menus/LikesListPagingController.h"
#include "menus/docks/ExperienceButtonFill.h"
#include "platform/core/Log.h"
#include "platform/io/Json.h"
#include "platform/io/Preferences.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Sprite.h"
#include "player/MultiMediaController.h"

namespace Lumo::App {

namespace {

// The display name and the icon address are left out, so a like made after the experience was
// renamed still counts as the same one.
bool SameSet(const LikedVideo& a, const LikedVideo& b) {
    return a.experienceFileName == b.experienceFileName && a.videoName == b.videoName;
}

using CardKey = std::tuple<std::string, std::string, std::string>;

// What a card shows, in an order that does not depend on how the list sorted its cards.
std::vector<CardKey> SortedKeys(std::vector<CardKey> keys) {
    // Both sides are sorted before they are compared, so cards B, A match stored likes A, B, while
    // a missing or doubled entry still makes a difference.
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool CardsShowTheLikes(const UI::Controllers::LikesListPagingController& list,
                       const std::vector<LikedVideo>& likes) {
    std::vector<CardKey> shown, stored;
    for (const Ref<UI::LikesListElement>& element : list.LikesListElements()) {
        // Cards already marked for destruction no longer count as shown, although they may still
        // exist.
        if (element && !element->gameObject().IsMarkedForDestruction())
            shown.emplace_back(element->ExperienceFileName, element->ExperienceDisplayName,
                               element->VideoName);
    }
    for (const LikedVideo& like : likes)
        stored.emplace_back(like.experienceFileName, like.experienceDisplayName, like.videoName);
    return SortedKeys(std::move(shown)) == SortedKeys(std::move(stored));
}

}  // namespace

std::vector<LikedVideo> ReadLikedVideos(const IO::Preferences& preferences) {
    // A store without the key is the normal state before the first like, so it gives an empty list
    // without a log entry.
    if (!preferences.HasKey(kLikedVideosKey))
        return {};
    try {
        return IO::Json::Parse<LikedVideos>(preferences.GetString(kLikedVideosKey)).videos;
    } catch (const std::exception& e) {
        Log::Error(std::string("The liked videos could not be read: ") + e.what());
        return {};
    }
}

bool AddLikedVideo(IO::Preferences& preferences, const LikedVideo& like) {
    LikedVideos stored{ReadLikedVideos(preferences)};
    // A repeated like returns before anything is written, so the first entry keeps its place,
    // display name and icon address.
    if (std::any_of(stored.videos.begin(), stored.videos.end(),
                    [&](const LikedVideo& v) { return SameSet(v, like); }))
        return false;
    stored.videos.push_back(like);
    preferences.SetString(kLikedVideosKey, IO::Json::Write(stored, IO::JsonStyle::Compact));
    // SetString changes the preferences; Save follows so that the like outlasts the run.
    preferences.Save();
    return true;
}

std::optional<LikedVideo> PlayingVideoAsLike(const MultiMediaController& media) {
    const Experience* experience = media.currentExperience.get();
    const VideoSet* set = experience ? experience->CurrentSet() : nullptr;
    // The set is null whenever the experience is, so this one test covers both, and the experience
    // can be used below.
    if (!set)
        return std::nullopt;
    return LikedVideo{.experienceFileName = experience->name,
                      .experienceDisplayName = ConfiguredDisplayName(experience->name),
                      .videoName = set->videoName,
                      .iconURL = experience->iconURL};
}

void LikePlayingVideo() {
    const MultiMediaController* media = MultiMediaController::instance();
    const std::optional<LikedVideo> like = media ? PlayingVideoAsLike(*media) : std::nullopt;
    // A missing controller and a controller with nothing playing end in the same warning.
    if (!like) {
        Log::Warning("Nothing plays, so there is no video to add to the liked videos");
        return;
    }
    AddLikedVideo(IO::Preferences::Current(), *like);
}

std::vector<HomeMenuLikeCard> HomeMenuLikeCards(const std::vector<LikedVideo>& likes) {
    std::vector<HomeMenuLikeCard> cards;
    for (const LikedVideo& like : likes) {
        std::shared_ptr<UI::Sprite> preview;
        // A picture that is not in the cache leaves the preview null, and the card is still made.
        if (auto icon = Player::CachedPicture(like.iconURL))
            preview = UI::Sprite::Create(std::move(icon), like.experienceFileName);
        cards.push_back({.fileName = like.experienceFileName,
                         .displayName = like.experienceDisplayName,
                         .videoName = like.videoName,
                         .preview = std::move(preview)});
    }
    return cards;
}

void HomeMenuLikesRefresh::OnEnable() {
    UI::Controllers::LikesListPagingController* likes = list.Get();
    SceneObject* holder = staging.Get();
    if (!likes || !holder || !makeCard || !likes->LikesListParent)
        return;
    const std::vector<LikedVideo> stored = ReadLikedVideos(IO::Preferences::Current());
    // When nothing has changed the cards are left alone, which also spares the list a new paging
    // each time the menu opens.
    if (CardsShowTheLikes(*likes, stored))
        return;
    for (const Ref<SceneObject>& card : likes->LikesCards()) {
        if (!card)
            continue;
        // Moving the card out first takes it off the list at once; it may linger after Destroy,
        // and Rebuild should not page it with the new ones.
        card->SetParent(holder);
        card->Destroy();
    }
    for (const HomeMenuLikeCard& info : HomeMenuLikeCards(stored))
        makeCard(*holder, info).SetParent(likes->LikesListParent.Get());
    // Comes last, when the old cards are out and the new ones are in place, because the list pages
    // the cards it finds.
    likes->Rebuild();
}

}  // namespace Lumo::App
