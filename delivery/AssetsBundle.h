// AssetsBundle: a packed bundle of assets in a zip file (an expansion file, or the built-in
// resources when they ship as one archive), opened once and kept open.
//
// Assets are found by their full entry name. A player needs real files for its media, so an
// asset is extracted on first use into a folder the caller names and reused from there while
// the copy is as long as the entry and newer than the bundle. Extraction writes a temporary
// file that is renamed into place, so a failed or interrupted one never leaves a partial asset
// under the final name. Only entries whose names are plain relative paths are extracted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct zip;

namespace Lumo::Cache {

class AssetsBundle {
public:
    // The bundle, or null with the reason in *error when the file is not a readable zip.
    static std::shared_ptr<AssetsBundle> Open(const std::string& path, std::string* error);
    ~AssetsBundle();
    AssetsBundle(const AssetsBundle&) = delete;
    AssetsBundle& operator=(const AssetsBundle&) = delete;

    const std::string& path() const { return path_; }
    bool Contains(std::string_view entryName) const;
    // Every entry name in archive order, as the archive spells them.
    const std::vector<std::string>& EntryNames() const { return names_; }

    // The full path of the extracted copy of the entry, at folder/entryName; none (with a
    // warning in the log) when the entry is missing, its name is not a plain relative path, or
    // the copy could not be written.
    std::optional<std::string> Extract(std::string_view entryName, const std::filesystem::path& folder);

private:
    AssetsBundle(std::string path, zip* archive);
    bool UpToDate(const std::filesystem::path& copy, std::uint64_t size) const;
    void WriteEntry(std::uint64_t index, const std::filesystem::path& copy);

    std::string path_;
    zip* archive_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::uint64_t> index_;
};

}  // namespace Lumo::Cache
