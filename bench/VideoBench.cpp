// Video benchmark on libmpv: a 4K (3840x1920) 30 fps H.264 file made at run time is played for
// 10 s of real time through the software renderer, decoded flat out by libmpv and by the ffmpeg
// program, and opened from the disk to its first frame next to the mpv program doing the same.
// Not run by the tests; prints one report.
#include <mpv/client.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backends/mpv/MpvVideoBackend.h"
#include "platform/backends/mpv/tests/MpvTestMedia.h"
#include "platform/testing/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using Lumo::Mpv::MpvOptions;
using Lumo::Mpv::MpvOutput;
using Lumo::Mpv::MpvVideoBackend;
using Lumo::Mpv::Testing::Reported;
using Kind = Lumo::Media::VideoBackendEvent::Kind;

constexpr int kWidth = 3840, kHeight = 1920, kFps = 30;
constexpr double kSeconds = 10;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Wall time of a program run; negative when it failed.
double TimeProgram(const std::vector<std::string>& argv) {
    const auto start = Clock::now();
    return Lumo::Mpv::Testing::RunProgram(argv) ? Since(start) : -1;
}

// libmpv decoding as fast as it can, without a picture or sound: seconds for the whole file.
double LibmpvUntimedDecode(const std::string& file) {
    mpv_handle* mpv = mpv_create();
    if (!mpv)
        return -1;
    for (const auto& [name, value] : {std::pair{"config", "no"},
                                      {"vo", "null"},
                                      {"ao", "null"},
                                      {"audio", "no"},
                                      {"untimed", "yes"},
                                      {"hwdec", "no"},
                                      {"terminal", "no"}}) {
        mpv_set_option_string(mpv, name, value);
    }
    double seconds = -1;
    if (mpv_initialize(mpv) >= 0) {
        const char* argv[] = {"loadfile", file.c_str(), nullptr};
        const auto start = Clock::now();
        if (mpv_command(mpv, argv) >= 0) {
            while (true) {
                const mpv_event* event = mpv_wait_event(mpv, 60);
                if (event->event_id == MPV_EVENT_END_FILE) {
                    seconds = Since(start);
                    break;
                }
                if (event->event_id == MPV_EVENT_NONE || event->event_id == MPV_EVENT_SHUTDOWN)
                    break;
            }
        }
    }
    mpv_terminate_destroy(mpv);
    return seconds;
}

// Open to Prepared through the backend, the way a set change opens a cached file.
double FirstFrameSeconds(const std::string& file, MpvOutput output) {
    MpvVideoBackend backend(MpvOptions{.output = output, .audioOutput = "null"});
    Reported reported;
    Lumo::Media::Texture texture;
    const auto start = Clock::now();
    backend.Open(file, nullptr);
    const bool ready = Lumo::Mpv::Testing::PumpUntil(
        backend, reported,
        [&] { return reported.Count(Kind::Prepared) > 0 || reported.Count(Kind::Error) > 0; }, 30,
        output == MpvOutput::SoftwareRender ? &texture : nullptr);
    return ready && reported.Count(Kind::Prepared) > 0 ? Since(start) : -1;
}

struct Playback {
    std::uint64_t shown = 0;
    std::int64_t dropped = 0;
    double mediaSeconds = 0;
    double renderSeconds = 0;
};

// Ten seconds of real time, rendering into a texture at the video's size whenever a new frame
// is there, as the window does once per frame.
Playback PlaySoftwareRendered(const std::string& file) {
    Playback result;
    MpvVideoBackend backend(MpvOptions{.output = MpvOutput::SoftwareRender, .audioOutput = "null"});
    Reported reported;
    Lumo::Media::Texture texture;
    backend.Open(file, nullptr);
    if (!Lumo::Mpv::Testing::PumpUntil(
            backend, reported, [&] { return reported.Count(Kind::Prepared) > 0; }, 30, &texture))
        return result;
    backend.Play();
    std::uint64_t lastFrame = backend.Frame();
    const auto start = Clock::now();
    while (Since(start) < kSeconds) {
        backend.Poll(reported.events);
        const auto renderStart = Clock::now();
        backend.Render(texture);
        result.renderSeconds += Since(renderStart);
        if (backend.Frame() != lastFrame) {
            ++result.shown;
            lastFrame = backend.Frame();
        }
        backend.WaitForActivity(0.005);
    }
    result.dropped = backend.DroppedFrames();
    result.mediaSeconds = backend.Time();
    return result;
}

}  // namespace

int main() {
    Lumo::Testing::TempDir dir;
    const std::string file = dir.Str() + "/tour-4k.mp4";
    std::printf("making %dx%d %d fps H.264, %.0f s ...\n", kWidth, kHeight, kFps, kSeconds);
    if (!Lumo::Mpv::Testing::MakeTestVideo(file, kWidth, kHeight, kFps, kSeconds)) {
        std::printf("ffmpeg could not make the sample\n");
        return 1;
    }
    const double frames = kFps * kSeconds;

    const double ffmpegSeconds = TimeProgram(
        {"ffmpeg", "-nostdin", "-loglevel", "error", "-threads", "0", "-i", file, "-f", "null", "-"});
    const double libmpvSeconds = LibmpvUntimedDecode(file);
    std::printf(
        "decode, whole file:  ffmpeg -f null  %.2f s (%.1f fps)   libmpv untimed  %.2f s (%.1f fps)   "
        "libmpv/ffmpeg speed %.2f\n",
        ffmpegSeconds, frames / ffmpegSeconds, libmpvSeconds, frames / libmpvSeconds,
        ffmpegSeconds / libmpvSeconds);

    const Playback playback = PlaySoftwareRendered(file);
    std::printf(
        "software render, %.0f s real time:  %llu frames shown (%.1f fps), %lld dropped, %.2f s of video "
        "played, rendering %.1f ms per shown frame\n",
        kSeconds, static_cast<unsigned long long>(playback.shown), playback.shown / kSeconds,
        static_cast<long long>(playback.dropped), playback.mediaSeconds,
        playback.shown ? 1000 * playback.renderSeconds / static_cast<double>(playback.shown) : 0.0);
    std::printf("  decoding during playback kept %.2f of real time; ffmpeg alone decodes %.1fx real time\n",
                playback.mediaSeconds / kSeconds, kSeconds / ffmpegSeconds);

    const double headlessFirst = FirstFrameSeconds(file, MpvOutput::Headless);
    const double softwareFirst = FirstFrameSeconds(file, MpvOutput::SoftwareRender);
    const double mpvProgram =
        TimeProgram({"mpv", "--no-config", "--vo=null", "--ao=null", "--frames=1", "--really-quiet", file});
    std::printf(
        "open to first frame (cached file):  backend vo=null %.0f ms   backend software %.0f ms   "
        "mpv --vo=null --frames=1 (whole process) %.0f ms\n",
        1000 * headlessFirst, 1000 * softwareFirst, 1000 * mpvProgram);
    return 0;
}
