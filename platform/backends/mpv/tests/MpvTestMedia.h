// Real media files for the libmpv tests, made once per test program with the ffmpeg program,
// and a loop that drives a backend in real time until a condition holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/backends/mpv/MpvVideoBackend.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Mpv::Testing {

// Runs a program with its arguments (no shell) and waits; true when it exited with 0.
bool RunProgram(const std::vector<std::string>& argv);
bool HaveProgram(const std::string& name);

// Makes an H.264 test picture of the given size, rate and length in `path`; with `tone`, a
// 440 Hz sine sound track as well. `faststart` puts the index at the front of the file.
bool MakeTestVideo(const std::string& path, int width, int height, int fps, double seconds, bool tone = false,
                   bool faststart = true);
// Keeps the first `fraction` of a file's bytes in a new file.
void WriteTruncatedCopy(const std::string& from, const std::string& to, double fraction);
// Bytes that are no video at all.
void WriteRandomBytes(const std::string& path, size_t count);

// The generated files, shared by all tests of a program.
struct TestMedia {
    std::string clip1s;     // 256x128, 30 fps, 1 s
    std::string clipAudio;  // 320x160, 30 fps, 1.5 s, with sound
    std::string truncated;  // 4 s, index first, cut in half
    std::string noIndex;    // 4 s, index last, cut in half (so the index is gone)
    std::string garbage;    // random bytes named .mp4
    std::string spaced;     // clip1s in a folder whose name has a space
};
// Null when ffmpeg is missing or failed.
const TestMedia* SharedTestMedia();

// What a backend reported while pumped.
struct Reported {
    std::vector<Media::VideoBackendEvent> events;
    size_t Count(Media::VideoBackendEvent::Kind kind) const;
    std::string FirstError() const;
};

// Polls (and renders into `texture` when given) until `done` holds, waiting on the backend
// between polls; false when `maxSeconds` of real time pass first.
bool PumpUntil(MpvVideoBackend& backend, Reported& reported, const std::function<bool()>& done,
               double maxSeconds, Media::Texture* texture = nullptr);
// Pumps for `seconds` of real time.
void PumpFor(MpvVideoBackend& backend, Reported& reported, double seconds, Media::Texture* texture = nullptr);

}  // namespace Lumo::Mpv::Testing
