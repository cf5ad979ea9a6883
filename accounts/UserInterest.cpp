#include "accounts/UserInterest.h"

#include <ctime>
#include <exception>

#include "accounts/UserManager.h"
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

void AWSUserInterestsPostData::AddToCachedInterests(const Player::Obsole::UserInterest& interest) {
    AWSUserInterestsPostData cached = GetCachedInterests();
    cached.interests.push_back(interest);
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

void AWSUserInterestsPostData::ClearCachedInterests() {
    IO::Preferences& preferences = IO::Preferences::Current();
    preferences.DeleteKey(StoredInterestsPref);
    preferences.Save();
}

}  // namespace Lumo
