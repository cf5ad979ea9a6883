/*
 * Picks the folder for generated benchmark inputs, makes the 4K clip there when it is missing, and
 * brings files into a known state before a sample. EnsureClip4k reports failure through its result
 * and a printed line, while WarmFile and RemoveAll ignore theirs.
 */
#include "bench/harness/BenchFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/testing/Process.h"

namespace Lumo::Bench {

std::filesystem::path DataDir() {
    std::filesystem::path dir;
    // A variable that is set but empty counts as unset. This one names the folder itself; the
    // later choices append lumo-bench to a shared folder.
    if (const char* own = std::getenv("LUMO_BENCH_DATA"); own && *own) {
        dir = own;
    } else if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) {
        dir = std::filesystem::path(cache) / "lumo-bench";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = std::filesystem::path(home) / ".cache" / "lumo-bench";
    } else {
        dir = std::filesystem::temp_directory_path() / "lumo-bench";
    }
    std::filesystem::create_directories(dir);
    return dir;
}

bool EnsureClip4k(const std::filesystem::path& path) {
    std::error_code error;
    // A non-empty file is accepted as it is, without looking at its content, so a clip made with
    // other settings has to be deleted before a new one is made.
    if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0)
        return true;
    if (!Testing::HaveProgram("ffmpeg")) {
        std::printf("   ffmpeg is not installed: the 4K clip cannot be made\n");
        return false;
    }
    std::filesystem::create_directories(path.parent_path());
    // The temporary name still ends in .mp4 because ffmpeg picks the container from the extension.
    // It sits in the same folder, so the rename stays within one file system.
    const std::filesystem::path part = path.string() + ".part.mp4";
    std::printf("   making the 4K clip %s (once) ...\n", path.c_str());
    std::fflush(stdout);
    // The -y option lets ffmpeg overwrite a part file left by an interrupted run instead of
    // refusing.
    const bool made = Testing::RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc2=size=3840x1920:rate=30:duration=25", "-c:v", "libx264",
                                           "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-movflags", "+faststart",
                                           part.string()});
    if (!made) {
        std::filesystem::remove(part, error);
        std::printf("   ffmpeg could not make the 4K clip\n");
        return false;
    }
    std::filesystem::rename(part, path, error);
    return !error;
}

void WarmFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::vector<char> buffer(1 << 20);
    // The data is thrown away; reading it is what pulls the file into the page cache.
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
}

void SettleWrites() {
    ::sync();
}

void RemoveAll(const std::filesystem::path& path) {
    // The error_code overload keeps a failed removal from throwing; a path that does not exist is
    // no error to begin with.
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

}  // namespace Lumo::Bench
