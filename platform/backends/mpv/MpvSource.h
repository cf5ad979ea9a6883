// MpvSource: the one string libmpv is asked to load for a video location.
//
// libmpv understands many protocols ("lavfi://", "av://", "fd://", "memory://", "edl://" ...),
// some of which read other files, run filters or reach devices. The location rule shared with
// the headless backend (platform/io/MediaLocation.h) lets through only an absolute local path
// (never read as a protocol) and an http(s) URL, so that is all loadfile ever sees.
#pragma once

#include <string>

#include "platform/io/MediaLocation.h"

namespace Lumo::Mpv {

using MpvSource = IO::MediaLocation;

// Local paths must name an existing, readable regular file.
inline MpvSource ResolveMpvSource(const std::string& location) {
    return IO::ResolveMediaLocation(location);
}

}  // namespace Lumo::Mpv
