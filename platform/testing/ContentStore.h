// ContentStore: a real HTTP content store on 127.0.0.1 for tests, serving the files of a folder
// under their paths, with switchable faults.
//
// It runs in the test's own process (cpp-httplib, on threads of its own) on a free port chosen
// when it starts. Every file answer carries an ETag made of the file's size and modification
// time. A "Range: bytes=N-" (or "bytes=N-M") request gets 206 with the slice, and 416 with
// "Content-Range: bytes */size" when N is at or past the end; with an "If-Range" that is not the
// file's ETag it gets 200 and the whole file, as a server does for a changed file. Faults change
// every answer until they are switched off, and the store records each request it saw (method,
// path, Range and If-Range headers) so tests can check what the client asked for.
//
// Timing is in the test's hands: HoldResponses() keeps answers back until ReleaseResponses();
// the two hanging faults keep their connection open, silent, until ReleaseHangs(); and
// PauseBodyAt(n) stops every body just before file byte n until the pause is moved or cleared,
// so a client can be caught (or killed) with exactly n bytes received.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/LoopbackServer.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace Lumo::Testing {

class ContentStore {
public:
    enum class Fault {
        None,
        CloseMidBody,    // announces the whole length, closes the connection after half the body
        IgnoreRange,     // answers range requests with 200 and the whole file
        Chunked,         // no Content-Length: chunked transfer coding
        CloseDelimited,  // no Content-Length: the body ends when the connection closes
        Trickle,         // sends the body in small pieces with pauses between them
        NotFound,        // 404
        ServerError,     // 500
        Redirect,        // 302 to "/moved" + the path
        // Range answers that do not fit the request (requests without a range are served as usual):
        WrongRangeStart,  // 206 with the file from the middle of the asked range, said so in Content-Range
        WrongRangeTotal,  // 206 with the right bytes and a Content-Range total 1000 bytes too large
        WrongTotal416,    // 416 with "Content-Range: bytes */(size + 7)"
        // Connections that stay open and silent until ReleaseHangs() or Stop():
        NeverAnswer,   // reads the request and sends nothing
        StallMidBody,  // announces the whole length, sends half the body, then nothing
    };

    struct Request {
        std::string method;
        std::string path;
        std::string range;    // the Range header; empty when none
        std::string ifRange;  // the If-Range header; empty when none
    };

    explicit ContentStore(std::filesystem::path root);
    ~ContentStore();
    ContentStore(const ContentStore&) = delete;
    ContentStore& operator=(const ContentStore&) = delete;

    int Port() const { return http_.Port(); }
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;
    const std::filesystem::path& Root() const { return root_; }
    // Writes a file below the root (creating folders) and returns its full path.
    std::filesystem::path Put(const std::string& path, const std::string& content) const;

    void SetFault(Fault fault);
    // Piece size and pause of the Trickle fault (defaults: 1000 bytes, 5 ms).
    void SetTrickle(std::size_t bytesPerPiece, int pauseMilliseconds);
    void HoldResponses();
    void ReleaseResponses();
    // Lets the connections of NeverAnswer and StallMidBody end (they close without more data).
    void ReleaseHangs();
    // Bodies stop before the file byte at `offset` and wait; ClearBodyPause() lets them go on.
    void PauseBodyAt(std::uint64_t offset);
    void ClearBodyPause();
    // The ETag the store sends for the file at that path.
    std::string ETag(const std::string& path) const;

    std::vector<Request> Requests() const;
    // Requests seen for one path.
    std::size_t RequestCount(const std::string& path) const;

    // Stops serving; the port no longer accepts connections afterwards.
    void Stop();

private:
    void Serve(const httplib::Request& request, httplib::Response& response);
    // Blocks while a hang is in force; false when the store is stopping.
    bool Hang(std::size_t generation);
    // Blocks while the body pause lies at `fileOffset`; returns how many bytes from there may
    // be sent before the pause (at most `want`), 0 when the store is stopping.
    std::uint64_t AllowedBeforePause(std::uint64_t fileOffset, std::uint64_t want);

    std::filesystem::path root_;
    LoopbackServer http_{"content store"};

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::vector<Request> requests_;
    Fault fault_ = Fault::None;
    std::size_t trickleBytes_ = 1000;
    int tricklePauseMs_ = 5;
    bool holding_ = false;
    bool stopping_ = false;
    std::size_t hangGeneration_ = 0;
    std::optional<std::uint64_t> pauseAt_;
};

// A loopback port that never lets a connection be made: it listens, but its queue of waiting
// connections is full and nothing accepts them, so a client waits for its connect time-out.
class UnansweredPort {
public:
    UnansweredPort();
    ~UnansweredPort();
    UnansweredPort(const UnansweredPort&) = delete;
    UnansweredPort& operator=(const UnansweredPort&) = delete;

    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;

private:
    int listener_ = -1;
    std::vector<int> fillers_;
    int port_ = 0;
};

}  // namespace Lumo::Testing
