// Where the records the reader kept stand in the file, so that findings name the file's own
// member paths.
//
// The reader leaves a null out of a list of records (a set, a pin, a playlist entry) with a
// warning, so the record at index i of a list may stand further down in the file. This walks the
// parsed text once, notes the file index of every kept record and the path of every null left
// out, and turns record indices into paths: Path(2, 0, "transitionToID") is
// "videoSets[2].gazableModels[0].transitionToID" when no null stands before them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Json.h"

namespace Lumo::Tool {

class RecordPlaces {
public:
    // An experience: "videoSets" and the "gazableModels" of each set.
    static RecordPlaces OfExperience(const IO::Json::Node& root);
    // A playlist: "experienceSets".
    static RecordPlaces OfPlaylist(const IO::Json::Node& root);

    // The path of a member: of the root record (set -1), of a set or entry (pin -1), or of a pin;
    // an empty field names the record itself.
    std::string Path(int set, int pin, std::string_view field) const;

    // The paths of the nulls the reader left out, in file order.
    const std::vector<std::string>& NullEntries() const { return nulls_; }

private:
    explicit RecordPlaces(std::string_view listName) : listName_(listName) {}
    // The file indices of the records kept from the list below `parent[key]`, in file order;
    // nulls are noted under `path`, and withPins walks each set's pins on the way.
    std::vector<std::size_t> WalkList(const IO::Json::Node& parent, std::string_view key, const std::string& path,
                                      bool withPins);

    std::string_view listName_;
    std::vector<std::size_t> sets_;
    std::vector<std::vector<std::size_t>> pins_;
    std::vector<std::string> nulls_;
};

}  // namespace Lumo::Tool
