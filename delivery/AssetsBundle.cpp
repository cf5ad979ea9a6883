/*
 * Opens a zip read-only, lists its entries once, and copies single entries out to real files on
 * demand. Extract finds the entry in the index, checks its name, asks the archive for its size,
 * and calls WriteEntry only when UpToDate finds no usable copy. The helpers report trouble by
 * throwing, and Extract turns that into a warning and an empty answer. Every read goes through the
 * one archive handle with no lock around it, so calls to Extract on one bundle must not overlap.
 */
#include "delivery/AssetsBundle.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "delivery/AssetsPackedPath.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"

namespace Lumo::Cache {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw IO::IOError(what);
}

// The generator is seeded once and then advances, so two extractions of one entry get different
// temporary names.
std::string TempSuffix() {
    static std::mt19937_64 random{std::random_device{}()};
    return ".part-" + std::to_string(random());
}

// Closes the entry when the scope ends.
class EntryReader {
public:
    // A null file is accepted, so the caller can wrap the result of the open first and test it
    // afterwards.
    explicit EntryReader(zip_file_t* file) : file_(file) {}
    ~EntryReader() {
        if (file_)
            zip_fclose(file_);
    }
    EntryReader(const EntryReader&) = delete;
    EntryReader& operator=(const EntryReader&) = delete;
    zip_file_t* get() const { return file_; }

private:
    zip_file_t* file_;
};

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // The member is set to -1 before the close, so the destructor cannot close the same number
    // again, even when this close fails. The result matters because a write error may surface only
    // here.
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

}  // namespace

std::shared_ptr<AssetsBundle> AssetsBundle::Open(const std::string& path, std::string* error) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        // zip_open hands back only a number; this object turns it into text. The text belongs to
        // the object, so it is copied into *error before zip_error_fini.
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        if (error)
            *error = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return nullptr;
    }
    // The constructor is private, which rules out make_shared. From here on the bundle owns the
    // archive handle.
    return std::shared_ptr<AssetsBundle>(new AssetsBundle(path, archive));
}

AssetsBundle::AssetsBundle(std::string path, zip* archive) : path_(std::move(path)), archive_(archive) {
    zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        // An unreadable name is skipped, so a position in names_ may differ from the one in the
        // archive. index_ therefore stores the archive's own position.
        if (!name)
            continue;
        names_.emplace_back(name);
        // The first of two entries with one name wins, as in a lookup by name.
        index_.emplace(name, static_cast<std::uint64_t>(i));
    }
}

AssetsBundle::~AssetsBundle() {
    // Discarding closes the archive without trying to write anything back.
    zip_discard(archive_);
}

bool AssetsBundle::Contains(std::string_view entryName) const {
    return index_.count(std::string(entryName)) > 0;
}

std::optional<std::string> AssetsBundle::Extract(std::string_view entryName, const fs::path& folder) {
    auto found = index_.find(std::string(entryName));
    if (found == index_.end())
        return std::nullopt;
    // The name becomes part of the path built below, so it has to be checked before the join;
    // otherwise a copy could land outside the folder.
    if (!PackedPath::IsPlainRelative(entryName)) {
        Log::Warning("Refused to extract \"" + std::string(entryName) + "\" from " + path_ +
                     ": the name is not a plain relative path");
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size counts only when its valid bit is set, because UpToDate compares the copy against
    // it.
    if (zip_stat_index(archive_, found->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        Log::Warning("Could not extract \"" + std::string(entryName) + "\" from " + path_ + ": " +
                     zip_strerror(archive_));
        return std::nullopt;
    }
    fs::path copy = folder / fs::path(std::string(entryName));
    try {
        if (!UpToDate(copy, stat.size))
            WriteEntry(found->second, copy);
    } catch (const std::exception& e) {
        Log::Warning("Could not extract \"" + std::string(entryName) + "\" from " + path_ + ": " + e.what());
        return std::nullopt;
    }
    return copy.string();
}

// A copy is reused when its length matches and it is not older than the bundle; equal times count
// as current. A bundle replaced later by one with an entry of the same length is newer than the
// copy, so the entry is extracted again. Any file system error means not up to date.
bool AssetsBundle::UpToDate(const fs::path& copy, std::uint64_t size) const {
    std::error_code ec;
    if (!fs::is_regular_file(copy, ec) || fs::file_size(copy, ec) != size || ec)
        return false;
    auto copyTime = fs::last_write_time(copy, ec);
    if (ec)
        return false;
    auto bundleTime = fs::last_write_time(path_, ec);
    return !ec && copyTime >= bundleTime;
}

void AssetsBundle::WriteEntry(std::uint64_t index, const fs::path& copy) {
    IO::Files::CreateDirectories(copy.parent_path());
    fs::path temp = copy;
    // The temporary file sits beside the final one, since a rename works only within one file
    // system.
    temp += TempSuffix();
    // O_EXCL makes the open fail on an existing file instead of writing into it.
    Descriptor out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.get() < 0)
        Fail("could not create " + temp.string() + ": " + std::strerror(errno));
    // The try starts after the open has succeeded, so the cleanup removes only a file that this
    // call created.
    try {
        EntryReader in(zip_fopen_index(archive_, index, 0));
        if (!in.get())
            Fail(zip_strerror(archive_));
        char buffer[64 * 1024];
        for (;;) {
            // A damaged entry (wrong checksum, truncated data) fails here rather than later.
            zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
            if (n < 0)
                Fail(zip_file_strerror(in.get()));
            if (n == 0)
                break;
            const char* data = buffer;
            size_t left = static_cast<size_t>(n);
            // write may take fewer bytes than asked. If it takes 40000 of 65536, the next round
            // starts at byte 40000 with 25536 left.
            while (left > 0) {
                ssize_t written = ::write(out.get(), data, left);
                if (written < 0) {
                    if (errno == EINTR)
                        continue;
                    Fail("could not write " + temp.string() + ": " + std::strerror(errno));
                }
                data += written;
                left -= static_cast<size_t>(written);
            }
        }
        // The file is closed and its result checked before the rename, so only a fully written
        // copy gets the final name, replacing an older one in a single step.
        if (!out.Close())
            Fail("could not write " + temp.string() + ": " + std::strerror(errno));
        if (::rename(temp.c_str(), copy.c_str()) != 0)
            Fail("could not move " + temp.string() + " into place: " + std::strerror(errno));
    } catch (...) {
        ::unlink(temp.c_str());
        // Extract catches this and logs the reason.
        throw;
    }
}

}  // namespace Lumo::Cache
