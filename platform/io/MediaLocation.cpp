/*
 * Sorts a location by its form and answers with something a video backend can open, or with a
 * reason for refusing it. The checks run from emptiness and control characters through http(s) and
 * file URLs to any other scheme, and what is left is a plain path. File URLs and plain paths both
 * end in LocalFile, which looks at the disk at the time of the call.
 */
#include "platform/io/MediaLocation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/io/FileUrl.h"

namespace Lumo::IO {

namespace {

// The size test comes first because std::equal reads prefix.size() characters from text without a
// bound of its own.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 file names are accepted.
        return u < 0x20 || u == 0x7F;
    });
}

MediaLocation Refuse(std::string problem) {
    return MediaLocation{.target = {}, .problem = std::move(problem)};
}

MediaLocation LocalFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return Refuse("Video file not found: " + path);
    // Folds dot segments by text alone: "/v/a/../b.mp4" becomes "/v/b.mp4".
    absolute = absolute.lexically_normal();
    // Gives false for a folder and on an error as well as for a missing file, so ec needs no look
    // of its own.
    if (!std::filesystem::is_regular_file(absolute, ec))
        return Refuse("Video file not found: " + path);
    // Opening is the only honest test of readability (permissions, access lists, mounts).
    if (!std::ifstream(absolute, std::ios::binary).is_open())
        return Refuse("Video file cannot be read: " + path);
    return MediaLocation{.target = absolute.string(), .problem = {}};
}

}  // namespace

MediaLocation ResolveMediaLocation(const std::string& location) {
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
        return MediaLocation{.target = location, .problem = {}, .remote = true};
    }

    // Has to come before the general "://" test below, which would refuse a file URL.
    if (IsFileUrl(location)) {
        FileUrlPath file = FileUrlToPath(location);
        if (!file.problem.empty())
            return Refuse("Video location refused: " + file.problem + ": " + location);
        return LocalFile(file.path);
    }

    // Anything else with a scheme would be read by one of the decoder's own protocols.
    if (location.find("://") != std::string::npos)
        return Refuse("Video location refused: unsupported protocol: " + location);
    return LocalFile(location);
}

}  // namespace Lumo::IO
