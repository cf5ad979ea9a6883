// lumo-bench-decode: decodes a whole video file through the project's libmpv backend without
// a picture or sound, as fast as the backend lets it, and exits. The project's side of the
// decode benchmark, a whole process like the ffmpeg and mpv programs it is compared with.
//
//     lumo-bench-decode FILE
//
// The headless backend plays in real time, so the file is stepped through frame by frame
// (each step decodes and shows the next frame at once) until the backend reports the end.
// Prints key=value lines: frames (steps taken) and media_s (the position reached).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/mpv/MpvVideoBackend.h"
#include "platform/core/Log.h"

namespace {

using Kind = Lumo::Media::VideoBackendEvent::Kind;
enum class Outcome { Reached, Finished, Failed };

// Polls until `reached` holds or the backend reports the end; Failed on an error or after
// `seconds` without any activity.
Outcome PollUntil(Lumo::Mpv::MpvVideoBackend& backend, double seconds, const std::function<bool()>& reached) {
    std::vector<Lumo::Media::VideoBackendEvent> events;
    while (true) {
        events.clear();
        backend.Poll(events);
        for (const auto& event : events) {
            if (event.kind == Kind::Error) {
                std::fprintf(stderr, "lumo-bench-decode: %s\n", event.message.c_str());
                return Outcome::Failed;
            }
            if (event.kind == Kind::Finished)
                return Outcome::Finished;
        }
        if (reached())
            return Outcome::Reached;
        if (!backend.WaitForActivity(seconds))
            return Outcome::Failed;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumo-bench-decode FILE\n");
        return 2;
    }
    Lumo::Log::SetConsoleLevel(Lumo::Log::Level::Warning);
    Lumo::Mpv::MpvVideoBackend backend({.output = Lumo::Mpv::MpvOutput::Headless, .audioOutput = "null"});
    bool prepared = false;
    backend.Open(argv[1], nullptr);
    // Prepared arrives as an event; the position check never holds before it.
    std::vector<Lumo::Media::VideoBackendEvent> events;
    for (int wait = 0; wait < 3000 && !prepared; ++wait) {
        events.clear();
        backend.Poll(events);
        for (const auto& event : events) {
            if (event.kind == Kind::Error) {
                std::fprintf(stderr, "lumo-bench-decode: %s\n", event.message.c_str());
                return 1;
            }
            prepared = prepared || event.kind == Kind::Prepared;
        }
        if (!prepared)
            backend.WaitForActivity(0.01);
    }
    if (!prepared) {
        std::fprintf(stderr, "lumo-bench-decode: the file did not open\n");
        return 1;
    }
    std::uint64_t steps = 0;
    while (true) {
        const std::uint64_t before = backend.Frame();
        backend.StepForward();
        ++steps;
        const Outcome outcome = PollUntil(backend, 10, [&] { return backend.Frame() != before; });
        if (outcome == Outcome::Finished)
            break;
        if (outcome == Outcome::Failed) {
            std::fprintf(stderr, "lumo-bench-decode: no frame after step %llu\n",
                         static_cast<unsigned long long>(steps));
            return 1;
        }
    }
    std::printf("frames=%llu\n", static_cast<unsigned long long>(steps));
    std::printf("media_s=%.3f\n", backend.Time());
    return 0;
}
