/*
 * Checks how an experience is written to and read from its file, with real files in a TempDir or
 * through Json::Write and Json::Parse on text alone. Small cases start from Tiny, whose exact text
 * is kTinyFile, and wider ones from SampleExperience. The error types are part of what is checked:
 * JsonError for text that is damaged or too large, IOError for a path that cannot be read or
 * written.
 */
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "content/Experience.h"
#include "content/tests/SampleExperience.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/testing/TempDir.h"

namespace {

using Lumo::Experience;
using Lumo::VideoSet;
using Lumo::IO::IOError;
using Lumo::IO::JsonError;
using Lumo::Testing::SampleExperience;
using Lumo::Testing::TempDir;
namespace Json = Lumo::IO::Json;
namespace Files = Lumo::IO::Files;

// Sets just the fields that kTinyFile shows with a value other than the default, so a changed
// default in the content types breaks the exact comparison too. The values here and the text there
// must be changed together.
Experience Tiny() {
    GazableModel pin;
    pin.pinID = 3;
    pin.initialPosition = {0.1f, -2, 70};
    pin.gazableType = 2;
    pin.toolVersion = 4.1f;
    pin.customText = "Harbour/Harbour";
    Experience experience("Tiny");
    VideoSet set("Room", "https://store/videos/room.mp4", {pin});
    // The constructor gave the set a random id; the text is predictable only with a fixed one.
    set.videoID = -7;
    experience.videoSets.push_back(set);
    return experience;
}

// The pin stands here twice, as pinInfos and as gazableModels, since Tiny's set was made in
// memory. Floats take their short form: 0.1f is 0.1 and not 0.100000001, and 70 has no decimal
// point. The text ends at the last brace, so a trailing newline in the file would fail the
// comparison.
const char* const kTinyFile = R"({
    "name": "Tiny",
    "platformID": 0,
    "toolVersion": 4.1,
    "iconURL": "",
    "screenshotURL": "",
    "tags": [],
    "videoSets": [
        {
            "videoName": "Room",
            "videoID": -7,
            "cameraRotation": {
                "x": 0,
                "y": 0,
                "z": 0,
                "w": 0
            },
            "pinInfos": [
                {
                    "pinID": 3,
                    "initialPosition": {
                        "x": 0.1,
                        "y": -2,
                        "z": 70
                    },
                    "positionQuaternion": {
                        "x": 0,
                        "y": 0,
                        "z": 0,
                        "w": 0
                    },
                    "gazableType": 2,
                    "gazableTypeIndex": 0,
                    "toolVersion": 4.1,
                    "transitionToID": 0,
                    "customText": "Harbour/Harbour",
                    "customUrl": "",
                    "expandDir": 0,
                    "scale": 1
                }
            ],
            "gazableModels": [
                {
                    "pinID": 3,
                    "initialPosition": {
                        "x": 0.1,
                        "y": -2,
                        "z": 70
                    },
                    "positionQuaternion": {
                        "x": 0,
                        "y": 0,
                        "z": 0,
                        "w": 0
                    },
                    "gazableType": 2,
                    "gazableTypeIndex": 0,
                    "toolVersion": 4.1,
                    "transitionToID": 0,
                    "customText": "Harbour/Harbour",
                    "customUrl": "",
                    "expandDir": 0,
                    "scale": 1
                }
            ],
            "pinSetYRotation": 0,
            "onlineVideoURL": "https://store/videos/room.mp4",
            "onlineAltVideoURL": "",
            "onlineAccompanimentURL": "",
            "toolVideoPathType": 0,
            "toolVideoPath": "",
            "toolScreenshotPathType": 0,
            "toolScreenshotPath": "",
            "lowerMusic": false
        }
    ]
})";

TEST(ExperienceFileTest, TheFileHoldsTheStoredFieldsInOrderAndIndented) {
    TempDir dir;
    Experience experience = Tiny();
    // Run-time state is never written.
    experience.iconPathType = 3;
    // -7 is the id of Tiny's one set. The visit flag, the counter and the alternative-video flag
    // changed below have no key in kTinyFile, so the exact comparison fails if one of them reaches
    // the file.
    experience.LoadSet(-7);
    experience.videoSets[0].ActivateSet();
    experience.videoSets[0].isPlayingAltVideo = true;
    experience.SaveExperience(dir.Str() + "/tiny");
    EXPECT_EQ(dir.Read("tiny.lumo"), kTinyFile);
}

TEST(ExperienceFileTest, SavingThenLoadingGivesAnEqualExperience) {
    TempDir dir;
    Experience original = SampleExperience();
    // Edge values for the number format: a negative zero, a very small number and the largest
    // finite float. Just gazableModels is edited; for a set made in memory, operator== takes that
    // list for both names.
    original.videoSets[1].gazableModels[0].initialPosition = {-0.0f, 1e-30f, 3.4028235e38f};
    original.SaveExperience(dir.Str() + "/museum.lumo");
    Experience loaded = Experience::LoadExperienceFromLocalFile(dir.Str() + "/museum.lumo");
    EXPECT_EQ(loaded, original);
    EXPECT_EQ(loaded.CurrentVideoSetID(), 0);
    EXPECT_EQ(Json::Write(loaded, Lumo::IO::JsonStyle::Pretty), dir.Read("museum.lumo"));
    EXPECT_EQ(dir.Read("museum.lumo").find("null"), std::string::npos);
}

// Fills 500 pins with five random floats each, 2500 in all, and sends them through the text and
// back. The fixed seed gives the same values on each run, so a failure can be repeated.
TEST(ExperienceFileTest, FloatsSurviveTheFileBitForBit) {
    std::mt19937 random(1234);
    Experience experience;
    VideoSet set("floats", "u");
    for (int i = 0; i < 500; ++i) {
        GazableModel pin;
        auto next = [&random] {
            float value;
            do {
                // Taking 32 random bits as a float reaches the whole range, subnormals and
                // negative zero included. Infinities and NaN are drawn again, as JSON has no
                // number for them.
                value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
            } while (!std::isfinite(value));
            return value;
        };
        // Braces evaluate the three calls from left to right, so the seed fixes which value lands
        // in x, y and z; function arguments would leave the order open.
        pin.initialPosition = {next(), next(), next()};
        pin.scale = next();
        pin.toolVersion = next();
        set.gazableModels.push_back(pin);
    }
    set.cameraRotation = {0.1f, 0.2f, 0.3f, 0.4f};
    experience.videoSets.push_back(set);
    // Close to 4.1 but not equal: six significant digits would round it to 4.1, so the check at
    // the end fails unless the writer keeps more.
    experience.toolVersion = 4.099999f;
    const Experience back = Json::Parse<Experience>(Json::Write(experience, Lumo::IO::JsonStyle::Pretty));
    ASSERT_EQ(back.videoSets[0].gazableModels.size(), 500u);
    for (size_t i = 0; i < 500; ++i) {
        const auto& a = experience.videoSets[0].gazableModels[i];
        const auto& b = back.videoSets[0].gazableModels[i];
        for (auto [x, y] : {std::pair{a.initialPosition.x, b.initialPosition.x},
                            {a.initialPosition.y, b.initialPosition.y},
                            {a.initialPosition.z, b.initialPosition.z},
                            {a.scale, b.scale},
                            {a.toolVersion, b.toolVersion}}) {
            // The bits are compared because == would accept 0 for -0.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y)) << x;
        }
    }
    EXPECT_EQ(back.toolVersion, 4.099999f);
}

TEST(ExperienceFileTest, PathsWithAndWithoutTheExtensionNameTheSameFile) {
    TempDir dir;
    Lumo::Log::LogCapture log;
    Tiny().SaveExperience(dir.Str() + "/a");
    Tiny().SaveExperience(dir.Str() + "/b.lumo");
    EXPECT_TRUE(Files::FileExists(dir.Path() / "a.lumo"));
    EXPECT_TRUE(Files::FileExists(dir.Path() / "b.lumo"));
    EXPECT_FALSE(Files::FileExists(dir.Path() / "b.lumo.lumo"));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Saved:\n" + dir.Str() + "/a.lumo",
                                                        "Saved:\n" + dir.Str() + "/b.lumo"}));

    dir.Write("other.lumo", R"({"name": "Other"})");
    EXPECT_EQ(Experience::LoadExperienceFromLocalFile(dir.Str() + "/other").name, "Other");
    EXPECT_EQ(Experience::LoadExperienceFromLocalFile(dir.Str() + "/other.lumo").name, "Other");
    // A file without the extension is never what a load reads.
    dir.Write("plain", R"({"name": "Plain"})");
    EXPECT_THROW(Experience::LoadExperienceFromLocalFile(dir.Str() + "/plain"), IOError);
}

// Absent members keep their default values, and the version defaults differ by level: 4.1 for the
// experience, 1 for a pin.
TEST(ExperienceFileTest, MissingMembersKeepTheReadersDefaults) {
    const Experience e = Json::Parse<Experience>(R"({
        "videoSets": [{"gazableModels": [{"pinID": 4, "gazableType": 1}]}]
    })");
    EXPECT_EQ(e.name, "experience");
    EXPECT_EQ(e.toolVersion, 4.1f);
    ASSERT_EQ(e.videoSets.size(), 1u);
    const VideoSet& set = e.videoSets[0];
    EXPECT_EQ(set.videoName, "video");
    EXPECT_EQ(set.videoID, 0);
    EXPECT_EQ(set.cameraRotation, (Lumo::Quaternion{0, 0, 0, 0}));
    // The reader makes the set with its default constructor, so pinListsAreOne_ is false and the
    // pins under gazableModels are not mirrored here.
    EXPECT_TRUE(set.pinInfos.empty());
    const GazableModel& pin = set.gazableModels.at(0);
    EXPECT_EQ(pin.toolVersion, 1.0f);
    EXPECT_EQ(pin.scale, 1.0f);
    EXPECT_EQ(pin.customText, "");
    EXPECT_EQ(pin.customUrl, "");
    EXPECT_EQ(pin.pinID, 4);
    EXPECT_EQ(pin.gazableType, 1);
}

// A null set or pin is no set or pin: it is left out with a warning, and its neighbours keep
// their order, rather than a default set (playing "video" with id 0) or a default pin appearing.
TEST(ExperienceFileTest, NullSetsAndPinsAreLeftOutWithAWarning) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> setIds;
        std::vector<std::size_t> pinsPerSet;
        std::vector<std::string> warnings;
    };
    // The third text has a null as the sole pin of set 1 and another after pin 5 in set 2, giving
    // 0 and 1 pins and two warnings. The last has pin 9 under pinInfos beside a null: the expected
    // count is still 0, because pins under the obsolete name are not taken over into
    // gazableModels.
    const Case cases[] = {
        {R"({"videoSets": [null, {"videoID": 7}]})", {7}, {0},
         {R"(JSON member "videoSets[0]" is null; the entry is left out)"}},
        {R"({"videoSets": [null]})", {}, {}, {R"(JSON member "videoSets[0]" is null; the entry is left out)"}},
        {R"({"videoSets": [{"videoID": 1, "gazableModels": [null]}, {"videoID": 2, "gazableModels": [{"pinID": 5}, null]}]})",
         {1, 2}, {0, 1},
         {R"(JSON member "videoSets[0].gazableModels[0]" is null; the entry is left out)",
          R"(JSON member "videoSets[1].gazableModels[1]" is null; the entry is left out)"}},
        {R"({"videoSets": [{"videoID": 3, "pinInfos": [null, {"pinID": 9}]}]})", {3}, {0},
         {R"(JSON member "videoSets[0].pinInfos[0]" is null; the entry is left out)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Lumo::Log::LogCapture log;
        const Experience e = Json::Parse<Experience>(c.text);
        std::vector<std::int32_t> ids;
        std::vector<std::size_t> pins;
        for (const VideoSet& set : e.videoSets) {
            ids.push_back(set.videoID);
            pins.push_back(set.gazableModels.size());
        }
        EXPECT_EQ(ids, c.setIds);
        EXPECT_EQ(pins, c.pinsPerSet);
        EXPECT_EQ(log.Messages(Lumo::Log::Level::Warning), c.warnings);
    }
    // The pin that survives is the one the file holds.
    const Experience e = Json::Parse<Experience>(R"({"videoSets": [{"gazableModels": [null, {"pinID": 5}]}]})");
    ASSERT_EQ(e.videoSets.at(0).gazableModels.size(), 1u);
    EXPECT_EQ(e.videoSets[0].gazableModels[0].pinID, 5);
}

TEST(ExperienceFileTest, ObsoletePinListIsWrittenBackAsItWasRead) {
    TempDir dir;
    Experience made = Tiny();
    // In memory the two names are one list: a pin added later is written under both.
    GazableModel added;
    added.pinID = 8;
    made.videoSets[0].gazableModels.push_back(added);
    made.SaveExperience(dir.Str() + "/pins");

    Experience loaded = Experience::LoadExperienceFromLocalFile(dir.Str() + "/pins");
    VideoSet& set = loaded.videoSets[0];
    ASSERT_EQ(set.pinInfos.size(), 2u);
    EXPECT_EQ(set.pinInfos, set.gazableModels);

    // Removal leaves pin 8 alone in gazableModels, while pinInfos keeps 3 and 8, as the two lists
    // of a loaded set are separate. The save and second load below must keep that difference;
    // writing gazableModels under both names would give 1 in place of 2.
    EXPECT_TRUE(set.RemoveGazableModelWithID(3));
    EXPECT_EQ(set.gazableModels.size(), 1u);
    EXPECT_EQ(set.pinInfos.size(), 2u);
    loaded.SaveExperience(dir.Str() + "/pins");
    const Experience again = Experience::LoadExperienceFromLocalFile(dir.Str() + "/pins");
    EXPECT_EQ(again.videoSets[0].pinInfos.size(), 2u);
    EXPECT_EQ(again.videoSets[0].gazableModels.size(), 1u);
    EXPECT_EQ(again.videoSets[0].gazableModels[0].pinID, 8);
}

TEST(ExperienceFileTest, DamagedTextIsAReportedErrorAndNeverACrash) {
    const std::string real = Json::Write(SampleExperience(), Lumo::IO::JsonStyle::Pretty);
    // Among these are wrong root types, members of the wrong type at several depths, an id one
    // above the largest 32-bit signed value, a missing comma and very long runs of brackets, which
    // must end in an error rather than exhaust the stack.
    std::vector<std::string> texts = {
        "",
        "{",
        "}",
        "[]",
        R"([{"name": "x"}])",
        "\"experience\"",
        "42",
        R"({"name": 5})",
        R"({"toolVersion": "4.1"})",
        R"({"tags": "museum"})",
        R"({"tags": [1]})",
        R"({"videoSets": {}})",
        R"({"videoSets": [[]]})",
        R"({"videoSets": [{"videoID": 2147483648}]})",
        R"({"videoSets": [{"cameraRotation": [0, 0, 0, 1]}]})",
        R"({"videoSets": [{"gazableModels": [{"initialPosition": {"x": "1"}}]}]})",
        R"({"videoSets": [{"lowerMusic": "yes"}]})",
        R"({"name": "a" "b"})",
        std::string(R"({"videoSets": )") + std::string(5000, '[') + std::string(5000, ']') + "}",
        std::string(200000, '{'),
    };
    // Every cut of a real file short of its end.
    for (size_t cut = 0; cut < real.size(); cut += 7) texts.push_back(real.substr(0, cut));
    // The loop cuts at 0, 7, 14 and so on and may pass over this case: all but the last character,
    // so just the closing brace of the root is gone.
    texts.push_back(real.substr(0, real.size() - 1));
    for (const auto& text : texts) {
        EXPECT_THROW(Json::Parse<Experience>(text), JsonError) << text.substr(0, 80);
    }

    TempDir dir;
    dir.Write("bad.lumo", R"({"videoSets": [{"gazableModels": [{"scale": "big"}]}]})");
    try {
        Experience::LoadExperienceFromLocalFile(dir.Str() + "/bad");
        FAIL() << "no error";
    } catch (const JsonError& e) {
        EXPECT_STREQ(e.what(), R"(JSON member "videoSets[0].gazableModels[0].scale" must be a number)");
    }
    EXPECT_THROW(Experience::LoadExperienceFromLocalFile(dir.Str() + "/missing"), IOError);

    // A file above the size cap is refused without being read (a sparse file costs no disk).
    dir.Write("huge.lumo", "{");
    // One byte over the cap is the smallest excess. The content starts with a lone brace, so the
    // message has to be checked as well: parsing it would also throw JsonError.
    std::filesystem::resize_file(dir.Path() / "huge.lumo", Json::kDefaultMaxBytes + 1);
    try {
        Experience::LoadExperienceFromLocalFile(dir.Str() + "/huge");
        FAIL() << "no error";
    } catch (const JsonError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "JSON text is larger than " + std::to_string(Json::kDefaultMaxBytes) + " bytes");
    }
}

TEST(ExperienceFileTest, AFailedSaveLeavesTheOldFileAndNoPartialOne) {
    TempDir dir;
    EXPECT_THROW(Tiny().SaveExperience(dir.Str() + "/no/such/dir/x"), IOError);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

    Tiny().SaveExperience(dir.Str() + "/x");
    const std::string before = dir.Read("x.lumo");
    // A folder already bears the target's name, so the save cannot put its file there.
    std::filesystem::create_directory(dir.Path() / "y.lumo");
    EXPECT_THROW(SampleExperience().SaveExperience(dir.Str() + "/y"), IOError);
    SampleExperience().SaveExperience(dir.Str() + "/x");
    EXPECT_NE(dir.Read("x.lumo"), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    // The order of directory_iterator is unspecified, so the names are sorted first. The two
    // expected ones are the saved file and the folder made above; a temporary file left by the
    // failed save would show up as a third.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"x.lumo", "y.lumo"}));
}

}  // namespace
