// TextValidation: the checks the sign-in screens make of what the viewer types: an e-mail
// address, a password (six or more letters and digits with at least one of each) and a PIN
// (four or more letters or digits). Each pattern ignores case, must match the whole text, and
// is compiled once for the run.
//
// "$" never matches before a final newline, so "abc123\n" is no password. E-mail addresses
// longer than 254 characters (the longest an address may be) fail before the pattern runs, which
// keeps the check fast on any input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Lumo::API {

struct TextValidation {
    static constexpr std::size_t kMaxEmailLength = 254;

    static bool ValidateEmail(std::string_view emailAddress);
    // False for an empty list; otherwise whether every address passes.
    static bool ValidateEmail(const std::vector<std::string>& emailAddresses);
    static bool ValidatePassword(std::string_view password);
    static bool ValidatePIN(std::string_view pin);
};

}  // namespace Lumo::API
