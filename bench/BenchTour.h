// BenchTour: a one-set tour around a clip, in a cache root of its own, with the settings file
// that makes lumo-player open it in a window of a given size and play the clip from the cache.
//
// The clip is hard-linked into the cache (copied where a link cannot be made), so the player
// and the reference program read the very same file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Lumo::Bench {

struct BenchTour {
    std::string settingsPath;
    std::string clipPath;  // the clip inside the tour's cache
};

std::optional<BenchTour> MakeBenchTour(const std::filesystem::path& dir, const std::filesystem::path& clip, int width,
                                       int height, std::string& error);

}  // namespace Lumo::Bench
