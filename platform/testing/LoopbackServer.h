// LoopbackServer: what every in-process HTTP peer of the tests shares — a cpp-httplib server
// bound to 127.0.0.1 that serves on a thread of its own until it is stopped.
//
// Each answer closes its connection, so stopping never waits for idle keep-alive clients.
// Start returns once the server runs, so a Stop right after it cannot be lost. A peer that holds
// answers back releases them before it calls Stop, which waits for the serving thread.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Lumo::Testing {

class LoopbackServer {
public:
    enum class Method { Get, Post, Put };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // `name` says whose port could not be bound in the error.
    explicit LoopbackServer(std::string name);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Serves `handler` for every path of the given methods, on `port` or, with 0, on a free
    // one; raises std::runtime_error when the port can't be bound.
    void Start(std::initializer_list<Method> methods, Handler handler, int port = 0);
    // Stops serving and waits for the serving thread; nothing when it does not run.
    void Stop();

    int Port() const { return port_; }
    std::string Url(const std::string& path = {}) const;

private:
    std::string name_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace Lumo::Testing
