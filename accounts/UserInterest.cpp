/*
 * Stamps viewer interests and keeps the unsent ones as one JSON record in the preferences. Adding
 * and removing both read the whole record, change its list and write it back, saving at once. The
 * e-mail and provider belong to the record, not to single interests, and come from the user
 * manager when one exists. AWSHandler builds its posts through FromInterests and removes from the
 * cache only what the server accepted.
 */
#include "accounts/UserInterest.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <utility>

#include "accounts/UserManager.h"
#include "accounts/interests/InterestsLog.h"
#include "platform/core/Log.h"
#include "platform/io/Json.h"
#include "platform/io/Preferences.h"

namespace Lumo::Player::Obsole {

namespace {

// UTC, month/day/year and 24-hour time to the second, as the analytics rows write it.
std::string UtcNowText() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // The text takes 19 characters for a four-digit year, so it fits in 32 with its terminator.
    char text[32];
    std::strftime(text, sizeof(text), "%m/%d/%Y %H:%M:%S", &utc);
    return text;
}

}  // namespace

UserInterest::UserInterest(std::string experience, std::string video)
    : experienceName(std::move(experience)), videoName(std::move(video)), userTimeStamp_(UtcNowText()) {}

}  // namespace Lumo::Player::Obsole

namespace Lumo {

AWSUserInterestsPostData AWSUserInterestsPostData::GetCachedInterests() {
    IO::Preferences& preferences = IO::Preferences::Current();
    if (!preferences.HasKey(StoredInterestsPref))
        return {};
    try {
        return IO::Json::Parse<AWSUserInterestsPostData>(preferences.GetString(StoredInterestsPref));
    } catch (const std::exception& e) {
        Log::Error(std::string("The stored interests could not be read: ") + e.what());
        return {};
    }
}

AWSUserInterestsPostData AWSUserInterestsPostData::FromInterests(std::vector<Player::Obsole::UserInterest> interests) {
    AWSUserInterestsPostData data;
    data.interests = std::move(interests);
    // Without a manager the e-mail stays empty and the provider 0.
    if (UserManager* manager = UserManager::instance()) {
        data.providerIndex = manager->providerIndex;
        if (manager->isGuestOrientedBuild) {
            data.userEmail = manager->guestEmail;
            manager->guestUserBasket.clear();
        } else if (const auto email = manager->User().Email()) {
            data.userEmail = *email;
        }
    }
    return data;
}

void AWSUserInterestsPostData::AddToCachedInterests(const Player::Obsole::UserInterest& interest) {
    AddToCachedInterests(std::span<const Player::Obsole::UserInterest>(&interest, 1));
}

void AWSUserInterestsPostData::AddToCachedInterests(std::span<const Player::Obsole::UserInterest> interests) {
    AWSUserInterestsPostData cached = GetCachedInterests();
    cached.interests.insert(cached.interests.end(), interests.begin(), interests.end());
    // The current e-mail and provider replace those of the entire record, earlier interests
    // included; with no manager or no signed-in e-mail, the stored address stays.
    if (UserManager* manager = UserManager::instance()) {
        cached.providerIndex = manager->providerIndex;
        if (manager->isGuestOrientedBuild)
            cached.userEmail = manager->guestEmail;
        else if (const auto email = manager->User().Email())
            cached.userEmail = *email;
    }
    IO::Preferences& preferences = IO::Preferences::Current();
    preferences.SetString(StoredInterestsPref, IO::Json::Write(cached, IO::JsonStyle::Compact));
    preferences.Save();
}

void AWSUserInterestsPostData::RemoveFromCachedInterests(std::span<const Player::Obsole::UserInterest> interests) {
    IO::Preferences& preferences = IO::Preferences::Current();
    if (!preferences.HasKey(StoredInterestsPref))
        return;
    AWSUserInterestsPostData cached = GetCachedInterests();
    for (const auto& interest : interests) {
        // Equality includes the time stamp, and only the first match goes: removing A once from A,
        // A, B leaves A, B. An interest no longer cached is skipped.
        const auto found = std::find(cached.interests.begin(), cached.interests.end(), interest);
        if (found != cached.interests.end())
            cached.interests.erase(found);
    }
    // No empty record is written back; ClearCachedInterests saves by itself, hence the early
    // return. A stored text that does not parse also counts as empty here, so its key goes too.
    if (cached.interests.empty()) {
        ClearCachedInterests();
        return;
    }
    preferences.SetString(StoredInterestsPref, IO::Json::Write(cached, IO::JsonStyle::Compact));
    preferences.Save();
}

void AWSUserInterestsPostData::ClearCachedInterests() {
    IO::Preferences& preferences = IO::Preferences::Current();
    preferences.DeleteKey(StoredInterestsPref);
    preferences.Save();
}

}  // namespace Lumo
