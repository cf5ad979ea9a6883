/*
 * Gives a test its own D-Bus session bus and Secret Service, with their data in a temporary
 * folder. Start brings up the bus, waits for its socket, starts the keyring daemon on it and pings
 * until the service answers; only then does it point this process's DBUS_SESSION_BUS_ADDRESS at
 * the new bus. Stop ends both daemons, keyring first, and puts the variable back. A process id of
 * -1 means there is no child to end.
 */
#include "platform/testing/SecretServiceSession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/testing/Process.h"

extern char** environ;

namespace Lumo::Testing {

namespace {

constexpr const char* kPassword = "lumo-test-keyring";

// Starts the program with the given environment and, when stdinText is set, that text on its
// standard input; output is discarded.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const char* stdinText) {
    // args and envp only point into the caller's strings, and both lists need the closing null
    // pointer.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    int input[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinText != nullptr) {
        if (::pipe(input) != 0)
            throw std::runtime_error("secret service session: no pipe");
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        // The child must not keep a copy of the write end, or it would hold its own input open and
        // never see end of file.
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, input[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (stdinText != nullptr) {
        ::close(input[0]);
        if (rc == 0) {
            const std::string text = stdinText;
            // This short text fits into the pipe's buffer, so the write does not wait for the
            // child to read. Closing the write end afterwards gives the child its end of file.
            const ssize_t written = ::write(input[1], text.data(), text.size());
            static_cast<void>(written);
        }
        ::close(input[1]);
    }
    // Checked only after the pipe ends and file actions are released, so a failed start leaks
    // neither.
    if (rc != 0)
        throw std::runtime_error("secret service session: could not start " + argv[0]);
    return pid;
}

// Takes the id by reference and resets it, so a second call does nothing. It waits until the
// process is gone.
void End(pid_t& pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

// A true result has also reaped the process, so the caller must set its id to -1 and not signal it
// again.
bool Exited(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

SecretServiceSession::SecretServiceSession() = default;

SecretServiceSession::~SecretServiceSession() {
    Stop();
}

// Matches the XDG_DATA_HOME that Start gives the daemon, which keeps its keyrings in a "keyrings"
// folder there.
std::string SecretServiceSession::KeyringFolder() const {
    return (dir_.Path() / "data" / "keyrings").string();
}

void SecretServiceSession::Start() {
    // Checked before anything is spawned, so the error names the missing program.
    for (const char* program : {"dbus-daemon", "gnome-keyring-daemon", "dbus-send"}) {
        if (!HaveProgram(program))
            throw std::runtime_error(std::string(program) + " is not installed");
    }
    const std::filesystem::path root = dir_.Path();
    const std::filesystem::path runtime = root / "run";
    // The runtime folder gets mode 0700 below, as XDG_RUNTIME_DIR must be open to its owner only.
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(root / "home");
    std::filesystem::create_directories(root / "data");
    ::chmod(runtime.c_str(), 0700);
    const std::string socket = (runtime / "bus").string();
    address_ = "unix:path=" + socket;
    dir_.Write("bus.conf",
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>" + address_ + "</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n");
    // This is the children's whole environment, not an addition to the current one, so nothing
    // from the user's own desktop session reaches them.
    const std::vector<std::string> env = {
        "PATH=" + std::string(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin"),
        "HOME=" + (root / "home").string(),
        "XDG_DATA_HOME=" + (root / "data").string(),
        "XDG_RUNTIME_DIR=" + runtime.string(),
        "DBUS_SESSION_BUS_ADDRESS=" + address_,
    };
    // Without --nofork a daemon that forks would leave bus_ holding the id of a parent that has
    // exited.
    bus_ = Spawn({"dbus-daemon", "--nofork", "--config-file=" + (root / "bus.conf").string()}, env, nullptr);
    // Up to 500 rounds of 10 ms, about five seconds; the socket file shows that the bus has come
    // up.
    for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i) {
        if (Exited(bus_)) {
            bus_ = -1;
            throw std::runtime_error("dbus-daemon exited at start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop also ends when its rounds run out, so the socket has to be checked once more.
    if (!std::filesystem::exists(socket)) {
        Stop();
        throw std::runtime_error("dbus-daemon did not make its socket");
    }
    // --unlock makes the daemon read the password from standard input, so no prompt is needed.
    // --foreground keeps it a direct child that End can stop.
    keyring_ = Spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, env, kPassword);
    // The bus activates nothing, so a ping reaches the Secret Service only once it owns its name.
    const std::vector<std::string> ping = {"dbus-send", "--bus=" + address_, "--print-reply",
                                           "--dest=org.freedesktop.secrets", "/org/freedesktop/secrets",
                                           "org.freedesktop.DBus.Peer.Ping"};
    for (int i = 0; i < 300; ++i) {
        // --print-reply makes dbus-send wait for an answer, so exit code 0 means the service
        // replied. The pauses alone allow 300 times 20 ms, six seconds.
        if (RunProgram(ping)) {
            // If the variable was not set before, previousAddress_ gets no value here and Stop
            // unsets the variable instead of restoring it.
            if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
                previousAddress_ = previous;
            ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
            addressSet_ = true;
            return;
        }
        if (Exited(keyring_)) {
            // With this id cleared, Stop only has the bus left to end.
            keyring_ = -1;
            Stop();
            throw std::runtime_error("gnome-keyring-daemon exited at start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop();
    throw std::runtime_error("gnome-keyring-daemon did not take the Secret Service's name");
}

void SecretServiceSession::StopKeyring() {
    // The bus keeps running, so a test can see a session whose Secret Service has gone away.
    End(keyring_);
}

void SecretServiceSession::Stop() {
    End(keyring_);
    End(bus_);
    // Start sets this flag only on success, so stopping after a failed start leaves the
    // environment untouched.
    if (addressSet_) {
        if (previousAddress_)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        addressSet_ = false;
    }
}

}  // namespace Lumo::Testing
