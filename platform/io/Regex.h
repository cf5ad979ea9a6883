// Regex: a regular expression compiled once (PCRE2) and asked whether it matches a whole text.
//
// Patterns anchor themselves with "^" and "$"; "$" matches only at the very end of the text,
// never before a final newline, so "1234\n" is not a run of four digits. The text is taken as
// bytes (no UTF-8 decoding), so malformed input can neither fail nor widen a match. A match that
// runs into PCRE2's backtracking limit counts as no match rather than running on; callers that
// take untrusted input still cap its length where the pattern is costly on long texts.
//
//     static const IO::Regex pin("^[a-zA-Z0-9]{4,}$");
//     bool ok = pin.Matches(text);
//
// A compiled Regex is immutable and may be shared; Matches allocates its own match data.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Lumo::IO {

class RegexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Regex {
public:
    enum class Case { Sensitive, Ignore };

    // Raises RegexError with PCRE2's message and offset when the pattern does not compile.
    explicit Regex(std::string_view pattern, Case caseRule = Case::Sensitive);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Whether the pattern finds a match in the text (our patterns anchor with "^" and "$").
    bool Matches(std::string_view text) const;

private:
    void* code_ = nullptr;     // pcre2_code_8
    void* context_ = nullptr;  // pcre2_match_context_8 with the backtracking limits
};

}  // namespace Lumo::IO
