// NginxContentStore: a real nginx serving a folder on a free port of 127.0.0.1, for the
// integration test and the download benchmark.
//
// It runs /usr/sbin/nginx in the foreground with a configuration generated in a folder of its
// own (-p prefix, pid file, logs and temporary paths there), waits until the port accepts
// connections, and stops the process when it goes away. Range requests, 206 and 416 are
// nginx's own.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "platform/testing/TempDir.h"

namespace Lumo::Testing {

class NginxContentStore {
public:
    static constexpr const char* kBinary = "/usr/sbin/nginx";
    static bool Available();

    // Starts nginx; throws std::runtime_error (with nginx's error log) when it does not come up.
    explicit NginxContentStore(std::filesystem::path root);
    ~NginxContentStore();
    NginxContentStore(const NginxContentStore&) = delete;
    NginxContentStore& operator=(const NginxContentStore&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;

private:
    void Stop();

    // Writes the configuration for a fresh port and starts nginx on it; false with the reason
    // when nginx did not come up there.
    bool TryStart(const std::filesystem::path& root, std::string& problem);

    TempDir prefix_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace Lumo::Testing
