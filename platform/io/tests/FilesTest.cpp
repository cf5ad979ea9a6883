/*
 * Exercises the file helpers against real files in a fresh temporary directory per test. Writes
 * are judged by what a reader gets back and by what is left in the directory, so a stray temporary
 * file shows up as well as wrong contents. Failures are expected as IOError, while the presence
 * queries and the length answer plainly for a missing path. Pattern matching is tested on its own
 * first and then through the directory listing.
 */
#include "platform/io/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>

#include "platform/testing/TempDir.h"

namespace {

namespace Files = Lumo::IO::Files;
namespace fs = std::filesystem;
using Lumo::IO::IOError;
using Lumo::Testing::TempDir;

// Lists each entry, hidden ones included, so a leftover temporary file cannot go unseen. Sorting
// is needed because directory iteration has no fixed order.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FilesTest, TextAndBytesRoundTrip) {
    TempDir dir;
    const fs::path text = dir.Path() / "a.txt";
    Files::WriteAllText(text, "héllo\nworld");
    EXPECT_EQ(Files::ReadAllText(text), "héllo\nworld");

    // Zero bytes in the middle would cut the data short if it were handled as a C string, and 0xFF
    // is not valid UTF-8.
    const std::vector<std::uint8_t> bytes = {0, 1, 0xFF, 0, 'x'};
    const fs::path binary = dir.Path() / "b.bin";
    Files::WriteAllBytes(binary, bytes);
    EXPECT_EQ(Files::ReadAllBytes(binary), bytes);
    EXPECT_EQ(Files::FileLength(binary), 5);

    // The file already holds text here, so this also shows that writing nothing empties it.
    Files::WriteAllText(text, "");
    EXPECT_EQ(Files::ReadAllText(text), "");
}

TEST(FilesTest, ReplacingWriteLeavesOnlyTheNewFileAndKeepsItsPermissions) {
    TempDir dir;
    const fs::path target = dir.Path() / "prefs.json";
    // The old text is longer than the new one, so a write that failed to drop the old tail would
    // be noticed.
    Files::WriteAllText(target, "old contents that are longer");
    ::chmod(target.c_str(), 0600);
    Files::WriteAllText(target, "new");
    EXPECT_EQ(Files::ReadAllText(target), "new");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"prefs.json"});
    // The replacement must carry over mode 0600; a file created afresh would normally get its mode
    // from the umask and could become readable to others.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FilesTest, FailedWritesLeaveNoTemporaryFileAndTheOldFileIntact) {
    TempDir dir;
    fs::create_directory(dir.Path() / "taken");
    // A directory cannot be replaced by a file, and in the next line the parent does not exist.
    // Both must fail without leaving anything behind.
    EXPECT_THROW(Files::WriteAllText(dir.Path() / "taken", "x"), IOError);
    EXPECT_THROW(Files::WriteAllText(dir.Path() / "missing" / "x.txt", "x"), IOError);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"taken"});
    EXPECT_TRUE(fs::is_empty(dir.Path() / "taken"));
}

TEST(FilesTest, AWriteThatFailsHalfwayKeepsTheOldFileAndRemovesTheTemporaryOne) {
    TempDir dir;
    const fs::path target = dir.Path() / "experience.lumo";
    Files::WriteAllText(target, "old");
    // A file-size limit makes the kernel refuse the write part of the way through.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. Once ignored,
    // the write call fails with an error instead, and the helper can report it.
    auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, since an unprivileged process may not raise a hard limit
    // again. At 16 bytes the 4096-byte write cannot finish.
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The limit holds for the whole process. An EXPECT lets the test go on after a failure, so the
    // limit and the handler are restored before anything else is written.
    EXPECT_THROW(Files::WriteAllText(target, std::string(4096, 'n')), IOError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(Files::ReadAllText(target), "old");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"experience.lumo"});
}

TEST(FilesTest, ReadErrorsNameThePathAndTheReason) {
    TempDir dir;
    const fs::path missing = dir.Path() / "nothing.lumo";
    try {
        Files::ReadAllText(missing);
        // Reached only if the read did not throw; FAIL then leaves the test.
        FAIL() << "no error";
    } catch (const IOError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Could not read file \"" + missing.string() + "\": No such file or directory");
    }
    // A directory exists but has no text to read, so it must raise an error and not come back as
    // an empty string.
    EXPECT_THROW(Files::ReadAllText(dir.Path()), IOError);
    EXPECT_THROW(Files::ReadAllBytes(missing), IOError);
}

TEST(FilesTest, AppendCreatesThenAppends) {
    TempDir dir;
    const fs::path log = dir.Path() / "log.txt";
    Files::AppendText(log, "one ");
    Files::AppendText(log, "two");
    EXPECT_EQ(Files::ReadAllText(log), "one two");
    // Append creates a missing file but not a missing parent directory.
    EXPECT_THROW(Files::AppendText(dir.Path() / "no" / "log.txt", "x"), IOError);
}

TEST(FilesTest, PresenceAndLength) {
    TempDir dir;
    dir.Write("file.txt", "12345678901");
    fs::create_directory(dir.Path() / "sub");
    struct Case {
        const char* name;
        bool exists, file, directory;
        std::int64_t length;
    };
    // Length is 0 for directories and missing paths as well as for empty files, so it cannot tell
    // these apart; callers need the presence queries for that.
    const Case cases[] = {
        {"file.txt", true, true, false, 11},
        {"sub", true, false, true, 0},
        {"missing", false, false, false, 0},
        {"missing/deeper", false, false, false, 0},
    };
    for (const auto& c : cases) {
        const fs::path path = dir.Path() / c.name;
        EXPECT_EQ(Files::Exists(path), c.exists) << c.name;
        EXPECT_EQ(Files::FileExists(path), c.file) << c.name;
        EXPECT_EQ(Files::DirectoryExists(path), c.directory) << c.name;
        EXPECT_EQ(Files::FileLength(path), c.length) << c.name;
    }
    EXPECT_FALSE(Files::Exists(""));
}

TEST(FilesTest, DeleteRemovesFilesOnly) {
    TempDir dir;
    const std::string file = dir.Write("a.txt", "x");
    Files::DeleteFile(file);
    EXPECT_FALSE(Files::Exists(file));
    // Deleting is repeatable: a file already gone, or an empty path, is no error.
    EXPECT_NO_THROW(Files::DeleteFile(file));
    EXPECT_NO_THROW(Files::DeleteFile(""));

    dir.Write("sub/inner.txt", "x");
    // A directory is refused with its contents untouched, so a wrong path cannot remove a tree.
    EXPECT_THROW(Files::DeleteFile(dir.Path() / "sub"), IOError);
    EXPECT_TRUE(Files::FileExists(dir.Path() / "sub" / "inner.txt"));
}

TEST(FilesTest, CreateDirectoriesMakesEveryParent) {
    TempDir dir;
    const fs::path deep = dir.Path() / "a" / "b c" / "d";
    Files::CreateDirectories(deep);
    EXPECT_TRUE(Files::DirectoryExists(deep));
    // An existing directory counts as success, but an existing plain file in the way, as the last
    // part or as a parent, is an error.
    EXPECT_NO_THROW(Files::CreateDirectories(deep));

    dir.Write("plain", "x");
    EXPECT_THROW(Files::CreateDirectories(dir.Path() / "plain"), IOError);
    EXPECT_THROW(Files::CreateDirectories(dir.Path() / "plain" / "under"), IOError);
}

TEST(FilesTest, MoveRenamesFilesAndDirectoriesButNeverOverwrites) {
    TempDir dir;
    dir.Write("old/x.txt", "x");
    Files::Move(dir.Path() / "old", dir.Path() / "new");
    EXPECT_EQ(dir.Read("new/x.txt"), "x");
    EXPECT_FALSE(Files::Exists(dir.Path() / "old"));

    dir.Write("a.txt", "a");
    dir.Write("b.txt", "b");
    // Both files are read afterwards: a refused move must leave source and destination as they
    // were. A plain rename call would replace b.txt.
    EXPECT_THROW(Files::Move(dir.Path() / "a.txt", dir.Path() / "b.txt"), IOError);
    EXPECT_EQ(dir.Read("a.txt"), "a");
    EXPECT_EQ(dir.Read("b.txt"), "b");

    EXPECT_THROW(Files::Move(dir.Path() / "gone", dir.Path() / "c"), IOError);
    EXPECT_FALSE(Files::Exists(dir.Path() / "c"));
    Files::Move(dir.Path() / "a.txt", dir.Path() / "new" / "a.txt");
    EXPECT_EQ(dir.Read("new/a.txt"), "a");
}

TEST(FilesTest, MatchesPatternHandlesStarAndQuestionMark) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // The pattern has to cover the whole name. In mississippi the first star takes nothing and the
    // second takes "issi", leaving "ppi" for the end. For aaa against *a the star must take two
    // letters, so stopping at the first a would be wrong. Case matters, as the last row shows.
    const Case cases[] = {
        {"a.lumopl", "*", true},
        {"a.lumopl", "*.lumopl", true},
        {"a.lumo", "*.lumopl", false},
        {".lumopl", "*.lumopl", true},
        {"a.lumopl.bak", "*.lumopl", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abbbc", "a*c", true},
        {"abcbd", "a*c*d", true},
        {"abcbe", "a*c*d", false},
        {"", "*", true},
        {"", "?", false},
        {"x", "", false},
        {"", "", true},
        {"aaa", "*a", true},
        {"mississippi", "m*iss*ppi", true},
        {"A.LUMOPL", "*.lumopl", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Files::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
}

TEST(FilesTest, ListFilesSkipsDirectoriesAndNonMatches) {
    TempDir dir;
    dir.Write("one.lumopl", "1");
    dir.Write("two.lumopl", "2");
    dir.Write("note.txt", "3");
    // The directory's own name matches the pattern, yet neither it nor the file inside may be
    // listed, since the listing does not descend.
    dir.Write("sub.lumopl/inner.lumopl", "4");
    auto files = Files::ListFiles(dir.Path(), "*.lumopl");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{(dir.Path() / "one.lumopl").string(),
                                               (dir.Path() / "two.lumopl").string()}));
    // The three are both lumopl files and the note; the directory is not counted.
    EXPECT_EQ(Files::ListFiles(dir.Path(), "*").size(), 3u);
    EXPECT_TRUE(Files::ListFiles(dir.Path(), "*.mp4").empty());
    EXPECT_THROW(Files::ListFiles(dir.Path() / "missing", "*"), IOError);
}

}  // namespace
