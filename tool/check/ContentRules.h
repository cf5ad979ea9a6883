// The offline rules of the tour linter, over the records the loader read from a file: pin kinds,
// teleport targets, duplicate ids, and the locations of the files the records name.
//
// A location is either an http(s) URL, which must be well-formed (the rule the downloads use,
// delivery/ExperienceFiles.h), or a local location (a "file://" URL, a plain path, another
// scheme), which must pass the player's own rule of delivery/TourLocations.h. Pin kinds are read
// in the numbering the pin has (content/ExperienceVersion.h), so the kinds 3 and 4 of a format
// 4.0 experience are teleportation pins.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/Experience.h"
#include "content/Playlist.h"
#include "tool/check/Finding.h"
#include "tool/check/RecordPlaces.h"

namespace Lumo::Tool {

// Collects the findings of one file.
class FindingList {
public:
    explicit FindingList(std::string file) : file_(std::move(file)) {}
    void Add(std::string member, std::string_view code, std::string message, std::int32_t line = 0,
             std::int32_t column = 0);
    const std::string& File() const { return file_; }
    std::vector<Finding> Take() { return std::move(findings_); }

private:
    std::string file_;
    std::vector<Finding> findings_;
};

struct LocationProblem {
    std::string_view code;  // FindingCode::kMalformedUrl or kRefusedLocation
    std::string message;
};

// None when the player may fetch or open the location.
std::optional<LocationProblem> CheckLocation(const std::string& location);

void CheckExperienceRecords(const Experience& experience, const RecordPlaces& places, FindingList& findings);
void CheckPlaylistRecords(const Player::LumoPlayList& playlist, const RecordPlaces& places, FindingList& findings);

}  // namespace Lumo::Tool
