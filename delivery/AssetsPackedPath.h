// Turns names that come from outside (endpoint paths, asset names, zip entry names) into
// relative paths made only of plain segments, so that joining one to a folder can never reach
// outside that folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Lumo::Cache::PackedPath {

// "\" and "/" both separate segments; empty and "." segments are dropped. None when a segment
// is "..", the text holds a NUL byte, or nothing is left.
std::optional<std::string> Normalize(std::string_view name);

// Whether the name is already a relative path of plain segments ("a/b.mp4"): no leading or
// doubled "/", no "\", no "." or ".." segment, no NUL byte.
bool IsPlainRelative(std::string_view name);

// The extension after the last "." of the last segment, without the dot; empty when none.
std::string_view Extension(std::string_view name);
// The last segment up to its last "."; the whole segment when it has no ".".
std::string_view Stem(std::string_view name);

}  // namespace Lumo::Cache::PackedPath
