/*
 * Checks the pure string rules for names of packed files, with no file access: a name is
 * normalized and the result fed back into the plainness check, while stem and extension are read
 * separately from a path.
 */
#include "delivery/AssetsPackedPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace Lumo::Cache;

TEST(AssetsPackedPathTest, NamesBecomePlainRelativePathsOrNothing) {
    struct Case {
        std::string name;
        std::optional<std::string> normalized;
    };
    // Backslashes count as separators, and empty and "." segments drop out, so "/a/./b//c.png"
    // gives "a/b/c.png". A ".." segment voids the name even where it would stay inside, as in
    // "a\..\b", but "x..y.mp4" merely contains dots. The explicit length 4 keeps the NUL inside
    // the last name.
    const Case cases[] = {
        {"/videos/Tour/intro.mp4", "videos/Tour/intro.mp4"},
        {"\\videos\\Tour\\intro.mp4", "videos/Tour/intro.mp4"},
        {"/a/./b//c.png", "a/b/c.png"},
        {"Data/x..y.mp4", "Data/x..y.mp4"},
        {"/../secret.txt", std::nullopt},
        {"/videos/../../secret.txt", std::nullopt},
        {"a\\..\\b", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
        {"/./", std::nullopt},
        {std::string("a\0/b", 4), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackedPath::Normalize(c.name), c.normalized) << c.name;
        if (c.normalized) {
            EXPECT_TRUE(PackedPath::IsPlainRelative(*c.normalized)) << c.name;
        }
    }
    for (const char* notPlain : {"/a/b", "a//b", "a\\b", "a/./b", "../a", "a/"}) {
        EXPECT_FALSE(PackedPath::IsPlainRelative(notPlain)) << notPlain;
    }
}

// The dot in the folder "v1.2" must not count, and only the last dot splits "a.b.ogg".
TEST(AssetsPackedPathTest, StemAndExtensionComeFromTheLastSegment) {
    EXPECT_EQ(PackedPath::Stem("Data/v1.2/intro.mp4"), "intro");
    EXPECT_EQ(PackedPath::Extension("Data/v1.2/intro.mp4"), "mp4");
    EXPECT_EQ(PackedPath::Stem("Data/v1.2/intro"), "intro");
    EXPECT_EQ(PackedPath::Extension("Data/v1.2/intro"), "");
    EXPECT_EQ(PackedPath::Stem("a.b.ogg"), "a.b");
}

}  // namespace
