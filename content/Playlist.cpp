/*
 * Finds playlist entries by experienceID, repairs repeated IDs, and reads and writes the playlist
 * file. Lookups go through one linear search that answers the first match, so entries sharing an
 * ID hide each other until MakeExperienceIdsDistinct has run. Loading lets exceptions through to
 * the caller, while saving turns them into a status message and false.
 */
#include "content/Playlist.h"

#include <set>
#include <utility>

#include "content/ContentFileLoad.h"
#include "content/RandomId.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "player/StatusTextView.h"

namespace Lumo::Player {

std::string WithPlaylistExtension(std::string path) {
    return Content::WithFileExtension(std::move(path), ".lumopl");
}

const ExperienceSet* LumoPlayList::CurrentSet() const {
    if (experienceSets.empty())
        return nullptr;
    // An ID that matches no entry gives -1 and falls back to index 0, which exists because the
    // empty list has already returned.
    const int index = GetExperienceIndexWithID(currentVideoSetID);
    return &experienceSets[index < 0 ? 0 : static_cast<size_t>(index)];
}

ExperienceSet* LumoPlayList::CurrentSet() {
    return const_cast<ExperienceSet*>(std::as_const(*this).CurrentSet());
}

int LumoPlayList::GetExperienceIndexWithID(std::int32_t id) const {
    for (size_t i = 0; i < experienceSets.size(); ++i) {
        if (experienceSets[i].experienceID == id)
            return static_cast<int>(i);
    }
    return -1;
}

int LumoPlayList::MakeExperienceIdsDistinct() {
    std::set<std::int32_t> used;
    // All IDs are gathered first, so a fresh one cannot collide with an entry further down. For
    // IDs 0, 0, 5 only the second entry changes, and its new ID is neither 0 nor 5.
    for (const ExperienceSet& entry : experienceSets) used.insert(entry.experienceID);
    std::set<std::int32_t> seen;
    int changed = 0;
    for (ExperienceSet& entry : experienceSets) {
        // The first holder of an ID keeps it, so references to that entry stay valid.
        if (seen.insert(entry.experienceID).second)
            continue;
        std::int32_t fresh = RandomNonNegativeId();
        while (used.count(fresh) != 0) fresh = RandomNonNegativeId();
        used.insert(fresh);
        seen.insert(fresh);
        entry.experienceID = fresh;
        ++changed;
    }
    return changed;
}

const ExperienceSet* LumoPlayList::GetVideoWithID(std::int32_t id) const {
    const int index = GetExperienceIndexWithID(id);
    return index < 0 ? nullptr : &experienceSets[static_cast<size_t>(index)];
}

ExperienceSet* LumoPlayList::GetVideoWithID(std::int32_t id) {
    return const_cast<ExperienceSet*>(std::as_const(*this).GetVideoWithID(id));
}

LumoPlayList LumoPlayList::LoadLumoPlayListFromLocalFile(const std::string& path) {
    const std::string file = WithPlaylistExtension(path);
    // Refused before reading, so a huge file never fills the memory.
    IO::Json::ThrowIfTooLarge(static_cast<std::uintmax_t>(IO::Files::FileLength(file)));
    return IO::Json::Parse<LumoPlayList>(IO::Files::ReadAllText(file));
}

bool LumoPlayList::SaveLumoPlayList(const std::string& path) {
    const std::string target = WithPlaylistExtension(path);
    // This changes the object itself, and the filled name stays even when the write below fails.
    if (mainExperience.empty() && !experienceSets.empty())
        mainExperience = experienceSets.front().name;
    try {
        IO::Files::WriteAllText(target, IO::Json::Write(*this, IO::JsonStyle::Pretty));
    } catch (const std::exception& e) {
        StatusTextView::TryWriteText(std::string("Failed to save:\n") + e.what(), 5, LogType::Error);
        return false;
    }
    StatusTextView::TryWriteText("Saved:\n" + target, 1, LogType::Log);
    return true;
}

}  // namespace Lumo::Player
