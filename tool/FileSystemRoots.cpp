/*
 * Collects the folders offered as starting points: the root, the home folder, the user folders
 * named in user-dirs.dirs, and volumes mounted under the usual places for removable or extra
 * disks. Every candidate after the root passes through one check that adds the trailing slash,
 * drops duplicates and requires the folder to exist. The order of the steps is the order of the
 * result. A missing or unreadable source file shortens the list but does not fail the call.
 */
#include "tool/FileSystemRoots.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/io/Files.h"

namespace Lumo::Tool {

namespace {

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// The mount table escapes spaces and a few other bytes as octal (\040).
std::string UnescapeMountPath(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Three more characters must follow the backslash. For "My\040Disk" the digits 040 are
        // octal for 32, a space, and the index skips them; anything else is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string digits = text.substr(i + 1, 3);
            if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

}  // namespace

// Turns a line like XDG_VIDEOS_DIR="$HOME/Videos" with home "/home/me" into "/home/me/Videos/".
// Existence is not checked here.
std::vector<std::string> ParseUserDirs(const std::string& text, const std::string& home) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#' || !StartsWith(line, "XDG_"))
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (StartsWith(value, "$HOME"))
            value = home + value.substr(5);
        // Relative values are dropped, as there is no folder to resolve them against.
        if (value.empty() || value[0] != '/')
            continue;
        // An entry that points at the home folder itself names no separate place.
        if (WithSlash(value) == WithSlash(home))
            continue;
        out.push_back(WithSlash(value));
    }
    return out;
}

std::vector<std::string> FileSystemRoots(const FileSystemRootsSource& source) {
    std::string home = source.home;
    if (home.empty()) {
        const char* env = std::getenv("HOME");
        home = env ? env : "";
    }
    std::vector<std::string> roots{"/"};
    auto add = [&](const std::string& path) {
        // Adding the slash before the search makes "/home/me" and "/home/me/" count as the same
        // folder.
        const std::string folder = WithSlash(path);
        if (std::find(roots.begin(), roots.end(), folder) == roots.end() && IO::Files::DirectoryExists(folder))
            roots.push_back(folder);
    };
    if (!home.empty())
        add(home);
    std::string userDirs = source.userDirsFile;
    if (userDirs.empty()) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        // An XDG_CONFIG_HOME that is set but empty counts as unset, giving ".config" in the home
        // folder.
        userDirs = (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    }
    if (IO::Files::FileExists(userDirs)) {
        try {
            for (const std::string& dir : ParseUserDirs(IO::Files::ReadAllText(userDirs), home)) add(dir);
        } catch (const std::exception&) {
            // An unreadable list only leaves the user folders out.
        }
    }
    if (IO::Files::FileExists(source.mountsFile)) {
        try {
            std::istringstream lines(IO::Files::ReadAllText(source.mountsFile));
            std::string line;
            while (std::getline(lines, line)) {
                std::istringstream fields(line);
                std::string device, mountPoint;
                fields >> device >> mountPoint;
                // Unescape after splitting, not before: a decoded space would cut the mount point
                // in two.
                mountPoint = UnescapeMountPath(mountPoint);
                // The closing slash in each prefix keeps out paths such as "/mntdata", and also
                // "/mnt" itself.
                if (StartsWith(mountPoint, "/media/") || StartsWith(mountPoint, "/run/media/") ||
                    StartsWith(mountPoint, "/mnt/"))
                    add(mountPoint);
            }
        } catch (const std::exception&) {
            // Without the mount table the volumes are left out.
        }
    }
    return roots;
}

}  // namespace Lumo::Tool
