// The places the file browser offers as its "drives" on Linux: the root folder, the home
// folder, the XDG user folders that exist (desktop, documents, downloads, music, pictures,
// videos...) and the mounted volumes under /media, /run/media and /mnt.
#pragma once

#include <string>
#include <vector>

namespace Lumo::Tool {

struct FileSystemRootsSource {
    // The home folder ($HOME when empty).
    std::string home;
    // The XDG user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs).
    std::string userDirsFile;
    // The mount table (/proc/self/mounts).
    std::string mountsFile = "/proc/self/mounts";
};

// In that order, each a folder path ending in "/", without duplicates.
std::vector<std::string> FileSystemRoots(const FileSystemRootsSource& source = {});

// The XDG user folders named in a user-dirs file (lines XDG_..._DIR="$HOME/Folder"), in file
// order; "$HOME" stands for `home`, and the bare home folder (a disabled entry) is left out.
std::vector<std::string> ParseUserDirs(const std::string& text, const std::string& home);

}  // namespace Lumo::Tool
