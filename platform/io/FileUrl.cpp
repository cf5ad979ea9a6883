/*
 * Converts between local paths and file URLs byte by byte, and tests containment on resolved
 * paths. PathToFileUrl() escapes whatever StaysPlain() does not accept. FileUrlToPath() strips the
 * scheme and a local host, checks the text while it is still encoded, and decodes last; a refusal
 * comes back as a result with a problem and an empty path, not as an exception.
 */
#include "platform/io/FileUrl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/io/Url.h"

namespace Lumo::IO {

namespace {

constexpr std::string_view kScheme = "file://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // The casts matter for bytes above 127: a negative char passed to tolower is
               // undefined behaviour.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Unreserved characters, the separator, and the sub-delimiters that never begin a URL part.
bool StaysPlain(unsigned char c) {
    if (std::isalnum(c))
        return true;
    switch (c) {
        case '-': case '.': case '_': case '~': case '/':
        case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
        case ';': case '=': case ':': case '@':
            return true;
        // "?", "#" and "%" end up here; left plain, they would read as a query, a fragment or an
        // escape.
        default:
            return false;
    }
}

FileUrlPath Refused(std::string problem) {
    return FileUrlPath{.path = {}, .problem = std::move(problem)};
}

}  // namespace

std::string PathToFileUrl(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url(kScheme);
    if (path.empty() || path.front() != '/')
        url += '/';
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (StaysPlain(byte)) {
            url += c;
        } else {
            url += '%';
            // High half first: byte 0xC3 has the halves 12 and 3 and becomes "%C3".
            url += kHex[byte >> 4];
            url += kHex[byte & 0xF];
        }
    }
    return url;
}

bool IsFileUrl(std::string_view text) {
    return StartsWithNoCase(text, kScheme);
}

FileUrlPath FileUrlToPath(std::string_view url) {
    if (!IsFileUrl(url))
        return Refused("not a file URL");
    std::string_view rest = url.substr(kScheme.size());
    // Only the nine letters of "localhost" are removed, so the slash that starts the path remains.
    if (StartsWithNoCase(rest, "localhost/"))
        rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/')
        return Refused("only local file URLs are played");
    // This has to precede decoding: an escaped "%3F" is a legitimate part of a name, and once
    // decoded it would look like a raw "?".
    if (rest.find_first_of("?#") != std::string_view::npos)
        return Refused("the file URL has a query or a fragment");
    std::optional<std::string> path = PercentDecode(rest);
    if (!path)
        return Refused("the file URL is badly encoded");
    return FileUrlPath{.path = std::move(*path), .problem = {}};
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    if (path.empty() || folder.empty())
        return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(fs::absolute(path, ec), ec);
    // A path that cannot be resolved counts as outside.
    if (ec)
        return false;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        return false;
    // A trailing separator leaves an empty last element; it says nothing about containment.
    auto baseEnd = base.end();
    if (!base.empty() && base.filename().empty())
        --baseEnd;
    // Comparing whole elements keeps "/cache/videos2/a.mp4" out of "/cache/videos", which a plain
    // string prefix test would let in. The path is inside when every element of the folder was
    // matched.
    auto [baseIt, realIt] = std::mismatch(base.begin(), baseEnd, real.begin(), real.end());
    return baseIt == baseEnd;
}

}  // namespace Lumo::IO
