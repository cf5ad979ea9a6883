// The videos the viewer liked, as the home menu lists them. They are kept in the preferences
// store under "home.likedVideos" (one JSON record) so that they outlast the run, and a like of
// the set that plays adds one. A like names the experience file, the experience's display name,
// the video set and the experience's icon address; nothing about the viewer is kept. A set of
// an experience is listed once however often it is liked.
//
// HomeMenuLikesRefresh keeps the menu's liked-video cards in step with the store. The likes list
// pages the cards it finds when it is created, so whenever the menu's canvas is shown and the
// stored likes differ from the cards, the cards are made again and the list is paged again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/HomeMenu.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo {
class MultiMediaController;
}
namespace Lumo::IO {
class Preferences;
}

namespace Lumo::App {

struct LikedVideo {
    std::string experienceFileName;
    std::string experienceDisplayName;
    std::string videoName;
    std::string iconURL;

    bool operator==(const LikedVideo&) const = default;

    template <class V>
    void Visit(V&& v) {
        v("experienceFileName", experienceFileName);
        v("experienceDisplayName", experienceDisplayName);
        v("videoName", videoName);
        v("iconURL", iconURL);
    }
};

// The stored form: the likes in the order they were made.
struct LikedVideos {
    std::vector<LikedVideo> videos;

    template <class V>
    void Visit(V&& v) {
        v("videos", videos);
    }
};

inline constexpr const char* kLikedVideosKey = "home.likedVideos";

// The stored likes; none (with an error logged) when the stored text cannot be read.
std::vector<LikedVideo> ReadLikedVideos(const IO::Preferences& preferences);
// Adds the like and saves the store, unless that set of that experience is listed already.
// True when it was added.
bool AddLikedVideo(IO::Preferences& preferences, const LikedVideo& like);
// The set that plays in the video controller, as a like; none without an experience or a set.
std::optional<LikedVideo> PlayingVideoAsLike(const MultiMediaController& media);
// What the like button does for the home menu: the running video controller's set goes into
// the current preferences store.
void LikePlayingVideo();
// The cards of the likes, with the experience's icon when the cache holds it.
std::vector<HomeMenuLikeCard> HomeMenuLikeCards(const std::vector<LikedVideo>& likes);

// Makes a liked-video card under the parent; the parent is inactive, so that the card's
// components wake with their fields set.
using HomeMenuLikeCardTemplate =
    std::function<SceneObject&(SceneObject& parent, const HomeMenuLikeCard& card)>;

class HomeMenuLikesRefresh : public Component {
public:
    Ref<UI::Controllers::LikesListPagingController> list;
    // An inactive container where new cards are made and old ones wait for their destruction.
    Ref<SceneObject> staging;
    HomeMenuLikeCardTemplate makeCard;

    void OnEnable() override;
};

}  // namespace Lumo::App
