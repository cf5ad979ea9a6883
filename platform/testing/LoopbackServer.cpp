/*
 * Wraps a cpp-httplib server and the thread it serves on. Start binds on the caller's thread, so a
 * bind failure is thrown to the caller, and only then launches the serving loop.
 */
#include "platform/testing/LoopbackServer.h"

#include <httplib.h>

#include <stdexcept>
#include <utility>

namespace Lumo::Testing {

LoopbackServer::LoopbackServer(std::string name) : name_(std::move(name)) {}

LoopbackServer::~LoopbackServer() {
    Stop();
}

void LoopbackServer::Start(std::initializer_list<Method> methods, Handler handler, int port) {
    // An earlier run must end first: assigning to a std::thread that is still joinable terminates
    // the process, and the old server would be destroyed while serving.
    Stop();
    server_ = std::make_unique<httplib::Server>();
    for (const Method method : methods) {
        switch (method) {
            case Method::Get:
                server_->Get(".*", handler);
                break;
            case Method::Post:
                server_->Post(".*", handler);
                break;
            case Method::Put:
                server_->Put(".*", handler);
                break;
        }
    }
    server_->set_keep_alive_max_count(1);
    // bind_to_port only reports success or failure, so its result is mapped to the port or -1.
    const int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                                : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error(name_ + ": could not bind a port on 127.0.0.1");
    port_ = bound;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a loop that runs.
    while (!server_->is_running()) std::this_thread::yield();
}

void LoopbackServer::Stop() {
    // No thread also means a failed bind or no Start yet. port_ keeps its value after stopping, so
    // a caller can start again on the same port.
    if (!thread_.joinable())
        return;
    server_->stop();
    thread_.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace Lumo::Testing
