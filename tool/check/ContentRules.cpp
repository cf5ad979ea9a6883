/*
 * Walks the records of an experience or a playlist and appends a finding for each broken rule,
 * without fetching anything. Ids go through a register that remembers the first holder, and file
 * locations go through CheckLocation, which the two record checks share. Record indices are turned
 * into member paths by the places object, where a pin index of -1 stands for the set or entry
 * itself. Findings come out grouped by rule pass, not in file order.
 */
#include "tool/check/ContentRules.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "content/ExperienceVersion.h"
#include "delivery/ExperienceFiles.h"
#include "delivery/LoggedUrl.h"
#include "delivery/TourLocations.h"

namespace Lumo::Tool {

namespace {

bool HasWebScheme(const std::string& location) {
    std::string start = location.substr(0, 6);
    std::transform(start.begin(), start.end(), start.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return start.starts_with("http:") || start.starts_with("https:");
}

// Notes each id with the place that holds it first; a later holder is a duplicate of that one.
class IdRegister {
public:
    // The place that already holds the id, or null when this is its first holder.
    const std::string* Claim(std::int32_t id, std::string place) {
        // emplace leaves an existing entry untouched, so a third holder is also reported against
        // the first. The returned pointer stays valid while the register lives, since map nodes do
        // not move.
        auto [it, inserted] = holders_.emplace(id, std::move(place));
        return inserted ? nullptr : &it->second;
    }

private:
    std::map<std::int32_t, std::string> holders_;
};

// The finding lands on the later record: if sets 0 and 2 both have id 7, set 2 gets "duplicate id
// (7)" and the message names set 0.
void CheckId(IdRegister& ids, std::int32_t id, const std::string& record, std::string_view field,
             FindingList& findings) {
    if (const std::string* first = ids.Claim(id, record))
        findings.Add(record + "." + std::string(field), FindingCode::kDuplicateId,
                     "duplicate id (" + std::to_string(id) + "), also held by " + *first);
}

void CheckNamings(const std::vector<Cache::FileNaming>& namings, const RecordPlaces& places, FindingList& findings) {
    for (const Cache::FileNaming& naming : namings) {
        if (auto problem = CheckLocation(naming.url))
            findings.Add(places.Path(naming.set, naming.pin, naming.field), problem->code, problem->message);
    }
}

}  // namespace

void FindingList::Add(std::string member, std::string_view code, std::string message, std::int32_t line,
                      std::int32_t column) {
    findings_.push_back(Finding{file_, std::move(member), std::string(code), std::move(message), line, column});
}

std::optional<LocationProblem> CheckLocation(const std::string& location) {
    // An empty location names no file, so there is nothing to check.
    if (location.empty())
        return std::nullopt;
    if (HasWebScheme(location)) {
        if (Cache::IsWellFormedAbsoluteUrl(location))
            return std::nullopt;
        return LocationProblem{FindingCode::kMalformedUrl, "not a well-formed URL: " + Cache::UrlForLog(location)};
    }
    if (std::string refusal = Cache::TourLocations::RefusalOf(location); !refusal.empty())
        return LocationProblem{FindingCode::kRefusedLocation, std::move(refusal)};
    return std::nullopt;
}

void CheckExperienceRecords(const Experience& experience, const RecordPlaces& places, FindingList& findings) {
    IdRegister setIds;
    const auto& sets = experience.videoSets;
    // Set ids are compared across the whole experience in a pass of their own, so these findings
    // precede those about pins.
    for (size_t s = 0; s < sets.size(); ++s)
        CheckId(setIds, sets[s].videoID, places.Path(static_cast<int>(s), -1, {}), "videoID", findings);

    for (size_t s = 0; s < sets.size(); ++s) {
        // A fresh register for each set: pin ids need to be unique only within their set.
        IdRegister pinIds;
        const auto& pins = sets[s].gazableModels;
        for (size_t p = 0; p < pins.size(); ++p) {
            const GazableModel& pin = pins[p];
            const std::string record = places.Path(static_cast<int>(s), static_cast<int>(p), {});
            CheckId(pinIds, pin.pinID, record, "pinID", findings);
            // The kind is judged after translation to the current numbering, while the message
            // shows the raw number the file holds. Only kind 0 has its target looked up, so a
            // stale transitionToID on another kind is not reported.
            const std::optional<std::int32_t> kind = CurrentPinKind(experience, pin);
            if (!kind) {
                findings.Add(record + ".gazableType", FindingCode::kUnknownPinKind,
                             "unknown pin kind (" + std::to_string(pin.gazableType) + ")" +
                                 (UsesCombinedNumbering(experience, pin) ? " in the numbering of format 4.0" : ""));
            } else if (*kind == 0 && experience.GetVideoIndexWithID(pin.transitionToID) < 0) {
                findings.Add(record + ".transitionToID", FindingCode::kUnknownTarget,
                             "names no set (" + std::to_string(pin.transitionToID) + ")");
            }
        }
    }
    CheckNamings(Cache::FileNamingsOfExperience(experience), places, findings);
}

void CheckPlaylistRecords(const Player::LumoPlayList& playlist, const RecordPlaces& places, FindingList& findings) {
    IdRegister entryIds;
    const auto& entries = playlist.experienceSets;
    for (size_t e = 0; e < entries.size(); ++e)
        CheckId(entryIds, entries[e].experienceID, places.Path(static_cast<int>(e), -1, {}), "experienceID", findings);
    CheckNamings(Cache::FileNamingsOfPlaylist(playlist), places, findings);
}

}  // namespace Lumo::Tool
