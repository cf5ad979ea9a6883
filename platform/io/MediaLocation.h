// What a video location names, told the same way by every video backend (the real decoder and
// the headless one), so a test on the headless backend sees what a viewer would.
//
// A location is data from a tour file, so only three kinds are let through: a plain local path
// (made absolute, which no decoder reads as a protocol), a "file://" URL (decoded to such a path
// by the rule of FileUrl.h) and an http(s) URL to stream. A local file must exist, be a regular
// file and be readable. Everything else is refused with the reason.
#pragma once

#include <string>

namespace Lumo::IO {

struct MediaLocation {
    std::string target;   // the absolute path, or the URL to stream; empty when refused
    std::string problem;  // why the location is refused; empty when accepted
    bool remote = false;  // streamed over http(s)
};

MediaLocation ResolveMediaLocation(const std::string& location);

}  // namespace Lumo::IO
