/*
 * Runs nginx as a child process that serves a folder to tests. The constructor makes the folders
 * and calls TryStart up to five times; each try picks a port, writes the configuration, spawns the
 * binary and polls until the server answers with a token that proves which nginx it is. pid_ is -1
 * whenever there is no child left to reap, and Stop relies on that. A try that fails passes its
 * reason back through problem, and the last reason ends up in the exception.
 */
#include "platform/testing/ContentStoreNginx.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace Lumo::Testing {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port the kernel just handed out and released; nginx binds it right after.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("nginx content store: no socket");
    // Port 0 lets the kernel choose; getsockname then overwrites address with the port it chose.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("nginx content store: no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// Whether the server on the port is this nginx: it answers the private ready path with the
// token only this configuration knows. Another test's server that took the port between
// FreePort and nginx's bind answers something else.
bool Answers(int port, const std::string& path, const std::string& token) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address = Loopback(port);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        // An HTTP/1.0 request without keep-alive makes the server close after its reply, which is
        // what ends the read loop below.
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        // MSG_NOSIGNAL turns a send to a closed connection into an error; otherwise SIGPIPE could
        // end the test process.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[512];
            ssize_t n = 0;
            while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0) reply.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // The token is searched only in the whole reply, since it may arrive split over two reads.
    // After a failed connect the reply is empty and the result is false.
    return reply.find(token) != std::string::npos;
}

// A file that can't be opened gives an empty string, so an error message can be built even when
// nginx wrote no log.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

bool NginxContentStore::Available() {
    return ::access(kBinary, X_OK) == 0;
}

NginxContentStore::NginxContentStore(std::filesystem::path root) {
    const std::filesystem::path prefix = prefix_.Path();
    std::filesystem::create_directories(prefix / "logs");
    std::filesystem::create_directories(prefix / "temp");
    // A port can be taken by another process between FreePort and nginx's bind: then nginx
    // exits, or the ready check meets a stranger, and a new port is tried.
    std::string problem;
    // Only a false result leads to another try. A failed spawn throws out of TryStart at once, as
    // another port would not change it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (TryStart(root, problem))
            return;
    }
    // The destructor does not run when a constructor throws, so TryStart must leave no child
    // behind on any failing path.
    throw std::runtime_error("nginx content store: " + problem);
}

bool NginxContentStore::TryStart(const std::filesystem::path& root, std::string& problem) {
    const std::string p = prefix_.Path().string();
    port_ = FreePort();
    const std::string readyPath = "/.lumo-nginx-ready-" + std::to_string(::getpid()) + "-" + std::to_string(port_);
    const std::string token = "ready " + p;
    std::ofstream conf(prefix_.Path() / "nginx.conf");
    // With "daemon off" the spawned process stays the nginx master, so pid_ is the process that
    // waitpid and SIGTERM act on; a daemonizing nginx would exit at once and look like a failed
    // start. Run as root, nginx would switch its workers to an unprivileged user that may not be
    // able to read the test's folder, hence "user root".
    conf << "daemon off;\n"
         << "worker_processes 1;\n"
         << "pid " << p << "/nginx.pid;\n"
         << "error_log " << p << "/logs/error.log warn;\n"
         << (::geteuid() == 0 ? "user root;\n" : "") << "events { worker_connections 256; }\n"
         << "http {\n"
         << "  access_log off;\n"
         << "  sendfile on;\n"
         << "  client_body_temp_path " << p << "/temp/body;\n"
         << "  proxy_temp_path " << p << "/temp/proxy;\n"
         << "  fastcgi_temp_path " << p << "/temp/fastcgi;\n"
         << "  uwsgi_temp_path " << p << "/temp/uwsgi;\n"
         << "  scgi_temp_path " << p << "/temp/scgi;\n"
         << "  types { application/octet-stream bin; }\n"
         << "  default_type application/octet-stream;\n"
         << "  server {\n"
         << "    listen 127.0.0.1:" << port_ << ";\n"
         << "    root " << std::filesystem::absolute(root).string() << ";\n"
         << "    location = " << readyPath << " { return 200 \"" << token << "\"; }\n"
         << "  }\n"
         << "}\n";
    // Closing flushes the text, so nginx finds the complete configuration when it starts.
    conf.close();

    const std::string confPath = p + "/nginx.conf";
    const std::string errorLog = p + "/logs/error.log";
    // argv below holds pointers into these strings, so args must stay alive and unchanged until
    // the spawn returns. The -e option sends errors from before the configuration is read to the
    // same log.
    std::vector<std::string> args = {"nginx", "-p", p + "/", "-c", confPath, "-e", errorLog};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, kBinary, nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        throw std::runtime_error("nginx content store: could not start " + std::string(kBinary));
    }
    // nginx needs a moment to bind; a process that has exited will not.
    for (int wait = 0; wait < 500; ++wait) {
        int status = 0;
        // WNOHANG gives 0 while nginx runs and its id once it has exited, which also reaps it.
        // pid_ must then be cleared, or Stop would signal an id the system may have given to
        // another process.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            problem = "nginx exited: " + ReadText(errorLog);
            return false;
        }
        if (Answers(port_, readyPath, token))
            return true;
        // 500 rounds of 10 ms allow about five seconds, plus the time the probes take.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child has to end here, because the next try overwrites both pid_ and nginx.conf.
    Stop();
    problem = "nginx did not listen: " + ReadText(errorLog);
    return false;
}

NginxContentStore::~NginxContentStore() {
    Stop();
}

void NginxContentStore::Stop() {
    // The check matters beyond a repeated Stop: kill with -1 would signal every process this user
    // may signal.
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string NginxContentStore::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace Lumo::Testing
