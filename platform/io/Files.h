// Whole-file reads and writes and the few directory operations the system needs, over
// std::filesystem.
//
// Writes that replace a file go through a temporary file beside the target that is renamed into
// place, so a crash leaves either the old or the new file and never a half-written one. Every
// failure is an IOError whose message names the path and the reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Lumo::IO {

class IOError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Lumo::IO

namespace Lumo::IO::Files {

std::string ReadAllText(const std::filesystem::path& path);
std::vector<std::uint8_t> ReadAllBytes(const std::filesystem::path& path);

// Replace the file atomically; the parent directory must exist.
void WriteAllText(const std::filesystem::path& path, std::string_view text);
void WriteAllBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Appends to the end of the file, creating it when missing.
void AppendText(const std::filesystem::path& path, std::string_view text);

// These never throw: a path that cannot be inspected counts as missing.
bool Exists(const std::filesystem::path& path);
bool FileExists(const std::filesystem::path& path);
bool DirectoryExists(const std::filesystem::path& path);
// Size in bytes of a regular file; 0 when it is missing or not a file.
std::int64_t FileLength(const std::filesystem::path& path);

// Deletes a file; a missing file is not an error, a directory is.
void DeleteFile(const std::filesystem::path& path);
// Creates the directory with all missing parents; succeeds when it already exists.
void CreateDirectories(const std::filesystem::path& path);
// Renames a file or a whole directory; fails when the source is missing or the destination
// already exists, so nothing is ever overwritten by a move.
void Move(const std::filesystem::path& from, const std::filesystem::path& to);
// Full paths of the files directly inside dir (no subdirectories) whose names match pattern,
// where "*" matches any run of characters and "?" any single one; in directory order.
std::vector<std::string> ListFiles(const std::filesystem::path& dir, std::string_view pattern);

// Whether name matches the pattern rules of ListFiles.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace Lumo::IO::Files
