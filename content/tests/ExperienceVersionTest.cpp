/*
 * Checks how pins move from the old numbering, where one number held both kind and look, to the
 * newer pair of gazableType and gazableTypeIndex. ChangePinsVersion converts a single pin, and
 * CheckAndUpdateExperienceToolVersion takes a whole experience through its sets in order and then
 * raises the experience's own version. Each pin's version decides whether it still needs
 * converting and whether its position is a stored direction. The last test covers CurrentPinKind,
 * which reads a pin's kind in whichever numbering applies.
 */
#include "content/ExperienceVersion.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/io/Json.h"

namespace {

using Lumo::ChangePinsVersion;
using Lumo::CheckAndUpdateExperienceToolVersion;
using Lumo::Experience;
using Lumo::VideoSet;

// The index 9 appears in no expected result, so a pin that ends with index 0, 1 or 2 shows that
// the migration wrote it.
GazableModel OldPin(std::int32_t type, float version = 1.0f) {
    GazableModel pin;
    pin.gazableType = type;
    pin.gazableTypeIndex = 9;
    pin.toolVersion = version;
    return pin;
}

Experience AtVersion(float version, std::vector<std::vector<GazableModel>> sets) {
    Experience experience;
    experience.toolVersion = version;
    for (auto& pins : sets) experience.videoSets.push_back(VideoSet("s", "u", pins));
    return experience;
}

TEST(ExperienceVersionTest, OldPinNumbersMapToKindAndLook) {
    struct Case {
        std::int32_t old, type, index;
    };
    // The old numbers 3 and 4 are further looks of kind 0: 3 becomes type 0 with index 1, and 4
    // becomes type 0 with index 2.
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 0, 1}, {4, 0, 2}};
    for (const auto& c : cases) {
        GazableModel pin = OldPin(c.old);
        ChangePinsVersion(pin, 4.1f);
        EXPECT_EQ(pin.gazableType, c.type) << c.old;
        EXPECT_EQ(pin.gazableTypeIndex, c.index) << c.old;
        EXPECT_EQ(pin.toolVersion, 4.1f) << c.old;
    }
}

TEST(ExperienceVersionTest, AnUnknownOldNumberRaisesAndLeavesThePin) {
    // The last value is the smallest 32-bit integer. It is written as a subtraction because
    // 2147483648 doesn't fit a 32-bit int before the minus sign is applied.
    for (std::int32_t old : {7, 5, -1, -2147483647 - 1}) {
        GazableModel pin = OldPin(old);
        const GazableModel before = pin;
        try {
            ChangePinsVersion(pin, 4.1f);
            // ADD_FAILURE records the failure and lets the loop go on to the remaining numbers,
            // where FAIL would leave the test.
            ADD_FAILURE() << "no error for " << old;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()),
                      "gazableType is out of range (ToolVersion 4.0) : " + std::to_string(old));
        }
        // The number has to be checked before anything is written, so a caller that catches the
        // error still holds the old pin.
        EXPECT_EQ(pin, before);
    }
}

// A pin at exactly 4.0 still counts as old, so both pins of the first set are converted: 4 becomes
// type 0, index 2, and 1 becomes type 1, index 0. The second set shows that the walk goes beyond
// the first.
TEST(ExperienceVersionTest, AnOldExperienceIsMigratedToTheControllersVersion) {
    Experience experience = AtVersion(3.0f, {{OldPin(4), OldPin(1, 4.0f)}, {OldPin(3)}});
    CheckAndUpdateExperienceToolVersion(experience, 4.1f);
    EXPECT_EQ(experience.toolVersion, 4.1f);
    const auto& first = experience.videoSets[0].gazableModels;
    EXPECT_EQ(first[0].gazableType, 0);
    EXPECT_EQ(first[0].gazableTypeIndex, 2);
    EXPECT_EQ(first[0].toolVersion, 4.1f);
    EXPECT_EQ(first[1].gazableType, 1);
    EXPECT_EQ(first[1].gazableTypeIndex, 0);
    EXPECT_EQ(experience.videoSets[1].gazableModels[0].gazableTypeIndex, 1);
}

// The experience must be at 4.0 or below and the controller above 4.0. So 4.0 to 4.1 migrates,
// while 4.0 to 4.0, 3.0 to 1.0 and 4.01 to 5.0 change nothing.
TEST(ExperienceVersionTest, MigrationRunsOnlyFromFourPointZeroToAboveIt) {
    struct Case {
        float experienceVersion, controllerVersion;
        bool migrates;
    };
    const Case cases[] = {
        {3.0f, 4.1f, true},  {4.0f, 4.1f, true},  {1.0f, 4.2f, true},   {4.1f, 4.1f, false},
        {4.0f, 4.0f, false}, {3.0f, 1.0f, false}, {4.01f, 5.0f, false},
    };
    for (const auto& c : cases) {
        Experience experience = AtVersion(c.experienceVersion, {{OldPin(3)}});
        CheckAndUpdateExperienceToolVersion(experience, c.controllerVersion);
        const auto& pin = experience.videoSets[0].gazableModels[0];
        // Old number 3 turns into type 0, index 1. Without a migration the pin keeps type 3 and
        // index 9, so the condition is false.
        EXPECT_EQ(pin.gazableType == 0 && pin.gazableTypeIndex == 1, c.migrates) << c.experienceVersion;
        EXPECT_EQ(experience.toolVersion, c.migrates ? c.controllerVersion : c.experienceVersion);
    }
}

// The decision is made pin by pin. The pin at 4.1 keeps its type 3, its index 9 and even its
// version, although the experience around it is old and moves to 4.2.
TEST(ExperienceVersionTest, PinsAlreadyAboveFourPointZeroAreLeftAlone) {
    GazableModel current = OldPin(3, 4.1f);
    Experience experience = AtVersion(3.0f, {{current, OldPin(3)}});
    CheckAndUpdateExperienceToolVersion(experience, 4.2f);
    EXPECT_EQ(experience.videoSets[0].gazableModels[0], current);
    EXPECT_EQ(experience.videoSets[0].gazableModels[1].gazableTypeIndex, 1);
}

// The migration isn't undone on an error. The experience keeps version 3.0, so a later run starts
// again and passes over the pins that already carry 4.1.
TEST(ExperienceVersionTest, AnUnknownNumberStopsTheMigrationThere) {
    Experience experience = AtVersion(3.0f, {{OldPin(4), OldPin(7), OldPin(3)}});
    try {
        CheckAndUpdateExperienceToolVersion(experience, 4.1f);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "gazableType is out of range (ToolVersion 4.0) : 7");
    }
    const auto& pins = experience.videoSets[0].gazableModels;
    EXPECT_EQ(pins[0].gazableTypeIndex, 2) << "pins before the bad one are migrated";
    EXPECT_EQ(pins[1], OldPin(7));
    EXPECT_EQ(pins[2], OldPin(3)) << "pins after the bad one are not reached";
    EXPECT_EQ(experience.toolVersion, 3.0f);
}

}  // namespace

namespace {

// A version-1 pin stores a direction; after the migration it carries the new version, under
// which positions are taken as stored, so the migration itself must stretch the direction.
TEST(ExperienceVersionTest, DirectionsOfFormatOnePinsBecomePositionsAtThePlayerDistance) {
    struct Case {
        float pinVersion;
        Lumo::Vector3 stored, migrated;
    };
    const Case cases[] = {
        {1.0f, {0, 0, 1}, {0, 0, 70}},
        {0.5f, {0.6f, 0, -0.8f}, {42, 0, -56}},
        {3.0f, {0, 0, 5}, {0, 0, 5}},  // already a position
        {4.0f, {1, 2, 3}, {1, 2, 3}},
    };
    // Pins of version 1 or lower are scaled by the distance given as the last argument: (0.6, 0,
    // -0.8) has length 1, and times 70 it is (42, 0, -56). Pins at 3.0 and 4.0 are renumbered too,
    // but their positions stay.
    for (const auto& c : cases) {
        GazableModel pin = OldPin(3, c.pinVersion);
        pin.initialPosition = c.stored;
        Experience experience = AtVersion(3.0f, {{pin}});
        CheckAndUpdateExperienceToolVersion(experience, 4.1f, 70);
        const auto& migrated = experience.videoSets[0].gazableModels[0];
        EXPECT_EQ(migrated.initialPosition, c.migrated) << c.pinVersion;
        EXPECT_EQ(migrated.toolVersion, 4.1f);
    }
}

// The new version has to be saved together with the stretched position. A pin still marked as
// version 1 would have its position taken for a direction again on the next load.
TEST(ExperienceVersionTest, AMigratedAndSavedExperienceReadsBackWithTheSamePositions) {
    GazableModel pin = OldPin(0, 1.0f);
    pin.initialPosition = {0, 0, 1};
    Experience experience = AtVersion(2.0f, {{pin}});
    CheckAndUpdateExperienceToolVersion(experience, 4.1f, 70);
    // The saved file (now 4.1) reads back with the pin where it was, and a second run changes
    // nothing.
    const std::string saved = Lumo::IO::Json::Write(experience, Lumo::IO::JsonStyle::Pretty);
    Experience again = Lumo::IO::Json::Parse<Experience>(saved);
    CheckAndUpdateExperienceToolVersion(again, 4.1f, 70);
    EXPECT_EQ(again, experience);
    EXPECT_EQ(again.videoSets[0].gazableModels[0].initialPosition, (Lumo::Vector3{0, 0, 70}));
}

}  // namespace

namespace {

TEST(ExperienceVersionTest, CurrentPinKindReadsEachPinInTheNumberingItHas) {
    struct Case {
        float experienceVersion;
        float pinVersion;
        std::int32_t gazableType;
        std::optional<std::int32_t> kind;
    };
    // The number 3 shows the difference: in an old pin of an old experience it means kind 0, while
    // in the current numbering it is no kind at all.
    const Case cases[] = {
        {4.1f, 4.1f, 0, 0}, {4.1f, 4.1f, 1, 1}, {4.1f, 4.1f, 2, 2}, {4.1f, 4.1f, 3, std::nullopt},
        {4.1f, 4.1f, -1, std::nullopt},
        // A newer experience is read in the current numbering, whatever its pins say.
        {4.1f, 1.0f, 4, std::nullopt},
        {4.0f, 4.0f, 3, 0}, {4.0f, 1.0f, 4, 0}, {4.0f, 4.0f, 2, 2}, {4.0f, 4.0f, 5, std::nullopt},
        {4.0f, 4.0f, -1, std::nullopt},
        // A pin of an old experience already renumbered.
        {4.0f, 4.1f, 3, std::nullopt}, {4.0f, 4.1f, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.experienceVersion) + " " + std::to_string(c.pinVersion) + " " +
                     std::to_string(c.gazableType));
        Experience experience;
        experience.toolVersion = c.experienceVersion;
        GazableModel pin;
        pin.toolVersion = c.pinVersion;
        pin.gazableType = c.gazableType;
        EXPECT_EQ(Lumo::CurrentPinKind(experience, pin), c.kind);
        // An empty optional never equals 0, so a pin of unknown kind is expected not to be a
        // teleportation pin.
        EXPECT_EQ(Lumo::IsTeleportationPin(experience, pin), c.kind == 0);
    }
}

}  // namespace
