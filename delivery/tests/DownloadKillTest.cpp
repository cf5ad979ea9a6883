// A player killed in the middle of a download: the download program runs as a child process
// and is killed with SIGKILL at several points of the body; every later start must find the
// URL not cached and resume the partial, and the last run must leave exactly the server's file.
// Killed right after the body was complete, the file may still wait for its flush; the next
// start must then verify it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "delivery/CacheUtils.h"
#include "delivery/tests/DownloadTestSupport.h"

extern char** environ;

namespace {

using Lumo::Testing::ContentStore;
using Lumo::Testing::Fnv1a;
using Lumo::Testing::RandomContent;
using Lumo::Testing::ReadFile;
namespace Files = Lumo::IO::Files;

constexpr const char* kVideo = "/videos/tour.mp4";

// The download program as a child, its output discarded.
class Child {
public:
    Child(const std::string& root, const std::string& url) {
        std::vector<std::string> argv = {LUMO_DOWNLOAD_CHILD, root, url};
        std::vector<char*> args;
        for (auto& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    // Whether the child has ended by itself; its wait status then goes to `status`.
    bool Ended(int& status) {
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_)
            pid_ = -1;
        return pid_ <= 0;
    }
    // SIGKILL, and true when that is what ended it.
    bool Kill() {
        int status = 0;
        if (pid_ <= 0 || ::kill(pid_, SIGKILL) != 0 || ::waitpid(pid_, &status, 0) != pid_)
            return false;
        // Reaped either way: the pid may be reused from here on.
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // Waits for the child to end by itself; its exit code, or -1.
    int Wait() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

// Polls until the condition holds while the child keeps running; false when the child ended
// first or a minute passed.
bool WhileRunning(Child& child, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (!condition()) {
        if (child.Ended(status) || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(DownloadKillTest, KilledDownloadsResumeInTheNextProcessAndNeverCountAsCached) {
    Lumo::Testing::TempDir dir;
    ContentStore store((dir.Path() / "store").string());
    const std::string content = RandomContent(3 * 1048576 + 777, 21);
    store.Put(kVideo, content);
    const std::string root = (dir.Path() / "cache").string();
    const std::string url = store.Url(kVideo);
    const std::string cachePath = root + kVideo;
    const std::string partialPath = cachePath + ".part";
    Lumo::IO::Application::SetPersistentDataPath(root);

    // Before the answer, then at growing points of the body, the last one byte short of the end.
    const std::int64_t size = static_cast<std::int64_t>(content.size());
    const std::vector<std::int64_t> killPoints = {-1, 100000, 1234567, 2500001, size - 1};
    std::vector<std::string> expectedRanges;
    std::int64_t onDisk = 0;
    for (const std::int64_t point : killPoints) {
        SCOPED_TRACE("killed at " + std::to_string(point));
        expectedRanges.push_back(onDisk > 10 ? "bytes=" + std::to_string(onDisk) + "-" : "");
        const size_t requestsBefore = store.Requests().size();
        if (point < 0) {
            store.HoldResponses();
        } else {
            store.PauseBodyAt(static_cast<std::uint64_t>(point));
        }
        Child child(root, url);
        ASSERT_TRUE(child.Started());
        if (point < 0) {
            ASSERT_TRUE(WhileRunning(child, [&] { return store.Requests().size() > requestsBefore; }));
        } else {
            ASSERT_TRUE(WhileRunning(child, [&] { return Files::FileLength(partialPath) == point; }))
                << "the child ended or stalled with " << Files::FileLength(partialPath) << " bytes";
        }
        ASSERT_TRUE(child.Kill());
        store.ReleaseResponses();

        EXPECT_FALSE(Files::Exists(cachePath)) << "nothing but a complete file reaches the cache path";
        EXPECT_FALSE(Lumo::Cache::CacheUtils::IsFileFromUrlCached(url));
        const std::string partial = ReadFile(partialPath);
        if (point >= 0) {
            EXPECT_EQ(static_cast<std::int64_t>(partial.size()), point);
            EXPECT_TRUE(partial == content.substr(0, partial.size())) << "a true prefix of the file";
        }
        onDisk = static_cast<std::int64_t>(partial.size());
    }

    store.ClearBodyPause();
    expectedRanges.push_back("bytes=" + std::to_string(onDisk) + "-");
    Child last(root, url);
    ASSERT_TRUE(last.Started());
    EXPECT_EQ(last.Wait(), 0) << "3 would mean a start took the partial for the cached file";
    EXPECT_EQ(Fnv1a(ReadFile(cachePath)), Fnv1a(content));
    EXPECT_FALSE(Files::Exists(partialPath));
    // The quit does not wait for the flush of the finished file; while its marker is there the
    // info stays too, for the next start to verify the file with.
    EXPECT_EQ(Files::Exists(cachePath + ".part.info"), Files::Exists(cachePath + ".syncing"));

    // Every start after the first continued where the one before was killed.
    std::vector<std::string> ranges;
    for (const auto& request : store.Requests()) ranges.push_back(request.range);
    EXPECT_EQ(ranges, expectedRanges);
    Lumo::IO::Application::Reset();
}

// Killed as soon as the finished file is at the cache path (or ended by itself just before):
// its flush may not have ended. While the marker is there the next start must verify the file
// with the server, never take it for cached; without the marker the file is on disk and is
// cached at once. Which of the two the kill meets depends on the disk; both are checked.
TEST(DownloadKillTest, AFileFinishedJustBeforeTheKillIsVerifiedWhileItsFlushMayBeUnfinished) {
    Lumo::Testing::TempDir dir;
    ContentStore store((dir.Path() / "store").string());
    const std::string content = RandomContent(16 * 1048576 + 333, 22);
    store.Put(kVideo, content);
    const std::string root = (dir.Path() / "cache").string();
    const std::string url = store.Url(kVideo);
    const std::string cachePath = root + kVideo;
    const auto size = static_cast<std::int64_t>(content.size());
    Lumo::IO::Application::SetPersistentDataPath(root);

    Child first(root, url);
    ASSERT_TRUE(first.Started());
    // False when the child ended by itself first; the file below shows that it finished.
    // The child may also end by itself between the check and the kill; either way it is gone
    // and reaped afterwards.
    if (WhileRunning(first, [&] { return Files::FileLength(cachePath) == size; })) {
        static_cast<void>(first.Kill());
    }
    EXPECT_EQ(Fnv1a(ReadFile(cachePath)), Fnv1a(content));
    EXPECT_FALSE(Files::Exists(cachePath + ".part"));
    const bool marked = Files::Exists(cachePath + ".syncing");
    EXPECT_EQ(Files::Exists(cachePath + ".part.info"), marked);

    const size_t requestsBefore = store.Requests().size();
    Child next(root, url);
    ASSERT_TRUE(next.Started());
    const int code = next.Wait();
    if (marked) {
        EXPECT_EQ(code, 0) << "3 would mean the unflushed file was trusted";
        ASSERT_EQ(store.Requests().size(), requestsBefore + 1);
        EXPECT_EQ(store.Requests().back().range, "bytes=" + std::to_string(size) + "-") << "verified by a 416";
    } else {
        EXPECT_EQ(code, 3) << "a flushed file is cached";
        EXPECT_EQ(store.Requests().size(), requestsBefore);
    }
    EXPECT_EQ(Fnv1a(ReadFile(cachePath)), Fnv1a(content));
    EXPECT_FALSE(Files::Exists(cachePath + ".part"));
    Lumo::IO::Application::Reset();
}

}  // namespace
