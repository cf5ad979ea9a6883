/*
 * Fixes the matching rules that callers of Regex rely on: strict end anchoring, optional case
 * folding, look-behind, byte-wise text and errors that give a position.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/io/Regex.h"

namespace Lumo::IO {
namespace {

TEST(RegexTest, DollarMatchesOnlyAtTheVeryEnd) {
    const Regex digits("^[0-9]{4}$");
    EXPECT_TRUE(digits.Matches("1234"));
    // In Perl-style expressions a plain `$` also matches before a final newline, which would let
    // this text through.
    EXPECT_FALSE(digits.Matches("1234\n"));
    EXPECT_FALSE(digits.Matches("12345"));
    EXPECT_FALSE(digits.Matches(""));
}

TEST(RegexTest, CaseRuleAndLookBehind) {
    const Regex sensitive("^[a-z]+$");
    const Regex ignoring("^[a-z]+$", Regex::Case::Ignore);
    EXPECT_FALSE(sensitive.Matches("ABC"));
    EXPECT_TRUE(ignoring.Matches("ABC"));
    // A dot that does not follow a dot.
    const Regex singleDots(R"(^(a|(?<!\.)\.)*$)");
    EXPECT_TRUE(singleDots.Matches("a.a.a"));
    EXPECT_FALSE(singleDots.Matches("a..a"));
}

TEST(RegexTest, TextIsTakenAsBytes) {
    const Regex anyByte("^[^x]{3}$");
    // Invalid UTF-8 and a NUL byte are three bytes like any others.
    EXPECT_TRUE(anyByte.Matches(std::string("\xff\0\xc3", 3)));
}

TEST(RegexTest, BadPatternIsAnErrorNamingTheOffset) {
    try {
        Regex broken("^(ab$");
        FAIL() << "the pattern compiled";
    } catch (const RegexError& e) {
        // The pattern is five characters long, so offset 5 is its end, where the group is found to
        // be still open.
        EXPECT_NE(std::string(e.what()).find("at offset 5: missing closing parenthesis"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace Lumo::IO
