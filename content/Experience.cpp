/*
 * Finds the current, next and previous video set of an experience, and reads and writes its file.
 * The position is kept as a videoID, not an index, and each lookup searches videoSets again, so
 * with unique ids reordering the list does not change which set is current. NextSet and
 * PreviousSet only look; moving takes a LoadSet with the found set's videoID. The returned
 * pointers point into videoSets and go stale when that vector reallocates.
 */
#include "content/Experience.h"

#include "player/StatusTextView.h"

#include "content/ContentFileLoad.h"
#include "content/ToolRuntime.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

namespace Lumo {

std::string WithExperienceExtension(std::string path) {
    return Content::WithFileExtension(std::move(path), ".lumo");
}

int Experience::CurrentIndex() const {
    return GetVideoIndexWithID(currentVideoSetID);
}

const VideoSet* Experience::CurrentSet() const {
    if (videoSets.empty())
        return nullptr;
    int index = CurrentIndex();
    // After loading the id is 0; with sets 11 and 12 nothing matches, the index is -1 and the
    // first set is given.
    return &videoSets[index < 0 ? 0 : static_cast<size_t>(index)];
}

const VideoSet* Experience::NextSet() const {
    if (videoSets.empty())
        return nullptr;
    int index = CurrentIndex();
    if (index < 0)
        return &videoSets.front();
    // With three sets, index 2 gives (2 + 1) % 3 = 0, the first.
    return &videoSets[(static_cast<size_t>(index) + 1) % videoSets.size()];
}

const VideoSet* Experience::PreviousSet() const {
    if (videoSets.empty())
        return nullptr;
    int index = CurrentIndex();
    if (index <= 0)
        return &videoSets.back();
    return &videoSets[static_cast<size_t>(index) - 1];
}

VideoSet* Experience::CurrentSet() {
    // as_const picks the const overload; without it this would call itself without end. The cast
    // is valid because this object is not const.
    return const_cast<VideoSet*>(std::as_const(*this).CurrentSet());
}
VideoSet* Experience::NextSet() {
    return const_cast<VideoSet*>(std::as_const(*this).NextSet());
}
VideoSet* Experience::PreviousSet() {
    return const_cast<VideoSet*>(std::as_const(*this).PreviousSet());
}

void Experience::LoadSet(std::int32_t videoID) {
    if (videoID == -1) {
        // Without sets there is no first id; the current id stays as it was.
        if (videoSets.empty())
            return;
        videoID = videoSets.front().videoID;
    }
    currentVideoSetID = videoID;
}

int Experience::GetVideoIndexWithID(std::int32_t id) const {
    for (size_t i = 0; i < videoSets.size(); ++i) {
        if (videoSets[i].videoID == id)
            return static_cast<int>(i);
    }
    return -1;
}

const VideoSet* Experience::GetVideoWithID(std::int32_t id) const {
    int index = GetVideoIndexWithID(id);
    return index < 0 ? nullptr : &videoSets[static_cast<size_t>(index)];
}

VideoSet* Experience::GetVideoWithID(std::int32_t id) {
    return const_cast<VideoSet*>(std::as_const(*this).GetVideoWithID(id));
}

Experience Experience::LoadExperienceFromLocalFile(const std::string& path) {
    const std::string file = WithExperienceExtension(path);
    // Refused before reading, so a huge file never fills the memory.
    IO::Json::ThrowIfTooLarge(static_cast<std::uintmax_t>(IO::Files::FileLength(file)));
    return IO::Json::Parse<Experience>(IO::Files::ReadAllText(file));
}

void Experience::SaveExperience(const std::string& path) {
    // Changes this object before the write, so the pins keep their new values even when
    // WriteAllText throws; ReportSaved is then not reached.
    UpdatePinDistances();
    const std::string target = WithExperienceExtension(path);
    IO::Files::WriteAllText(target, IO::Json::Write(*this, IO::JsonStyle::Pretty));
    ReportSaved(target);
}

void Experience::ReportSaved(const std::string& path) {
    if (StatusTextView* status = StatusTextView::instance()) {
        status->WriteText("Saved:\n" + path, 1, LogType::Log);
    } else {
        Log::Info("Saved:\n" + path);
    }
}

void Experience::UpdatePinDistances() {
    if (!ToolRuntime::isRunning)
        return;
    for (auto& set : videoSets) {
        for (auto& pin : set.gazableModels) {
            // Normalizing first drops the old length: a pin 5 away with a tool distance of 2 ends
            // up 2 away, and saving again does not move it further.
            pin.initialPosition = pin.initialPosition.Normalized() * ToolRuntime::pinToolDistance;
            pin.toolVersion = ToolRuntime::pinsToolVersion;
        }
    }
}

}  // namespace Lumo
