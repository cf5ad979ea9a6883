/*
 * Checks one tour file in stages: reading the text, walking its JSON for nulls and record places,
 * loading it into records, applying the rules and, if asked, probing the media. A failure in
 * reading, parsing or loading ends the check, but the findings gathered so far are still returned.
 * The places from the JSON walk let the later stages name members by their position in the file.
 */
#include "tool/check/TourChecker.h"

#include <optional>

#include "content/Experience.h"
#include "content/Playlist.h"
#include "delivery/ExperienceFiles.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "tool/check/ContentRules.h"
#include "tool/check/MediaProbe.h"
#include "tool/check/RecordPlaces.h"

namespace Lumo::Tool {

namespace {

enum class FileKind { Experience, Playlist };

// The match is case-sensitive and looks at the end of the name only; ".lumopl" does not end in
// ".lumo", so the order of the two tests does not matter.
std::optional<FileKind> KindOf(const std::string& file) {
    if (file.ends_with(".lumo"))
        return FileKind::Experience;
    if (file.ends_with(".lumopl"))
        return FileKind::Playlist;
    return std::nullopt;
}

// The reader's messages name the member first: JSON member "videoSets[0].videoID" must be ...
void AddMemberError(const std::string& what, FindingList& findings) {
    constexpr std::string_view kLead = "JSON member \"";
    if (what.starts_with(kLead)) {
        // The member ends at the first quote followed by a space, and end + 2 skips both: for the
        // message above, the member is videoSets[0].videoID and the text starts at "must be". A
        // message of another shape is kept whole, with no member.
        const size_t end = what.find("\" ", kLead.size());
        if (end != std::string::npos) {
            findings.Add(what.substr(kLead.size(), end - kLead.size()), FindingCode::kInvalidMember,
                         what.substr(end + 2));
            return;
        }
    }
    findings.Add({}, FindingCode::kInvalidMember, what);
}

}  // namespace

TourChecker::TourChecker(TourCheckOptions options) : options_(options) {}

// Defined here, where MediaProbe is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TourChecker::~TourChecker() = default;

std::vector<Finding> TourChecker::Check(const std::string& file) {
    FindingList findings(file);
    const std::optional<FileKind> kind = KindOf(file);
    if (!kind) {
        findings.Add({}, FindingCode::kUnreadable, "not an experience (.lumo) or playlist (.lumopl) file");
        return findings.Take();
    }

    std::string text;
    try {
        if (!IO::Files::FileExists(file))
            throw IO::IOError("no such file");
        // The size is tested before the text is loaded, so an oversized file is not read into
        // memory.
        IO::Json::ThrowIfTooLarge(static_cast<std::uintmax_t>(IO::Files::FileLength(file)));
        text = IO::Files::ReadAllText(file);
    } catch (const std::exception& e) {
        findings.Add({}, FindingCode::kUnreadable, std::string("cannot be read: ") + e.what());
        return findings.Take();
    }

    std::optional<RecordPlaces> places;
    try {
        IO::Json::Inspect(text, [&](const IO::Json::Node& root) {
            places = *kind == FileKind::Experience ? RecordPlaces::OfExperience(root) : RecordPlaces::OfPlaylist(root);
        });
    } catch (const IO::JsonError& e) {
        // With no position found, line and column are passed as 0, and the text report then leaves
        // them out.
        const auto at = IO::Json::LocateSyntaxError(text);
        findings.Add({}, FindingCode::kMalformedJson, e.what(), at ? static_cast<std::int32_t>(at->line) : 0,
                     at ? static_cast<std::int32_t>(at->column) : 0);
        return findings.Take();
    }
    for (const std::string& null : places->NullEntries())
        findings.Add(null, FindingCode::kNullEntry, "is null; the player leaves the entry out");

    std::vector<Cache::FileNaming> namings;
    try {
        if (*kind == FileKind::Experience) {
            const Experience experience = Experience::LoadExperienceFromLocalFile(file);
            CheckExperienceRecords(experience, *places, findings);
            namings = Cache::FileNamingsOfExperience(experience);
        } else {
            const Player::LumoPlayList playlist = Player::LumoPlayList::LoadLumoPlayListFromLocalFile(file);
            CheckPlaylistRecords(playlist, *places, findings);
            namings = Cache::FileNamingsOfPlaylist(playlist);
        }
    } catch (const IO::JsonError& e) {
        // The text has already parsed as JSON by now, so the error is treated as one about a
        // member rather than syntax.
        AddMemberError(e.what(), findings);
        return findings.Take();
    } catch (const std::exception& e) {
        findings.Add({}, FindingCode::kUnreadable, std::string("cannot be read: ") + e.what());
        return findings.Take();
    }

    if (options_.online) {
        if (!probe_)
            probe_ = std::make_unique<MediaProbe>(options_.connectSeconds, options_.noDataSeconds,
                                                  options_.decodeSeconds);
        for (const Cache::FileNaming& naming : namings) {
            // A location the offline rules refuse is reported there and never fetched or opened.
            if (CheckLocation(naming.url))
                continue;
            if (auto problem = probe_->Probe(naming.url))
                findings.Add(places->Path(naming.set, naming.pin, naming.field), problem->code, problem->message);
        }
    }
    return findings.Take();
}

}  // namespace Lumo::Tool
