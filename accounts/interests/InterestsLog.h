// How the interests senders speak of a viewer's address in log lines: never the address itself.
#pragma once

#include <string>

namespace Lumo::Interests {

inline constexpr const char* kWithheldAddress = "(address withheld)";

// Empty for an empty address (so a log still shows whether one was given), else the mark.
inline std::string WithheldAddress(const std::string& email) {
    return email.empty() ? std::string() : std::string(kWithheldAddress);
}

}  // namespace Lumo::Interests
