/*
 * Pins down the text forms of the interests records and the bookkeeping of the pending cache, with
 * no engine and no network. The record tests compare exact JSON and log text, so a change in
 * member order, escaping or wording shows here. The cache functions are static and work on
 * whichever preferences are current, so the fixture puts its own in place for the length of a
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/UserInterest.h"
#include "accounts/interests/InterestsPost.h"
#include "accounts/interests/SingleUserInterests.h"
#include "accounts/interests/SingleUserInterestsDemo.h"
#include "platform/io/Json.h"
#include "platform/io/Preferences.h"

namespace Lumo::Interests {
namespace {

using Player::Obsole::UserInterest;

TEST(SingleUserInterestsTest, JsonKeepsOrderEscapesNonAsciiAndReadsBackEveryLetter) {
    SingleUserInterests record;
    record.Email = "zoë@example.com";
    record.Interests = {"Café Tour", "Old Town"};
    const std::string json = PostJson(record);
    EXPECT_EQ(json, R"({"Email":"zo\u00eb@example.com","Interests":["Caf\u00e9 Tour","Old Town"]})");
    const auto back = IO::Json::Parse<SingleUserInterests>(json);
    EXPECT_EQ(back.Email, record.Email);
    EXPECT_EQ(back.Interests, record.Interests);
}

// Covers absent members, members that are null, and a text with only an unknown member; none of
// them is an error.
TEST(SingleUserInterestsTest, MissingMembersReadAsAnEmptyRecord) {
    for (const char* json : {"{}", R"({"Email":null,"Interests":null})", R"({"other":1})"}) {
        const auto record = IO::Json::Parse<SingleUserInterests>(json);
        EXPECT_EQ(record.Email, "") << json;
        EXPECT_TRUE(record.Interests.empty()) << json;
    }
}

// The placeholder appears only when there is an address to withhold. An empty one leaves nothing
// after the colon, so the log still tells whether an address was set.
TEST(SingleUserInterestsTest, TheTextFormWithholdsTheAddress) {
    SingleUserInterests record;
    EXPECT_EQ(record.ToString(), "SingleUserInterests-UserEmail: Interests:");
    record.Email = "viewer@example.com";
    record.Interests = {"A", "B", "C"};
    EXPECT_EQ(record.ToString(), "SingleUserInterests-UserEmail:(address withheld) Interests:A,B,C");
}

// The text offers 42, "Other" and "Mars", yet the three members keep their defaults of -1 and
// empty, while Email and Interests are read as usual. Text that breaks off midway throws instead
// of giving half a record.
TEST(SingleUserInterestsDemoTest, ReadingNeverTakesDeviceApplicationOrLocationFromTheText) {
    const auto record = SingleUserInterestsDemo::FromJson(
        R"({"Email":"a@b.org","Interests":["X"],"DeviceId":42,"AppName":"Other","Location":"Mars"})");
    EXPECT_EQ(record.Email, "a@b.org");
    EXPECT_EQ(record.Interests, std::vector<std::string>{"X"});
    EXPECT_EQ(record.DeviceId, -1);
    EXPECT_EQ(record.AppName, "");
    EXPECT_EQ(record.Location, "");
    EXPECT_THROW(SingleUserInterestsDemo::FromJson("{\"Email\":"), IO::JsonError);
}

class PendingCacheTest : public ::testing::Test {
protected:
    void SetUp() override { IO::Preferences::SetCurrent(&preferences_); }
    // Unsets the pointer while the preferences member it refers to is still alive.
    void TearDown() override { IO::Preferences::SetCurrent(nullptr); }

    static std::vector<std::string> CachedNames() {
        std::vector<std::string> names;
        for (const auto& interest : AWSUserInterestsPostData::GetCachedInterests().interests)
            names.push_back(interest.experienceName);
        return names;
    }

    IO::Preferences preferences_;
};

// Duplicates are kept on adding, and removal takes one entry for each one sent: from A, B, A, C
// the list {a, b} leaves A, C.
TEST_F(PendingCacheTest, AddsOneOrManyAndRemovesExactlyWhatWasSent) {
    const UserInterest a("A", "a1"), b("B", "b1"), c("C", "c1");
    AWSUserInterestsPostData::AddToCachedInterests(a);
    AWSUserInterestsPostData::AddToCachedInterests(std::vector<UserInterest>{b, a});
    const UserInterest array[] = {c};
    AWSUserInterestsPostData::AddToCachedInterests(array);
    EXPECT_EQ(CachedNames(), (std::vector<std::string>{"A", "B", "A", "C"}));

    // Sent: the first three. The second "A" is taken once, as it was sent once.
    AWSUserInterestsPostData::RemoveFromCachedInterests(std::vector<UserInterest>{a, b});
    EXPECT_EQ(CachedNames(), (std::vector<std::string>{"A", "C"}));
    // Something never cached takes nothing out.
    AWSUserInterestsPostData::RemoveFromCachedInterests(std::vector<UserInterest>{UserInterest("D", "d1")});
    EXPECT_EQ(CachedNames(), (std::vector<std::string>{"A", "C"}));

    // Given in the opposite order to the stored one, so removal goes by content and not by
    // position.
    AWSUserInterestsPostData::RemoveFromCachedInterests(std::vector<UserInterest>{c, a});
    EXPECT_FALSE(preferences_.HasKey(AWSUserInterestsPostData::StoredInterestsPref)) << "an empty cache is no cache";
}

TEST_F(PendingCacheTest, CachedNonAsciiNamesComeBackWhole) {
    AWSUserInterestsPostData::AddToCachedInterests(UserInterest("Ærø Café", "Hafen"));
    const std::string stored = preferences_.GetString(AWSUserInterestsPostData::StoredInterestsPref);
    // Checks the stored text itself: Æ, ø and é stand there as the escapes 00c6, 00f8 and 00e9,
    // and turn back into letters only on reading.
    EXPECT_NE(stored.find("\\u00c6r\\u00f8 Caf\\u00e9"), std::string::npos) << stored;
    EXPECT_EQ(CachedNames(), std::vector<std::string>{"Ærø Café"});
}

}  // namespace
}  // namespace Lumo::Interests
