/*
 * Makes the test videos by running ffmpeg and drives a backend through rounds of polling,
 * rendering and waiting. SharedTestMedia does its work on the first call and gives the same answer
 * on later ones. The damaged files are cut from whole videos made for that purpose. PumpUntil
 * collects events in a Reported that belongs to the caller, so counts add up over several pumps
 * until the caller empties it.
 */
#include "platform/backends/mpv/tests/MpvTestMedia.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "platform/testing/Process.h"

namespace Lumo::Mpv::Testing {

bool RunProgram(const std::vector<std::string>& argv) { return Lumo::Testing::RunProgram(argv); }

bool HaveProgram(const std::string& name) { return Lumo::Testing::HaveProgram(name); }

// Builds the arguments in the order ffmpeg needs: inputs, then output options, then the output
// path. For 256, 128 and 30 the picture input reads testsrc=size=256x128:rate=30.
bool MakeTestVideo(const std::string& path, int width, int height, int fps, double seconds, bool tone,
                   bool faststart) {
    const std::string length = std::to_string(seconds);
    std::vector<std::string> argv = {"ffmpeg",
                                     "-nostdin",
                                     "-y",
                                     "-loglevel",
                                     "error",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) +
                                         ":rate=" + std::to_string(fps)};
    if (tone) {
        argv.insert(argv.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"});
    }
    // Has to follow the last input: placed before an -i, the -t would limit that input instead of
    // the output, and both generators run on without end. With -g 15 a key frame comes at least
    // every 15 frames, half a second at 30 fps.
    argv.insert(argv.end(),
                {"-t", length, "-c:v", "libx264", "-preset", "ultrafast", "-g", "15", "-pix_fmt", "yuv420p"});
    if (tone)
        argv.insert(argv.end(), {"-c:a", "aac", "-b:a", "64k"});
    // Left out, ffmpeg writes the index at the end of the file, where cutting the file removes it.
    if (faststart)
        argv.insert(argv.end(), {"-movflags", "+faststart"});
    argv.push_back(path);
    return RunProgram(argv);
}

// Expects a fraction from 0 to 1, as a larger one would pad the copy with zero bytes. Half of 1001
// bytes keeps 500. A source that cannot be opened gives an empty copy.
void WriteTruncatedCopy(const std::string& from, const std::string& to, double fraction) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * fraction));
    std::ofstream(to, std::ios::binary) << bytes;
}

void WriteRandomBytes(const std::string& path, size_t count) {
    // The fixed seed gives the same bytes on each run.
    std::mt19937 random(12345);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    std::ofstream(path, std::ios::binary) << bytes;
}

// A null result is kept like any other, so after a failure ffmpeg is not tried again and later
// callers get null too.
const TestMedia* SharedTestMedia() {
    // Made once and kept for the whole program; the folder goes when the program ends.
    static const std::unique_ptr<Lumo::Testing::TempDir> dir = std::make_unique<Lumo::Testing::TempDir>();
    static const std::unique_ptr<TestMedia> media = []() -> std::unique_ptr<TestMedia> {
        if (!HaveProgram("ffmpeg"))
            return nullptr;
        auto m = std::make_unique<TestMedia>();
        const std::string root = dir->Str();
        m->clip1s = root + "/clip1s.mp4";
        m->clipAudio = root + "/clip-audio.mp4";
        m->truncated = root + "/truncated.mp4";
        m->noIndex = root + "/no-index.mp4";
        m->garbage = root + "/garbage.mp4";
        m->spaced = root + "/with space/clip 1s.mp4";
        const std::string long4s = root + "/long4s.mp4", long4sTail = root + "/long4s-tail.mp4";
        if (!MakeTestVideo(m->clip1s, 256, 128, 30, 1.0) ||
            !MakeTestVideo(m->clipAudio, 320, 160, 30, 1.5, true) ||
            !MakeTestVideo(long4s, 256, 128, 30, 4.0, false, true) ||
            !MakeTestVideo(long4sTail, 256, 128, 30, 4.0, false, false))
            return nullptr;
        // The same cut does different damage: with the index in front the file still opens and
        // gives out halfway, without it the file is not recognised at all.
        WriteTruncatedCopy(long4s, m->truncated, 0.5);
        WriteTruncatedCopy(long4sTail, m->noIndex, 0.5);
        WriteRandomBytes(m->garbage, 64 * 1024);
        std::filesystem::create_directories(std::filesystem::path(m->spaced).parent_path());
        std::filesystem::copy_file(m->clip1s, m->spaced);
        return m;
    }();
    return media.get();
}

size_t Reported::Count(Media::VideoBackendEvent::Kind kind) const {
    size_t count = 0;
    for (const auto& event : events) count += event.kind == kind ? 1 : 0;
    return count;
}

// Empty when no error came, so tests compare it with "" to show that nothing went wrong.
std::string Reported::FirstError() const {
    for (const auto& event : events) {
        if (event.kind == Media::VideoBackendEvent::Kind::Error)
            return event.message;
    }
    return {};
}

// Each round polls, renders and only then asks done, so done sees the newest events. The deadline
// is checked after done, so at least one round runs even with no time given, and success in the
// last round still counts.
bool PumpUntil(MpvVideoBackend& backend, Reported& reported, const std::function<bool()>& done,
               double maxSeconds, Media::Texture* texture) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (true) {
        backend.Poll(reported.events);
        if (texture)
            backend.Render(*texture);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        backend.WaitForActivity(0.01);
    }
}

void PumpFor(MpvVideoBackend& backend, Reported& reported, double seconds, Media::Texture* texture) {
    // The condition never holds, so running out of time is the normal end and the false result is
    // dropped.
    PumpUntil(
        backend, reported, [] { return false; }, seconds, texture);
}

}  // namespace Lumo::Mpv::Testing
