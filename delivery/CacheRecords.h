// The reading and writing behind the record helpers of CacheUtils: records kept as files in
// the cache (the playlist configuration, the signed-in user, playlists) go through the one
// JSON mapping, written compact and 7-bit ASCII (other characters as \u escapes, so nothing
// is lost) and replaced atomically.
//
// Readers never raise: a missing, unreadable, oversized or damaged file gives none, and the
// damaged file is left where it is. How the failure is reported depends on the caller.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/Json.h"

namespace Lumo::Cache::CacheRecords {

enum class Report {
    // A missing file is normal; other failures go to the exception logger.
    ExceptionLog,
    // A missing file and every failure are written to the status text as errors.
    StatusText,
};

// Makes the file's directory and replaces the file with the text; false when the directory
// could not be made. A failure to write the file raises IO::IOError.
bool SaveText(std::string_view text, const std::string& path);

// The whole text of the file, or none when it is missing (reported as the style says). Raises
// for a file that is too large for a record or cannot be read.
std::optional<std::string> ReadText(const std::string& path, Report report);
void ReportFailure(const std::exception& e, Report report);

template <class T>
std::optional<T> Load(const std::string& path, Report report) {
    try {
        std::optional<std::string> text = ReadText(path, report);
        if (!text)
            return std::nullopt;
        return IO::Json::Parse<T>(*text);
    } catch (const std::exception& e) {
        ReportFailure(e, report);
        return std::nullopt;
    }
}

}  // namespace Lumo::Cache::CacheRecords
