#include "platform/io/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace Lumo::IO {

namespace {

// Far above what any of our patterns needs on a text of a few hundred bytes, far below what
// would freeze a frame.
constexpr uint32_t kMatchLimit = 200000;
constexpr uint32_t kDepthLimit = 10000;

pcre2_code* Code(void* code) { return static_cast<pcre2_code*>(code); }

}  // namespace

Regex::Regex(std::string_view pattern, Case caseRule) {
    uint32_t options = PCRE2_DOLLAR_ENDONLY;
    if (caseRule == Case::Ignore)
        options |= PCRE2_CASELESS;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                     &errorCode, &errorOffset, nullptr);
    if (code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(errorCode, message, sizeof(message));
        throw RegexError("regular expression does not compile at offset " + std::to_string(errorOffset) + ": " +
                         reinterpret_cast<const char*>(message));
    }
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    if (context == nullptr) {
        pcre2_code_free(code);
        throw RegexError("regular expression: out of memory");
    }
    pcre2_set_match_limit(context, kMatchLimit);
    pcre2_set_depth_limit(context, kDepthLimit);
    code_ = code;
    context_ = context;
}

Regex::~Regex() {
    pcre2_match_context_free(static_cast<pcre2_match_context*>(context_));
    pcre2_code_free(Code(code_));
}

bool Regex::Matches(std::string_view text) const {
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(Code(code_), nullptr);
    if (data == nullptr)
        return false;
    // An empty view may carry a null pointer; PCRE2 wants a valid one even for no bytes.
    const char* bytes = text.data() != nullptr ? text.data() : "";
    const int result = pcre2_match(Code(code_), reinterpret_cast<PCRE2_SPTR>(bytes), text.size(), 0, 0, data,
                                   static_cast<pcre2_match_context*>(context_));
    pcre2_match_data_free(data);
    return result >= 0;
}

}  // namespace Lumo::IO
