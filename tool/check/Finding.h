// One problem the tour linter found in a file: which file, which member and what is wrong, as a
// record so that the text and the JSON reports print the same findings.
//
//     SampleTour.lumo: videoSets[2].gazableModels[0].transitionToID: names no set (7)
//
// `member` is the member's path in the file ("videoSets[2].gazableModels[0].transitionToID"),
// empty when the finding is about the whole file. `code` says the kind of problem in one word
// for machines; `line` and `column` place a syntax error (0 when the parser cannot tell).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Lumo::Tool {

namespace FindingCode {
// The file cannot be read at all (missing, unreadable, too large, of no known kind).
inline constexpr std::string_view kUnreadable = "unreadable";
inline constexpr std::string_view kMalformedJson = "malformed-json";
// The text parses but a member does not read (a wrong type, a number out of range).
inline constexpr std::string_view kInvalidMember = "invalid-member";
inline constexpr std::string_view kNullEntry = "null-entry";
inline constexpr std::string_view kUnknownPinKind = "unknown-pin-kind";
inline constexpr std::string_view kUnknownTarget = "unknown-target";
inline constexpr std::string_view kDuplicateId = "duplicate-id";
inline constexpr std::string_view kMalformedUrl = "malformed-url";
inline constexpr std::string_view kRefusedLocation = "refused-location";
inline constexpr std::string_view kUnreachable = "unreachable";
inline constexpr std::string_view kUndecodable = "undecodable";
}  // namespace FindingCode

struct Finding {
    std::string file;
    std::string member;
    std::string code;
    std::string message;
    std::int32_t line = 0;
    std::int32_t column = 0;

    template <class V>
    void Visit(V&& v) {
        v("file", file);
        v("member", member);
        v("code", code);
        v("message", message);
        v("line", line);
        v("column", column);
    }
    bool operator==(const Finding&) const = default;
};

// The exit status of a run with these findings: 0 none, 2 when any file could not be read,
// else 1.
int ExitStatusOf(const std::vector<Finding>& findings);

}  // namespace Lumo::Tool
