// AudioClip: a decoded (or decodable) sound that AudioSource components play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo::Media {

struct AudioClip {
    std::string name{};
    double length = 0;  // seconds
    int channels = 2;
    int frequency = 48000;
    std::string path{};  // the file or URL it was loaded from
    // The decoded sound, 16-bit and interleaved by channel. Empty for a clip known only by its
    // path: a backend that plays real sound decodes that file when it first needs it.
    std::vector<std::int16_t> samples{};
};

}  // namespace Lumo::Media
