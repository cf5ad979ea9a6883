// The one rule between local paths and "file://" URLs, and the one test of whether a local
// path lies inside a folder.
//
// A path becomes a URL by percent-encoding every byte that is not an unreserved character, a
// "/" or one of the few that are plain in a path (so "%" becomes "%25", a space "%20", "#"
// "%23"); a URL becomes a path by decoding every escape once. The two are exact inverses, so a
// cached file named "a%2Bb.mp4" travels as "file:///…/a%252Bb.mp4" and is found again under its
// own name. No other code builds or takes apart a "file://" URL.
//
//     std::string url = IO::PathToFileUrl("/cache/videos/100%25.mp4");  // ".../100%2525.mp4"
//     IO::FileUrlToPath(url).path                                          // "/cache/videos/100%25.mp4"
#pragma once

#include <string>
#include <string_view>

namespace Lumo::IO {

// "file://" + the encoded path; a path that does not begin with "/" (a Windows drive) gets
// "file:///" so there are always three slashes before it.
std::string PathToFileUrl(std::string_view path);

// Whether the text begins with the "file:" scheme and "//" (in any case).
bool IsFileUrl(std::string_view text);

struct FileUrlPath {
    std::string path;     // decoded; empty when refused
    std::string problem;  // why the URL names no local file; empty when it does
};

// The local path of a "file://" URL: "file:///p" and "file://localhost/p" name "/p". Refused: a
// URL naming another host, one with a query or a fragment (a file has none; a raw "?" or "#" is
// how an unencoded name gives itself away), a broken escape or one that decodes to a NUL byte.
FileUrlPath FileUrlToPath(std::string_view url);

// Whether the real path of `path` lies inside `folder` (or is the folder): both are made
// absolute, symlinks are resolved as far as the paths exist and "." and ".." are applied to what
// is left, so neither a link nor a climb leads out. Names are compared as written, so a folder
// literally called "%2e%2e" is just a folder. An empty folder contains nothing.
bool IsInsideFolder(const std::string& path, const std::string& folder);

}  // namespace Lumo::IO
