/*
 * Turns a video location into a target to play or a refusal with a message. The tests run from
 * special to general: empty or control characters, then http and https, then file URLs, then any
 * other scheme, and what remains is a local path. The general "://" test has to come after the
 * accepted schemes, which contain it too.
 */
#include "platform/backends/mpv/MpvSource.h"

#include "platform/io/Url.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

namespace Lumo::Mpv {

namespace {

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // The casts are needed because tolower is undefined for negative values, which bytes of
        // UTF-8 text can be where char is signed.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

MpvSource Refuse(std::string problem) {
    return MpvSource{.target = {}, .problem = std::move(problem)};
}

MpvSource LocalFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return Refuse("Video file not found: " + path);
    // Removes dot segments by text alone, so "/v/a/../b.mp4" becomes "/v/b.mp4" before the file is
    // looked for. Directories fail the next test like missing files.
    absolute = absolute.lexically_normal();
    if (!std::filesystem::is_regular_file(absolute, ec))
        return Refuse("Video file not found: " + path);
    return MpvSource{.target = absolute.string(), .problem = {}};
}

}  // namespace

MpvSource ResolveMpvSource(const std::string& location) {
    if (location.empty())
        return Refuse("No video to play: the location is empty");
    if (HasControlCharacter(location))
        return Refuse("Video location refused: it contains control characters");

    if (StartsWithNoCase(location, "http://") || StartsWithNoCase(location, "https://")) {
        const size_t hostStart = location.find("://") + 3;
        if (hostStart >= location.size() || location[hostStart] == '/')
            return Refuse("Video location refused: the URL has no host: " + location);
        if (location.find(' ') != std::string::npos)
            return Refuse("Video location refused: the URL contains spaces: " + location);
        return MpvSource{.target = location, .problem = {}, .remote = true};
    }

    if (StartsWithNoCase(location, "file://")) {
        std::string rest = location.substr(7);
        if (StartsWithNoCase(rest, "localhost/"))
            rest = rest.substr(9);
        if (rest.empty() || rest.front() != '/')
            return Refuse("Video location refused: only local file URLs are played: " + location);
        const std::optional<std::string> path = IO::PercentDecode(rest);
        if (!path)
            return Refuse("Video location refused: the file URL is badly encoded: " + location);
        return LocalFile(*path);
    }

    // Anything else with a scheme would be read by one of libmpv's own protocols.
    if (location.find("://") != std::string::npos)
        return Refuse("Video location refused: unsupported protocol: " + location);
    return LocalFile(location);
}

}  // namespace Lumo::Mpv
