// An absolute URL split into its parts, parsed by curl's URL API (RFC 3986).
//
// Characters a URL cannot carry are percent-encoded on the way in (a raw space becomes %20, a
// raw "é" %C3%A9, a "%" that begins no escape %25; existing %XX escapes stay as written), and
// dot segments of the path are removed. The parts are kept in their escaped form. Text holding
// a NUL byte is no URL.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Lumo::IO {

class UrlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Url {
public:
    // None when the text is not an absolute URL.
    static std::optional<Url> Parse(std::string_view absoluteUrl);
    // Raises UrlError "Invalid URI: ..." when the text is not an absolute URL.
    static Url ParseOrThrow(std::string_view absoluteUrl);

    const std::string& scheme() const { return scheme_; }
    const std::string& host() const { return host_; }
    // The port given in the URL, else the scheme's default; -1 when neither is known.
    int port() const { return port_; }
    // Escaped, always beginning with "/".
    const std::string& path() const { return path_; }
    // Without the leading "?"; empty when there is none.
    const std::string& query() const { return query_; }
    // Without the leading "#"; empty when there is none.
    const std::string& fragment() const { return fragment_; }

    // The reference resolved against this URL, as a browser would; none when that fails.
    std::optional<Url> Resolve(std::string_view relative) const;
    std::string ToString() const { return text_; }

    bool operator==(const Url& other) const { return text_ == other.text_; }

private:
    Url() = default;
    static std::optional<Url> FromText(std::string_view text, std::string& error);

    std::string text_;
    std::string scheme_;
    std::string host_;
    int port_ = -1;
    std::string path_;
    std::string query_;
    std::string fragment_;
};

// Decodes every %XX escape; a broken escape or an encoded NUL gives none, since the text can
// then not name a file faithfully.
std::optional<std::string> PercentDecode(std::string_view text);

}  // namespace Lumo::IO
