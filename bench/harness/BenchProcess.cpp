/*
 * Runs one program to its end and measures its wall time, CPU time and peak memory, with its
 * output captured in unlinked temporary files. RunProcess builds the arguments and environment,
 * spawns the child, waits for its exit or a deadline, reaps it for its resource usage and only
 * then reads the captures. A run can end by itself, by a requested SIGTERM, or by SIGKILL at the
 * timeout, and only the last always counts as failed. OutputValue picks key=value lines out of
 * such output.
 */
#include "bench/harness/BenchProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace Lumo::Bench {

namespace {

using Clock = std::chrono::steady_clock;

// A file the child writes into; reading it after the child ended needs no reader thread, so
// nothing in this process competes with the child while it is measured.
class CaptureFile {
public:
    // The name is removed at once, but the file lives on until its last descriptor is closed, so
    // nothing stays behind in /tmp even if the benchmark dies.
    CaptureFile() {
        char name[] = "/tmp/lumo-bench-capture-XXXXXX";
        fd_ = ::mkstemp(name);
        if (fd_ >= 0) {
            path_ = name;
            ::unlink(name);
        }
    }
    ~CaptureFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int Fd() const { return fd_; }
    std::string Read() const {
        std::string text;
        if (fd_ < 0)
            return text;
        char buffer[65536];
        off_t offset = 0;
        while (true) {
            // The child writes through a duplicate of this descriptor and so moves the shared file
            // offset to the end; pread with its own offset reads from the start regardless.
            const ssize_t n = ::pread(fd_, buffer, sizeof buffer, offset);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
            offset += n;
        }
        return text;
    }

private:
    int fd_ = -1;
    std::string path_;
};

// Goes through a map so that an override replaces an inherited variable instead of adding a second
// entry of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& overrides) {
    std::map<std::string, std::string> values;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Splits at the first equals sign, so A=b=c gives the name A and the value b=c.
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            values[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : overrides) values[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : values) out.push_back(name + "=" + value);
    return out;
}

// Keeps the end of the text, where a program usually prints its final error. With a count of 600,
// 1000 bytes become "..." and the last 600.
std::string Tail(const std::string& text, size_t count) {
    return text.size() <= count ? text : "..." + text.substr(text.size() - count);
}

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

ProcessRun RunProcess(const ProcessCommand& command) {
    ProcessRun run;
    if (command.argv.empty()) {
        run.problem = "no program given";
        return run;
    }
    CaptureFile out, err;
    if (out.Fd() < 0 || err.Fd() < 0) {
        run.problem = "no capture file";
        return run;
    }
    std::vector<char*> args;
    // The pointers refer to the strings in command.argv and are valid only while those are
    // unchanged. The cast is needed for the parameter type of posix_spawnp, which does not write
    // to them.
    for (const std::string& arg : command.argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // envText owns the strings that envp points into, so it has to outlive the spawn call.
    std::vector<std::string> envText = ChildEnvironment(command.env);
    std::vector<char*> envp;
    for (std::string& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With /dev/null as its input, the child reads end of file instead of waiting for the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.Fd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.Fd(), STDERR_FILENO);

    pid_t pid = 0;
    // The clock starts before the spawn, so the wall time includes starting the process.
    const auto start = Clock::now();
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawnp returns the error number itself, so the message comes from rc and not from
        // errno.
        run.problem = command.argv[0] + " could not be started: " + std::strerror(rc);
        return run;
    }

    // A pidfd becomes readable when the child exits, so waiting costs nothing and ends at once.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool stopped = false, killed = false;
    while (true) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Waits for the nearer deadline. With a timeout of 120 s and a stop at 20 s, 5 s into the
        // run this is min(115, 15) = 15; once SIGTERM is sent, only the timeout counts.
        double until = command.timeoutSeconds - elapsed;
        if (command.stopAfterSeconds > 0 && !stopped)
            until = std::min(until, command.stopAfterSeconds - elapsed);
        if (until <= 0) {
            if (command.stopAfterSeconds > 0 && !stopped && elapsed < command.timeoutSeconds) {
                ::kill(pid, SIGTERM);
                stopped = true;
                // Goes back to waiting, so the child has the rest of the timeout to shut down
                // before it is killed.
                continue;
            }
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        if (pidfd < 0) {
            // Without pidfds (old kernels) a short sleep loop does the same, less precisely.
            siginfo_t info{};
            // WNOWAIT leaves the exited child unreaped, so that wait4 below can still collect its
            // status and usage. With WNOHANG the call also succeeds while the child is running,
            // and a zero si_pid tells that case apart.
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid != 0)
                break;
            ::usleep(1000);
            continue;
        }
        pollfd wait{pidfd, POLLIN, 0};
        // The extra millisecond makes up for the truncation: 0.4 ms left would otherwise become a
        // timeout of 0 and spin until the deadline.
        const int ready = ::poll(&wait, 1, static_cast<int>(until * 1000) + 1);
        if (ready > 0)
            break;
        if (ready < 0 && errno != EINTR)
            break;
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, whereas getrusage with RUSAGE_CHILDREN would add
    // up all the children reaped so far. A signal that interrupts the wait just starts it again.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (pidfd >= 0)
        ::close(pidfd);
    run.userSeconds = Seconds(usage.ru_utime);
    run.systemSeconds = Seconds(usage.ru_stime);
    run.maxRssKiB = usage.ru_maxrss;
    // Read only after the child is reaped, when its own output is complete.
    run.output = out.Read();
    run.errors = err.Read();
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    // A child asked to stop may say so in its status (mpv does); it still ran as asked.
    run.ok = !killed && (stopped || run.exitCode == 0);
    if (!run.ok) {
        std::ostringstream why;
        // Tested first because a child killed at the timeout has also ended by a signal, and the
        // timeout is the more useful reason.
        if (killed)
            why << command.argv[0] << " did not finish within " << command.timeoutSeconds << " s";
        else if (WIFSIGNALED(status))
            why << command.argv[0] << " ended by signal " << WTERMSIG(status);
        else
            why << command.argv[0] << " exited with " << run.exitCode;
        if (!run.errors.empty())
            why << ": " << Tail(run.errors, 600);
        run.problem = why.str();
    }
    return run;
}

std::string OutputValue(const std::string& output, const std::string& key) {
    std::istringstream lines(output);
    std::string line;
    // The equals sign belongs to the prefix, so the key "fps" does not match a line "fps_max=60".
    const std::string prefix = key + "=";
    while (std::getline(lines, line)) {
        // The first matching line wins. A missing key and a key with nothing after the equals sign
        // both give an empty string.
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    }
    return {};
}

}  // namespace Lumo::Bench
