// AudioClip: a decoded (or decodable) sound that AudioSource components play.
#pragma once

#include <string>

namespace Lumo::Media {

struct AudioClip {
    std::string name{};
    double length = 0;  // seconds
    int channels = 2;
    int frequency = 48000;
    std::string path{};  // the file or URL it was loaded from
};

}  // namespace Lumo::Media
