// The playlist records in memory: entries, the picks of one playlist, the map of picks per
// playlist, and the current entry of a playlist.
#include <gtest/gtest.h>

#include <stdexcept>

#include "content/ExperienceSetLists.h"
#include "content/Playlist.h"
#include "platform/core/LogCapture.h"

namespace Lumo::Testing {
namespace {

using Log::Level;
using Player::LumoPlayList;

// Only the name and the id are set here; the other fields keep their defaults, so two calls with
// the same arguments give entries that compare equal.
ExperienceSet Entry(const std::string& name, std::int32_t id = 0) {
    ExperienceSet entry;
    entry.name = name;
    entry.experienceID = id;
    return entry;
}

// A default entry has the fixed id 0, while the three-argument constructor draws one, so the test
// can check only a range for it.
TEST(ExperienceSetTest, NewEntriesDrawANonNegativeIdAndKeepTheirUrls) {
    const ExperienceSet defaults;
    EXPECT_EQ(defaults.name, "experience");
    EXPECT_EQ(defaults.experienceID, 0);

    // One draw could land in the range by luck, so the constructor is run 200 times. The fatal
    // ASSERT forms stop at the first id outside it.
    for (int i = 0; i < 200; ++i) {
        const ExperienceSet made("Harbour", "https://s/shot.png", "https://s/icon.png");
        ASSERT_GE(made.experienceID, 0);
        // The upper bound is the largest 32-bit signed value and is itself excluded.
        ASSERT_LT(made.experienceID, 2147483647);
        EXPECT_EQ(made.screenshotURL, "https://s/shot.png");
        EXPECT_EQ(made.iconURL, "https://s/icon.png");
    }
    // The id is not part of the text, so a drawn id cannot upset this exact comparison.
    EXPECT_EQ(ExperienceSet("Harbour", "a.png", "b.png").ToString(),
              "ExperienceSetname:Harbour\nScreenshot URL: a.png\n icon URL: b.png");
}

TEST(ListOfExperienceSetsTest, BadIndexesAreRefusedWithTheCountAndTheIndex) {
    ListOfExperienceSets list(std::vector<ExperienceSet>{Entry("a"), Entry("b")});
    ASSERT_EQ(list.Count(), 2);
    ASSERT_NE(list.GetValue(1), nullptr);
    EXPECT_EQ(list.GetValue(1)->name, "b");

    // With two entries the valid indexes are 0 and 1: -1 lies just below, 2 is the first past the
    // end, and 100 is far outside.
    for (int bad : {-1, 2, 100}) {
        SCOPED_TRACE(bad);
        const std::string message =
            "ListOfExperiences with item Count 2 cannot have index " + std::to_string(bad);
        // A new capture in each pass keeps the expected list down to the one message of that
        // index.
        Log::LogCapture log;
        EXPECT_EQ(list.GetValue(bad), nullptr);
        EXPECT_EQ(log.Messages(Level::Error), std::vector<std::string>{message});
        // GetValue answers null and logs, while SetValue throws. The exception is caught by hand
        // because its text must match the logged message.
        try {
            list.SetValue(bad, Entry("x"));
            ADD_FAILURE() << "SetValue accepted a bad index";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(e.what(), message);
        }
        EXPECT_THROW(list.RemoveAt(bad), std::out_of_range);
        // A refused call must leave the list as it was, or the count in the next pass's message
        // would no longer be 2.
        EXPECT_EQ(list.Count(), 2);
    }

    // Setting index 0 turns a, b into z, b, and removing index 1 then leaves z alone.
    list.SetValue(0, Entry("z"));
    list.RemoveAt(1);
    EXPECT_EQ(list.List(), std::vector<ExperienceSet>{Entry("z")});
}

TEST(DictionaryStringExperienceSetTest, AddAppendsToAKeyAndRemoveTakesKeyAndValueTogether) {
    DictionaryStringExperienceSet map;
    Log::LogCapture log;
    map.Remove("q");  // on an empty map: nothing
    map.Add("p", Entry("e1"));
    map.Add("p", Entry("e2"));
    map.Add("other", ListOfExperienceSets(std::vector<ExperienceSet>{Entry("o1"), Entry("o2")}));
    // A whole list added to a known key is appended entry by entry: e1, e2 from the single adds,
    // then e3, e4.
    map.Add("p", ListOfExperienceSets(std::vector<ExperienceSet>{Entry("e3"), Entry("e4")}));

    // Three adds under "p" make one key, and the keys stay in the order of their first add.
    EXPECT_EQ(map.keys, (std::vector<std::string>{"p", "other"}));
    EXPECT_EQ(map.Count(), 2);
    ASSERT_NE(map.GetExperienceSets("p"), nullptr);
    std::vector<std::string> names;
    for (const auto& entry : map.GetExperienceSets("p")->List()) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"e1", "e2", "e3", "e4"}));
    EXPECT_EQ(map.GetExperienceSets("q"), nullptr);
    EXPECT_TRUE(log.Messages().empty());

    map.Remove("q");
    EXPECT_EQ(map.Count(), 2);
    map.Remove("p");
    EXPECT_EQ(map.keys, std::vector<std::string>{"other"});
    // "p" was at position 0 in both lists. Had only its key gone, "other" would now be paired with
    // the four entries of "p" and this count would be 4.
    EXPECT_EQ(map.GetExperienceSets("other")->Count(), 2);
    map.Remove("other");
    EXPECT_TRUE(map.keys.empty());
    EXPECT_TRUE(map.listOfValues.empty());
}

TEST(DictionaryStringExperienceSetTest, ListsOutOfStepCountAsEmptyAndAreReported) {
    DictionaryStringExperienceSet map;
    // Keys and lists are paired by position, so "a" has the list at 0 and "b" at 1 has none.
    map.keys = {"a", "b"};
    map.listOfValues = {ListOfExperienceSets(Entry("a1"))};
    // Unequal lengths make Count answer 0, yet a lookup still works for a key whose position
    // exists in both lists.
    EXPECT_EQ(map.Count(), 0);
    EXPECT_NE(map.GetExperienceSets("a"), nullptr);
    EXPECT_EQ(map.GetExperienceSets("b"), nullptr);

    Log::LogCapture log;
    // "b" has no list to append to: reported, and nothing changes but the warning.
    map.Add("b", Entry("b1"));
    // The first message gives both lengths, here 2 names and 1 list.
    EXPECT_EQ(log.Messages(Level::Error),
              (std::vector<std::string>{
                  "Playlist b has no list of experiences: 2 names against 1 lists",
                  "Something is wrong with Playlist of Playlists list,\nIt's recommended to clear List Manualy"}));
    EXPECT_EQ(map.listOfValues.size(), 1u);

    // Clearing separates the messages of Remove from those of Add; Remove reports the missing list
    // but not the advice to clear.
    log.Clear();
    map.Remove("b");
    EXPECT_EQ(log.Messages(Level::Error),
              std::vector<std::string>{"Playlist b has no list of experiences: 2 names against 1 lists"});
    EXPECT_EQ(map.keys.size(), 2u) << "the key stays when its value could not be removed";
}

TEST(DictionaryStringExperienceSetTest, TextFormFramesEveryEntry) {
    DictionaryStringExperienceSet map;
    map.Add("p", ExperienceSet("a", "s", "i"));
    EXPECT_EQ(map.ToString(),
              "Lumo.DictionaryStringExperienceSet\np\n~~~~~~~~~~\nExperienceSetname:a\nScreenshot URL: s\n icon "
              "URL: i\n~~~~~~~~~~\n\n");
}

TEST(LumoPlayListTest, CurrentSetFallsBackToTheFirstEntry) {
    LumoPlayList playlist;
    EXPECT_EQ(playlist.name, "lumoplaylist");
    EXPECT_EQ(playlist.playlistToolVersion, 1.0f);
    // With no entries there is no first one to fall back to, so the answer is null.
    EXPECT_EQ(playlist.CurrentSet(), nullptr);

    // Two entries share the id 20 on purpose, so the search order shows: b at index 1 must win
    // over c at index 2.
    playlist.experienceSets = {Entry("a", 10), Entry("b", 20), Entry("c", 20)};
    EXPECT_EQ(playlist.CurrentSet()->name, "a") << "id 0 matches no entry";
    playlist.SetCurrentVideoSetID(20);
    EXPECT_EQ(playlist.CurrentSet()->name, "b") << "the first entry with the id";
    EXPECT_EQ(playlist.GetExperienceIndexWithID(20), 1);
    EXPECT_EQ(playlist.GetExperienceIndexWithID(30), -1);
    EXPECT_EQ(playlist.GetVideoWithID(10)->name, "a");
    EXPECT_EQ(playlist.GetVideoWithID(30), nullptr);
}

}  // namespace
}  // namespace Lumo::Testing
