// BenchFiles: where the benchmarks keep their generated inputs, and the file states they put
// both sides of a comparison into.
//
// Inputs (the 4K clip, the large download) live in one folder outside the repository and are
// made once, then reused: $LUMO_BENCH_DATA, else $XDG_CACHE_HOME/lumo-bench, else
// ~/.cache/lumo-bench. A file is made under a ".part" name and renamed when complete, so an
// interrupted run never leaves a half clip that a later run would trust.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Lumo::Bench {

std::filesystem::path DataDir();

// The 4K 30 fps H.264 test clip (3840x1920, 25 s, no sound) at `path`, made with ffmpeg when
// missing. False (with the reason printed) when ffmpeg is missing or failed.
bool EnsureClip4k(const std::filesystem::path& path);

// Reads the whole file once, so every side finds it in the page cache.
void WarmFile(const std::filesystem::path& path);
// Writes out every dirty page of the machine, so no side pays for another's writes.
void SettleWrites();
// Removes a file or folder tree if it is there.
void RemoveAll(const std::filesystem::path& path);

}  // namespace Lumo::Bench
