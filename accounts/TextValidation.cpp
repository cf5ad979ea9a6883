#include "accounts/TextValidation.h"

#include "platform/io/Regex.h"

namespace Lumo::API {

namespace {

using IO::Regex;

// The local part: a quoted string, or a run of the allowed characters with single dots that
// neither start nor end it; then a domain that starts and ends with a letter or digit and ends
// in a top-level part of two or more letters.
constexpr std::string_view kEmailPattern =
    R"re(^(?!\.)("([^"\r\\]|\\["\r\\])*"|)re"
    R"re(([-a-z0-9!#$%&'*+/=?^_`{|}~]|(?<!\.)\.)*)(?<!\.))re"
    R"re(@[a-z0-9][\w\.-]*[a-z0-9]\.[a-z][a-z\.]*[a-z]$)re";

const Regex& EmailRegex() {
    static const Regex regex(kEmailPattern, Regex::Case::Ignore);
    return regex;
}

const Regex& PasswordRegex() {
    static const Regex regex(R"re(^(?=.*[a-z])(?=.*\d)[a-zA-Z\d]{6,}$)re", Regex::Case::Ignore);
    return regex;
}

const Regex& PinRegex() {
    static const Regex regex(R"re(^[a-zA-Z0-9]{4,}$)re", Regex::Case::Ignore);
    return regex;
}

}  // namespace

bool TextValidation::ValidateEmail(std::string_view emailAddress) {
    if (emailAddress.size() > kMaxEmailLength)
        return false;
    return EmailRegex().Matches(emailAddress);
}

bool TextValidation::ValidateEmail(const std::vector<std::string>& emailAddresses) {
    if (emailAddresses.empty())
        return false;
    for (const std::string& address : emailAddresses) {
        if (!ValidateEmail(address))
            return false;
    }
    return true;
}

bool TextValidation::ValidatePassword(std::string_view password) {
    return PasswordRegex().Matches(password);
}

bool TextValidation::ValidatePIN(std::string_view pin) {
    return PinRegex().Matches(pin);
}

}  // namespace Lumo::API
