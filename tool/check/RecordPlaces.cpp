/*
 * Walks the lists of a parsed tour to map the index of a kept record back to its index in the
 * file, then builds member paths from that map. WalkList gathers the numbers, the two factories
 * call it on the root, and Path reads what it stored. Only strings and indices are kept, so the
 * parsed nodes need not outlive the walk.
 */
#include "tool/check/RecordPlaces.h"

namespace Lumo::Tool {

namespace {

constexpr std::string_view kVideoSets = "videoSets";
constexpr std::string_view kPins = "gazableModels";
constexpr std::string_view kEntries = "experienceSets";

std::string Indexed(std::string_view list, std::size_t index) {
    return std::string(list) + "[" + std::to_string(index) + "]";
}

// The file index of record `index`; the record index itself when the walk has none for it.
std::size_t PlaceOf(const std::vector<std::size_t>& places, int index) {
    const auto i = static_cast<std::size_t>(index);
    return i < places.size() ? places[i] : i;
}

}  // namespace

std::vector<std::size_t> RecordPlaces::WalkList(const IO::Json::Node& parent, std::string_view key,
                                                const std::string& path, bool withPins) {
    using Kind = IO::Json::Node::Kind;
    std::vector<std::size_t> places;
    IO::Json::Node list;
    if (!parent.Member(key, list) || list.kind() != Kind::Array)
        return places;
    std::size_t index = 0;
    // The index counts nulls too, while places takes only kept records: for [A, null, B] places
    // becomes {0, 2}, and record 1 is reported at [2].
    auto visit = [&](const IO::Json::Node& element) {
        const std::string here = path + Indexed(key, index);
        if (element.kind() == Kind::Null) {
            nulls_.push_back(here);
        } else {
            places.push_back(index);
            // A null set adds no entry here, so pins_ stays in step with sets_ and both take the
            // same record index.
            if (withPins)
                pins_.push_back(WalkList(element, kPins, here + ".", false));
        }
        ++index;
    };
    list.ForEachElement(visit);
    return places;
}

RecordPlaces RecordPlaces::OfExperience(const IO::Json::Node& root) {
    RecordPlaces places(kVideoSets);
    places.sets_ = places.WalkList(root, kVideoSets, {}, true);
    return places;
}

RecordPlaces RecordPlaces::OfPlaylist(const IO::Json::Node& root) {
    RecordPlaces places(kEntries);
    places.sets_ = places.WalkList(root, kEntries, {}, false);
    return places;
}

std::string RecordPlaces::Path(int set, int pin, std::string_view field) const {
    std::string path;
    if (set >= 0) {
        path = Indexed(listName_, PlaceOf(sets_, set));
        if (pin >= 0) {
            const auto s = static_cast<std::size_t>(set);
            // A playlist never fills pins_, so the bounds check below falls back to this empty
            // list and the pin index is used unchanged.
            static const std::vector<std::size_t> kNone;
            path += "." + Indexed(kPins, PlaceOf(s < pins_.size() ? pins_[s] : kNone, pin));
        }
    }
    if (!field.empty()) {
        if (!path.empty())
            path += '.';
        path += field;
    }
    return path;
}

}  // namespace Lumo::Tool
