#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/API.h"
#include "accounts/TextValidation.h"

namespace Lumo::API {
namespace {

struct Case {
    std::string text;
    bool valid;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << '"' << c.text << "\" -> " << (c.valid ? "valid" : "invalid");
}

TEST(TextValidationTest, Passwords) {
    const std::vector<Case> cases = {
        {"abc123", true},
        {"ABC123", true},  // capitals count as letters, the match ignores case
        {"1a2b3c4d5e", true},
        {"abcdef", false},  // no digit
        {"123456", false},  // no letter
        {"ab123", false},   // five characters
        {"abc 123", false},
        {"abc123!", false},
        {"abc-123", false},
        {"abc123\n", false},  // "$" does not stop before a final newline
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TextValidation::ValidatePassword(c.text), c.valid) << c;
}

TEST(TextValidationTest, Pins) {
    const std::vector<Case> cases = {
        {"1234", true}, {"ab12", true}, {"ABCD", true}, {"123", false},   {"12-34", false},
        {"-1234", false}, {"1234-", false}, {"1234\n", false}, {" 1234", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TextValidation::ValidatePIN(c.text), c.valid) << c;
}

TEST(TextValidationTest, EmailAddresses) {
    const std::vector<Case> cases = {
        {"viewer@example.com", true},
        {"First.Last@Example.COM", true},  // capitals anywhere
        {"a+b_c-d@mail.example.org", true},
        {"o'neil@example.ie", true},
        {"\"quoted name\"@example.com", true},
        {".viewer@example.com", false},  // starts with a dot
        {"viewer.@example.com", false},  // ends with a dot
        {"vie..wer@example.com", false},  // two dots in a row
        {"viewer@example.c", false},     // one-letter top-level part
        {"viewer@-example.com", false},
        {"viewer@example.com\n", false},
        {"viewer example@example.com", false},
        {"viewerexample.com", false},
        {"viewer@localhost", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TextValidation::ValidateEmail(c.text), c.valid) << c;
}

TEST(TextValidationTest, EmailLengthIsCappedAt254) {
    const std::string domain = "@example.com";
    const std::string longest = std::string(254 - domain.size(), 'a') + domain;
    EXPECT_TRUE(TextValidation::ValidateEmail(longest));
    EXPECT_TRUE(API::isEmail(longest));
    EXPECT_FALSE(TextValidation::ValidateEmail("a" + longest));
    EXPECT_FALSE(API::isEmail("a" + longest));
    // A long run the domain rule would backtrack over is refused before the pattern runs.
    EXPECT_FALSE(TextValidation::ValidateEmail("a@" + std::string(1000000, 'a')));
}

TEST(TextValidationTest, EmailLists) {
    EXPECT_FALSE(TextValidation::ValidateEmail(std::vector<std::string>{}));
    EXPECT_TRUE(TextValidation::ValidateEmail(std::vector<std::string>{"a@example.com", "b@example.org"}));
    EXPECT_FALSE(TextValidation::ValidateEmail(std::vector<std::string>{"a@example.com", "b@example"}));
}

TEST(TextValidationTest, IsEmailIsCaseSensitiveAndTakesBracketedAddresses) {
    const std::vector<Case> cases = {
        {"visitor@example.com", true},
        {"Visitor.Name@Example.Com", true},  // the classes name both cases
        {"visitor@[192.168.0.1]", true},
        {"visitor@example.museum", false},  // the top-level part has at most four letters
        {"visitor@example", false},
        {"visitor@example.com\n", false},
        {"vis itor@example.com", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(API::isEmail(c.text), c.valid) << c;
}

}  // namespace
}  // namespace Lumo::API
