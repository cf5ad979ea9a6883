/*
 * Splits names at either slash and judges them segment by segment. Normalize rebuilds a name from
 * its segments, and IsPlainRelative accepts just the names that this rebuilding leaves unchanged.
 * Stem and Extension return views into the caller's text, so that text must outlive them.
 */
#include "delivery/AssetsPackedPath.h"

namespace Lumo::Cache::PackedPath {

std::optional<std::string> Normalize(std::string_view name) {
    if (name.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string out;
    size_t start = 0;
    // The index runs one past the end so that the last segment is handled without a closing slash:
    // "a\b//c" gives "a/b/c".
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/' && name[i] != '\\')
            continue;
        std::string_view segment = name.substr(start, i - start);
        start = i + 1;
        if (segment.empty() || segment == ".")
            continue;
        // Refused rather than resolved: a name that climbs is not one this program wrote.
        if (segment == "..")
            return std::nullopt;
        if (!out.empty())
            out += '/';
        out += segment;
    }
    if (out.empty())
        return std::nullopt;
    return out;
}

bool IsPlainRelative(std::string_view name) {
    auto normalized = Normalize(name);
    return normalized && *normalized == name;
}

std::string_view Stem(std::string_view name) {
    size_t slash = name.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? last : last.substr(0, dot);
}

std::string_view Extension(std::string_view name) {
    size_t slash = name.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    // Searching after the last slash keeps a folder's dot out: "v1.2/clip" has no extension.
    size_t dot = last.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : last.substr(dot + 1);
}

}  // namespace Lumo::Cache::PackedPath
