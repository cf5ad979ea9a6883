#include "tool/check/VideoDecodeProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/backends/mpv/MpvVideoBackend.h"

namespace Lumo::Tool {

namespace {

using Event = Media::VideoBackendEvent;

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// The backend words its errors for the player's log; the report has a prefix of its own.
std::string WithoutPrefix(std::string message) {
    constexpr std::string_view kPrefix = "Video error: ";
    if (message.starts_with(kPrefix))
        message.erase(0, kPrefix.size());
    return message;
}

}  // namespace

VideoDecodeProbe::VideoDecodeProbe(double seconds) : seconds_(seconds) {}

VideoDecodeProbe::~VideoDecodeProbe() = default;

std::string VideoDecodeProbe::Check(const std::string& location) {
    if (!backend_)
        backend_ = std::make_unique<Mpv::MpvVideoBackend>(
            Mpv::MpvOptions{.output = Mpv::MpvOutput::Headless, .audioOutput = "null", .readAhead = false});
    backend_->Open(location, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds_);
    std::vector<Event> events;
    std::string problem;
    while (true) {
        events.clear();
        backend_->Poll(events);
        // Prepared comes with the first decoded frame, or at the end of a file none of whose
        // pictures decodes; an Error also stands for an end before anything was shown.
        const auto verdict = std::find_if(events.begin(), events.end(), [](const Event& event) {
            return event.kind == Event::Kind::Prepared || event.kind == Event::Kind::Error;
        });
        if (verdict != events.end()) {
            const std::string error =
                verdict->kind == Event::Kind::Error ? verdict->message : backend_->PictureProblem();
            if (!error.empty())
                problem = "does not decode: " + WithoutPrefix(error);
            break;
        }
        const std::chrono::duration<double> left = deadline - std::chrono::steady_clock::now();
        if (left.count() <= 0) {
            problem = "does not decode: no first frame within " + Seconds(seconds_) + " s";
            break;
        }
        backend_->WaitForActivity(left.count());
    }
    backend_->Close();
    return problem;
}

}  // namespace Lumo::Tool
