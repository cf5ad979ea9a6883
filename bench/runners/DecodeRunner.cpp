// lumo-bench-decode: plays a whole video file through the project's libmpv backend without a
// picture or sound, and exits at its end. The project's side of the decode benchmark, a whole
// process like the ffmpeg and mpv programs it is compared with.
//
//     lumo-bench-decode FILE
//
// The headless backend has no flat-out mode: it shows every frame at its time (a frame step
// waits for the frame's time too), so the run lasts as long as the clip and its wall time says
// nothing about decoding speed; its CPU time is the cost of decoding the file. Prints key=value
// lines: media_s (the position reached) and dropped (frames the backend dropped).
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
    backend.Play();
    const Outcome outcome = PollUntil(backend, 10, [] { return false; });
    if (outcome != Outcome::Finished) {
        std::fprintf(stderr, "lumo-bench-decode: playback stopped at %.2f s\n", backend.Time());
        return 1;
    }
    std::printf("media_s=%.3f\n", backend.Time());
    std::printf("dropped=%lld\n", static_cast<long long>(backend.DroppedFrames()));
    return 0;
}
