// The interest records of the older interests path: one experience (and video) a viewer marked
// as interesting, and the pending cache of such marks kept in the preferences under
// "StoredInterests" until a server has taken them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Lumo::Player::Obsole {

struct UserInterest {
    std::string experienceName = "NO EXPERIENCE SELECTED";
    std::string videoName = "NO VIDEO SELECTED";

    UserInterest() = default;
    // Time-stamped now (UTC).
    UserInterest(std::string experience, std::string video);

    const std::string& UserTimeStamp() const { return userTimeStamp_; }

    // The same mark: names and time stamp alike.
    bool operator==(const UserInterest&) const = default;

    template <class V>
    void Visit(V&& v) {
        v("experienceName", experienceName);
        v("videoName", videoName);
        v("userTimeStamp", userTimeStamp_);
    }

private:
    std::string userTimeStamp_;
};

}  // namespace Lumo::Player::Obsole

namespace Lumo {

struct AWSUserInterestsPostData {
    static constexpr const char* StoredInterestsPref = "StoredInterests";

    std::string userEmail;
    std::int32_t providerIndex = 0;
    std::vector<Player::Obsole::UserInterest> interests;

    template <class V>
    void Visit(V&& v) {
        v("userEmail", userEmail);
        v("providerIndex", providerIndex);
        v("interests", interests);
    }

    // The post of these interests for the viewer of now: the guest's e-mail in a guest-oriented
    // build (which empties the guest's basket), else the signed-in user's; and the provider.
    static AWSUserInterestsPostData FromInterests(std::vector<Player::Obsole::UserInterest> interests);

    // The cached record; an absent key, or a text that does not read (logged), is an empty one.
    static AWSUserInterestsPostData GetCachedInterests();
    // Appends the interests to the cached record, with the e-mail and provider of now.
    static void AddToCachedInterests(const Player::Obsole::UserInterest& interest);
    static void AddToCachedInterests(std::span<const Player::Obsole::UserInterest> interests);
    // Takes each of these interests out of the cache once (what a server accepted), leaving
    // any cached since; an emptied cache removes the key.
    static void RemoveFromCachedInterests(std::span<const Player::Obsole::UserInterest> interests);
    static void ClearCachedInterests();
};

}  // namespace Lumo
