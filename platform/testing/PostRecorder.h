// PostRecorder: a real HTTP peer on 127.0.0.1 for tests that post to a server and need to see
// exactly what arrived: it records the method, path, headers and body of every request and
// answers each with a status, headers and body the test chose.
//
// It runs in the test's own process (cpp-httplib, on threads of its own) on a free port. A
// request is recorded as soon as it has been read, before it is answered, so a test can tell
// a post that reached the server from one that never left the client. Hold() keeps every
// answer back (the connection stays open and silent) until Release() or Stop(); the held
// answers then go out with the reply chosen at that moment, by which time a client that gave
// up has closed its side. Stop() ends serving; Restart() serves again on the same port, so a
// client that keeps its URL sees the server go away and come back.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/LoopbackServer.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Lumo::Testing {

class PostRecorder {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        std::string method;
        std::string path;
        Headers headers;
        std::string body;
        // The value of a header (names compare case-insensitively); empty when it was not sent.
        std::string Header(const std::string& name) const;
    };

    struct Reply {
        int status = 200;
        Headers headers;
        std::string body;
        std::string contentType = "text/plain";
    };

    PostRecorder();
    ~PostRecorder();
    PostRecorder(const PostRecorder&) = delete;
    PostRecorder& operator=(const PostRecorder&) = delete;

    int Port() const { return http_.Port(); }
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;

    // The answer to every request from now on.
    void SetReply(Reply reply);
    void SetStatus(int status);

    void Hold();
    void Release();

    std::vector<Request> Requests() const;
    std::size_t RequestCount() const;
    // Requests whose answer is being held back right now.
    std::size_t HeldCount() const;

    void Stop();
    // Serves again on the port it had; throws when the port was taken meanwhile.
    void Restart();

private:
    void Start(int port);
    void Serve(const httplib::Request& request, httplib::Response& response);

    LoopbackServer http_{"post recorder"};

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool holding_ = false;
    bool stopping_ = false;
    std::size_t held_ = 0;
    Reply reply_;
    std::vector<Request> requests_;
};

}  // namespace Lumo::Testing
