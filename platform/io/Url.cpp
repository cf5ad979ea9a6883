#include "platform/io/Url.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

namespace Lumo::IO {

namespace {

struct HandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using Handle = std::unique_ptr<CURLU, HandleDeleter>;

constexpr unsigned kSetFlags = CURLU_URLENCODE | CURLU_NON_SUPPORT_SCHEME;

std::string_view Trim(std::string_view text) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters that may not appear raw in a URL's path, query or fragment. A backslash is kept:
// it separates segments of web paths the way a slash does, and the cache path rule relies on
// seeing it.
bool CannotBeCarried(unsigned char byte) {
    if (byte <= 0x20 || byte >= 0x7F)
        return true;
    switch (byte) {
        case '"': case '<': case '>': case '^': case '`': case '{': case '|': case '}': case '[': case ']':
            return true;
        default:
            return false;
    }
}

// Percent-encodes, after the authority and in upper-case hex, every character a URL cannot
// carry, and a "%" that does not begin an escape, as browsers do. curl would keep most of them
// raw (and reject some in a fragment); the authority is left to curl, which refuses such a host.
std::string EncodeUnsafe(std::string_view text) {
    size_t start = 0;
    if (auto scheme = text.find("://"); scheme != std::string_view::npos) {
        start = text.find_first_of("/?#", scheme + 3);
    } else if (text.substr(0, 2) == "//") {
        start = text.find_first_of("/?#", 2);
    }
    if (start == std::string_view::npos)
        start = text.size();

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(text.substr(0, start));
    for (size_t i = start; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        const bool looseEscape =
            byte == '%' && !(i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]));
        if (CannotBeCarried(byte) || looseEscape) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string GetPart(CURLU* handle, CURLUPart part, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(handle, part, &value, flags) != CURLUE_OK || value == nullptr)
        return {};
    std::string result(value);
    curl_free(value);
    return result;
}

// The text of a URL for an error message, without its query or fragment, which may carry
// credentials such as signatures.
std::string_view WithoutQuery(std::string_view text) {
    return text.substr(0, text.find_first_of("?#"));
}

}  // namespace

std::optional<Url> Url::Parse(std::string_view absoluteUrl) {
    std::string ignored;
    return FromText(absoluteUrl, ignored);
}

Url Url::ParseOrThrow(std::string_view absoluteUrl) {
    std::string error;
    if (auto url = FromText(absoluteUrl, error))
        return *url;
    throw UrlError("Invalid URI: " + error + ": \"" + std::string(WithoutQuery(absoluteUrl)) + "\"");
}

std::optional<Url> Url::FromText(std::string_view text, std::string& error) {
    // A NUL would cut the text short on its way into curl, which would then parse only the part
    // before it; a URL holding one names nothing.
    if (text.find('\0') != std::string_view::npos) {
        error = "the URL contains a NUL byte";
        return std::nullopt;
    }
    Handle handle(curl_url());
    if (!handle) {
        error = "out of memory";
        return std::nullopt;
    }
    CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, EncodeUnsafe(Trim(text)).c_str(), kSetFlags);
    if (code != CURLUE_OK) {
        error = curl_url_strerror(code);
        return std::nullopt;
    }
    Url url;
    url.text_ = GetPart(handle.get(), CURLUPART_URL);
    url.scheme_ = GetPart(handle.get(), CURLUPART_SCHEME);
    url.host_ = GetPart(handle.get(), CURLUPART_HOST);
    std::string port = GetPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    // Schemes without ports (file:) report 0.
    if (std::from_chars(port.data(), port.data() + port.size(), url.port_).ec != std::errc{} ||
        url.port_ == 0) {
        url.port_ = -1;
    }
    url.path_ = GetPart(handle.get(), CURLUPART_PATH);
    if (url.path_.empty() || url.path_.front() != '/')
        url.path_.insert(0, "/");
    url.query_ = GetPart(handle.get(), CURLUPART_QUERY);
    url.fragment_ = GetPart(handle.get(), CURLUPART_FRAGMENT);
    return url;
}

std::optional<Url> Url::Resolve(std::string_view relative) const {
    if (relative.find('\0') != std::string_view::npos)
        return std::nullopt;
    Handle handle(curl_url());
    if (!handle)
        return std::nullopt;
    if (curl_url_set(handle.get(), CURLUPART_URL, text_.c_str(), kSetFlags) != CURLUE_OK)
        return std::nullopt;
    if (curl_url_set(handle.get(), CURLUPART_URL, EncodeUnsafe(Trim(relative)).c_str(), kSetFlags) !=
        CURLUE_OK) {
        return std::nullopt;
    }
    return Parse(GetPart(handle.get(), CURLUPART_URL));
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<std::string> PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        const char c = static_cast<char>(high * 16 + low);
        if (c == '\0') return std::nullopt;
        decoded += c;
        i += 2;
    }
    return decoded;
}

}  // namespace Lumo::IO
