// MpvSource: turns the location a video player was given into the one string libmpv is asked
// to load, and refuses everything else.
//
// libmpv understands many protocols ("lavfi://", "av://", "fd://", "memory://", "edl://" ...),
// some of which read other files, run filters or reach devices. A location is data, so only
// three kinds are let through: a plain local path (handed over absolute, which libmpv never
// reads as a protocol), a "file://" URL (decoded to such a path) and an http(s) URL streamed.
#pragma once

#include <string>

namespace Lumo::Mpv {

struct MpvSource {
    std::string target;   // what loadfile gets; empty when refused
    std::string problem;  // why the location is refused; empty when accepted
    bool remote = false;  // streamed over http(s)
};

// Local paths must name an existing regular file.
MpvSource ResolveMpvSource(const std::string& location);

}  // namespace Lumo::Mpv
