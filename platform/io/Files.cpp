/*
 * Reads, writes, moves, deletes and lists files, reporting failed operations as an IOError with
 * the path and the system's reason. The plain queries, such as Exists() and FileLength(), answer
 * false or 0 instead. Whole-file writes go through WriteAtomically(), which fills a temporary
 * neighbour and renames it over the target, so a reader finds either the old content or the new.
 * AppendText() writes to the file in place.
 */
#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace Lumo::IO::Files {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// The error number arrives by value, so it is read from errno before building the message can
// change errno.
[[noreturn]] void Fail(std::string_view what, const fs::path& path, int error) {
    throw IOError(std::string(what) + " " + Quoted(path) + ": " + std::strerror(error));
}

[[noreturn]] void Fail(std::string_view what, const fs::path& path, const std::error_code& ec) {
    throw IOError(std::string(what) + " " + Quoted(path) + ": " + ec.message());
}

// Closes the descriptor when the scope ends, so every early exit releases it.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now and reports whether buffered data reached the file.
    bool Close() {
        int fd = fd_;
        // Forgetting the number before closing keeps the destructor from closing it again, even
        // after a failure; by then it could belong to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Reads until read() returns 0 without asking for the size first, so a file that grows meanwhile,
// or one under /proc that reports size 0, is still read to its end.
template <class Container>
Container ReadAll(const fs::path& path) {
    std::error_code ec;
    // Opening a directory for reading succeeds on Linux and only read() fails, so it is reported
    // up front.
    if (fs::is_directory(path, ec))
        Fail("Could not read file", path, EISDIR);
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        Fail("Could not read file", path, errno);

    Container data;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the call before any data arrived, so the same read is tried
            // again.
            if (errno == EINTR)
                continue;
            Fail("Could not read file", path, errno);
        }
        if (n == 0)
            break;
        data.insert(data.end(), buffer, buffer + n);
    }
    return data;
}

void WriteFully(int fd, const char* data, size_t size, const fs::path& path) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Could not write file", path, errno);
        }
        // write() may take only part of the data: if 60 of 100 bytes go out, the next round starts
        // at offset 60 with 40 left.
        data += n;
        size -= static_cast<size_t>(n);
    }
}

std::string RandomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t value = generator();
    std::string suffix;
    // Each digit uses the lowest four bits and shifts them out, so twelve digits consume 48 of the
    // 64 random bits.
    for (int i = 0; i < 12; ++i, value >>= 4) suffix += kHex[value & 0xF];
    return suffix;
}

void WriteAtomically(const fs::path& path, const char* data, size_t size) {
    // A path ending in a slash, such as "/data/", has no file name and can only mean a directory.
    if (path.filename().empty())
        Fail("Could not write file", path, EISDIR);
    fs::path temp;
    int raw = -1;
    // O_EXCL makes open() fail when the name is taken, so an existing file is never reused as the
    // temporary one. Only that failure leads to another random name; other errors end the attempt.
    for (int attempt = 0; attempt < 10 && raw < 0; ++attempt) {
        // The temporary file sits beside the target because rename() cannot cross file systems:
        // "a.txt" is written as "a.txt.tmp-" plus twelve hex digits.
        temp = path;
        temp += ".tmp-" + RandomSuffix();
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw < 0 && errno != EEXIST)
            Fail("Could not write file", path, errno);
    }
    if (raw < 0)
        Fail("Could not write file", path, EEXIST);

    FileDescriptor fd(raw);
    try {
        // A replaced file keeps its permissions.
        struct stat existing {};
        // The mask keeps the permission bits and drops the file type, so mode 0100640 is applied
        // as 0640. A new file keeps what open() gave it, 0666 less the umask.
        if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            ::fchmod(fd.get(), existing.st_mode & 07777);
        }
        WriteFully(fd.get(), data, size, path);
        // The data must be on disk before the rename makes it the file, or a crash could leave
        // an empty file under the final name.
        if (::fsync(fd.get()) != 0)
            Fail("Could not write file", path, errno);
        // Some file systems report a write error only on close, so the result is checked while the
        // old file is still in place.
        if (!fd.Close())
            Fail("Could not write file", path, errno);
        if (::rename(temp.c_str(), path.c_str()) != 0)
            Fail("Could not write file", path, errno);
    } catch (...) {
        ::unlink(temp.c_str());
        // The rename is the last step that can fail, so a caller that gets the exception still has
        // the target's earlier content.
        throw;
    }
}

}  // namespace

std::string ReadAllText(const fs::path& path) {
    return ReadAll<std::string>(path);
}

std::vector<std::uint8_t> ReadAllBytes(const fs::path& path) {
    return ReadAll<std::vector<std::uint8_t>>(path);
}

void WriteAllText(const fs::path& path, std::string_view text) {
    WriteAtomically(path, text.data(), text.size());
}

void WriteAllBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    WriteAtomically(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void AppendText(const fs::path& path, std::string_view text) {
    // O_APPEND moves each write to the current end of the file, even if another process has
    // extended it since.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        Fail("Could not append to file", path, errno);
    WriteFully(fd.get(), text.data(), text.size(), path);
    if (!fd.Close())
        Fail("Could not append to file", path, errno);
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    // The overload with an error code does not throw, so a path that cannot be examined reads as
    // absent.
    return fs::exists(path, ec);
}

bool FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::int64_t FileLength(const fs::path& path) {
    std::error_code ec;
    // A directory or a missing file gives 0, the same as an empty file.
    if (!fs::is_regular_file(path, ec))
        return 0;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

void DeleteFile(const fs::path& path) {
    std::error_code ec;
    // The link itself is examined, not its target, so a link to a directory can be deleted and a
    // dangling link is still found.
    auto status = fs::symlink_status(path, ec);
    if (ec || status.type() == fs::file_type::not_found)
        return;
    if (status.type() == fs::file_type::directory)
        Fail("Could not delete file", path, EISDIR);
    // ENOENT is accepted because the file may vanish between the check and this call, and its
    // absence is the wanted result.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        Fail("Could not delete file", path, errno);
}

void CreateDirectories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        Fail("Could not create directory", path, ec);
    // create_directories reports success for an existing file of that name on some systems.
    if (!fs::is_directory(path, ec))
        Fail("Could not create directory", path, ENOTDIR);
}

void Move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // Links are not followed here, so a dangling link counts as an existing source and can be
    // moved.
    if (!fs::exists(fs::symlink_status(from, ec)))
        Fail("Could not move", from, ENOENT);
    // RENAME_NOREPLACE joins the check and the rename in one step: an existing target gives
    // EEXIST, and nothing can slip in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // The file system cannot refuse to replace by itself; check first instead.
        if (fs::exists(fs::symlink_status(to, ec)))
            Fail("Could not move " + Quoted(from) + " to", to, EEXIST);
        if (::rename(from.c_str(), to.c_str()) == 0)
            return;
        error = errno;
    }
    // Only EXDEV, a target on another file system, goes on to the copy; an existing target is
    // reported here.
    if (error != EXDEV)
        Fail("Could not move " + Quoted(from) + " to", to, error);

    // Another file system: copy everything, then remove the source.
    if (fs::exists(fs::symlink_status(to, ec)))
        Fail("Could not move " + Quoted(from) + " to", to, EEXIST);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        std::error_code ignored;
        // Removing the partial copy relies on the check above having found nothing at the target.
        fs::remove_all(to, ignored);
        Fail("Could not move " + Quoted(from) + " to", to, ec);
    }
    // The source goes only after a complete copy, so a failure here leaves the target whole and
    // perhaps some of the source.
    fs::remove_all(from, ec);
    if (ec)
        Fail("Could not remove the source of a move", from, ec);
}

// Matches the whole name, case-sensitively, where "?" stands for one character and "*" for any
// run, even an empty one. For "a.b.txt" and "*.txt" the star first takes "a"; the "." then fits
// but "b" is not "t", so the star grows to "a.b" and the rest matches.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    size_t n = 0, p = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembering only the latest star is enough: an earlier one that matched as little as
            // possible already leaves the most text for what follows.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Let the last "*" swallow one more character and try again from there.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over means the name was too short: "ab" against "abc" stops at 2 of 3.
    return p == pattern.size();
}

// Lists one directory without descending, in whatever order the file system yields. The pattern
// sees only the file name, while the results keep the directory prefix: "/logs" gives
// "/logs/a.txt".
std::vector<std::string> ListFiles(const fs::path& dir, std::string_view pattern) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec)
        Fail("Could not list directory", dir, ec);
    std::vector<std::string> files;
    // A failed increment turns the iterator into the end iterator, so the loop stops and the check
    // after it reports the error.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // The type check follows links, so a link to a regular file is listed; an entry whose type
        // cannot be read is skipped.
        if (!it->is_regular_file(typeError))
            continue;
        if (MatchesPattern(it->path().filename().string(), pattern))
            files.push_back(it->path().string());
    }
    if (ec)
        Fail("Could not list directory", dir, ec);
    return files;
}

}  // namespace Lumo::IO::Files
