/*
 * Serves the files below a root directory over loopback HTTP, with byte ranges and ETags, and
 * distorts, delays or cuts the answers as a test asks. Serve records the request, waits while
 * responses are held, copies the settings under mutex_, and then picks status, headers and a body
 * provider. The providers run after Serve has returned and send the file piece by piece, coming
 * back to the shared state for pauses, hangs and stopping. All waits share released_, so a change
 * that may end one must notify it. Separately, UnansweredPort offers a port where connection
 * attempts get no reply.
 */
#include "platform/testing/ContentStore.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <stdexcept>

namespace Lumo::Testing {

namespace {

// Upper limit for one provider call in the normal, chunked and close-delimited answers. Pauses and
// stopping are looked at between pieces, so it also bounds how much goes out before they take
// effect.
constexpr std::size_t kPiece = 64 * 1024;

struct ByteRange {
    bool present = false;
    bool valid = false;
    std::uint64_t first = 0;
    std::uint64_t last = 0;  // inclusive; max when open-ended
};

// Accepts "bytes=FIRST-" and "bytes=FIRST-LAST": "bytes=100-199" gives 100 and 199. Suffix ranges
// ("bytes=-500"), lists of ranges, numbers that overflow and a last below the first come back
// present but not valid, which Serve answers with 416. first and last may be partly filled then,
// so valid has to be checked before they are used.
ByteRange ParseRange(const std::string& header) {
    ByteRange range;
    if (header.empty())
        return range;
    range.present = true;
    const std::string prefix = "bytes=";
    if (header.rfind(prefix, 0) != 0)
        return range;
    const std::string rangeText = header.substr(prefix.size());
    const size_t dash = rangeText.find('-');
    if (dash == std::string::npos || dash == 0)
        return range;
    auto [end, ec] = std::from_chars(rangeText.data(), rangeText.data() + dash, range.first);
    if (ec != std::errc() || end != rangeText.data() + dash)
        return range;
    range.last = UINT64_MAX;
    if (dash + 1 < rangeText.size()) {
        auto [end2, ec2] = std::from_chars(rangeText.data() + dash + 1, rangeText.data() + rangeText.size(), range.last);
        if (ec2 != std::errc() || end2 != rangeText.data() + rangeText.size() || range.last < range.first)
            return range;
    }
    range.valid = true;
    return range;
}

// The file below root for a request path, or empty when the path climbs out or names no file.
std::filesystem::path Resolve(const std::filesystem::path& root, const std::string& path) {
    // Dropping the leading slash matters: joining root with an absolute path would discard root.
    // The check below compares whole components, so "a..b" is an ordinary name while "a/../b" is
    // refused.
    std::filesystem::path relative = std::filesystem::path(path).relative_path();
    for (const auto& part : relative) {
        if (part == "..")
            return {};
    }
    std::filesystem::path full = root / relative;
    std::error_code ec;
    // With the error code, a missing file gives false instead of an exception, and so ends as a
    // 404 in Serve.
    if (!std::filesystem::is_regular_file(full, ec))
        return {};
    return full;
}

}  // namespace

ContentStore::ContentStore(std::filesystem::path root)
    : root_(std::move(root)) {
    http_.Start({LoopbackServer::Method::Get},
                [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); });
}

ContentStore::~ContentStore() {
    Stop();
}

void ContentStore::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Set before http_.Stop() so that held, hanging and paused requests all wake and finish.
        // The flag stays set, so later waits return at once.
        stopping_ = true;
        holding_ = false;
    }
    released_.notify_all();
    http_.Stop();
}

std::string ContentStore::Url(const std::string& path) const {
    return http_.Url(path);
}

std::filesystem::path ContentStore::Put(const std::string& path, const std::string& content) const {
    std::filesystem::path full = root_ / std::filesystem::path(path).relative_path();
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("content store: could not write " + full.string());
    return full;
}

void ContentStore::SetFault(Fault fault) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
}

void ContentStore::SetTrickle(std::size_t bytesPerPiece, int pauseMilliseconds) {
    std::lock_guard lock(mutex_);
    // At least one byte per piece: a size of 0 would make send report failure and cut the body.
    trickleBytes_ = std::max<std::size_t>(1, bytesPerPiece);
    tricklePauseMs_ = pauseMilliseconds;
}

void ContentStore::HoldResponses() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void ContentStore::ReleaseResponses() {
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    released_.notify_all();
}

void ContentStore::ReleaseHangs() {
    {
        std::lock_guard lock(mutex_);
        ++hangGeneration_;
    }
    released_.notify_all();
}

void ContentStore::PauseBodyAt(std::uint64_t offset) {
    {
        std::lock_guard lock(mutex_);
        pauseAt_ = offset;
    }
    // Moving the pause also wakes a body waiting at the old offset, which then runs on to the new
    // one if that lies ahead, or to its end if not.
    released_.notify_all();
}

void ContentStore::ClearBodyPause() {
    {
        std::lock_guard lock(mutex_);
        pauseAt_.reset();
    }
    released_.notify_all();
}

// Built from size and last write time, so rewriting a file with content of the same length still
// changes the tag when the write time differs. Empty for a path that Resolve refuses.
std::string ContentStore::ETag(const std::string& path) const {
    const std::filesystem::path file = Resolve(root_, path);
    if (file.empty())
        return {};
    const auto stamp = std::filesystem::last_write_time(file).time_since_epoch().count();
    return "\"" + std::to_string(std::filesystem::file_size(file)) + "-" + std::to_string(stamp) + "\"";
}

// The caller passes the generation it saw when its request was let through, so a ReleaseHangs()
// that comes between then and this call also counts and the wait ends at once.
bool ContentStore::Hang(std::size_t generation) {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return stopping_ || hangGeneration_ != generation; });
    return !stopping_;
}

// Returns how much of want may be sent from this offset in the file, and blocks only when the
// pause is exactly there. With a pause at 100000 and pieces of 65536, the calls give 65536, then
// 34464, then wait at 100000. A pause behind the offset has no effect; 0 means the store is
// stopping.
std::uint64_t ContentStore::AllowedBeforePause(std::uint64_t fileOffset, std::uint64_t want) {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return stopping_ || !pauseAt_ || *pauseAt_ != fileOffset; });
    if (stopping_)
        return 0;
    if (pauseAt_ && *pauseAt_ > fileOffset)
        return std::min(want, *pauseAt_ - fileOffset);
    return want;
}

std::vector<ContentStore::Request> ContentStore::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t ContentStore::RequestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.path == path; }));
}

void ContentStore::Serve(const httplib::Request& request, httplib::Response& response) {
    // The store answers ranges itself; cpp-httplib would otherwise cut 200 answers to the range.
    const_cast<httplib::Request&>(request).ranges.clear();
    const std::string rangeHeader = request.get_header_value("Range");
    const std::string ifRange = request.get_header_value("If-Range");
    Fault fault;
    std::size_t trickleBytes;
    int tricklePauseMs;
    std::size_t hangGeneration;
    {
        std::unique_lock lock(mutex_);
        // Recorded before the hold, so a test can see the request arrive while its answer is still
        // held back.
        requests_.push_back({request.method, request.path, rangeHeader, ifRange});
        released_.wait(lock, [this] { return !holding_ || stopping_; });
        // Copied after the hold, so a fault set while the request waited applies to it. The copies
        // also keep the fault fixed for the whole answer, even if the test changes it during the
        // body.
        fault = fault_;
        trickleBytes = trickleBytes_;
        tricklePauseMs = tricklePauseMs_;
        hangGeneration = hangGeneration_;
    }

    switch (fault) {
        case Fault::NotFound:
            response.status = 404;
            response.set_content("No such file: " + request.path, "text/plain");
            return;
        case Fault::ServerError:
            response.status = 500;
            response.set_content("The store failed", "text/plain");
            return;
        case Fault::Redirect:
            response.status = 302;
            // The fault applies to the new path as well while it stays set: "/a.bin" leads to
            // "/moved/a.bin", then to "/moved/moved/a.bin". Once it is cleared, the file has to
            // exist below "moved" in the root.
            response.set_header("Location", "/moved" + request.path);
            response.set_content("Moved to /moved" + request.path, "text/plain");
            return;
        case Fault::NeverAnswer:
            Hang(hangGeneration);
            // Whatever is answered now, the client has long given up.
            response.status = 503;
            return;
        default:
            break;
    }

    const std::filesystem::path file = Resolve(root_, request.path);
    if (file.empty()) {
        response.status = 404;
        response.set_content("No such file: " + request.path, "text/plain");
        return;
    }
    const std::uint64_t size = std::filesystem::file_size(file);
    const std::string etag = ETag(request.path);
    response.set_header("ETag", etag);
    std::uint64_t begin = 0;
    std::uint64_t end = size;  // exclusive
    response.status = 200;
    const ByteRange range = ParseRange(rangeHeader);
    // An If-Range value that differs from the current tag drops the range, so a client resuming an
    // outdated file gets a 200 with the whole new one.
    const bool rangeApplies = range.present && fault != Fault::IgnoreRange && (ifRange.empty() || ifRange == etag);
    if (rangeApplies) {
        // first counts from 0, so first equal to size is already past the end, and an empty file
        // has no range that fits.
        if (fault == Fault::WrongTotal416 || !range.valid || range.first >= size) {
            const std::uint64_t stated = fault == Fault::WrongTotal416 ? size + 7 : size;
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(stated));
            response.set_content("", "text/plain");
            return;
        }
        begin = range.first;
        // last is inclusive and end is not: for 1000 bytes, "bytes=200-299" gives 200 to 300 and
        // "bytes=900-5000" gives 900 to 1000. The open-ended case is kept apart because adding 1
        // to its maximum would wrap to 0.
        end = std::min(size, range.last == UINT64_MAX ? size : range.last + 1);
        std::uint64_t statedTotal = size;
        // Header and body both use the moved start, so they agree with each other but not with the
        // request: asking for 200-299 yields 100-299. A start of 0 stays 0, so the fault only
        // shows on later offsets.
        if (fault == Fault::WrongRangeStart)
            begin = begin / 2;
        if (fault == Fault::WrongRangeTotal)
            statedTotal = size + 1000;
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(begin) + "-" + std::to_string(end - 1) +
                                                 "/" + std::to_string(statedTotal));
    }
    const std::uint64_t length = end - begin;
    // Shared because the providers are copied and outlive this call, and a stream cannot be
    // copied. For the same reason the lambdas capture their locals by value.
    auto input = std::make_shared<std::ifstream>(file, std::ios::binary);
    const std::string type = "application/octet-stream";

    // Writes up to `want` bytes from the slice at `offset`, stopping short of a body pause;
    // false once the client is gone or the store stops.
    auto send = [this, input, begin](std::uint64_t offset, std::uint64_t want, httplib::DataSink& sink) {
        want = AllowedBeforePause(begin + offset, want);
        if (want == 0)
            return false;
        std::vector<char> piece(static_cast<size_t>(want));
        // A read that came up short leaves the stream in a failed state, in which the seek would
        // do nothing.
        input->clear();
        input->seekg(static_cast<std::streamoff>(begin + offset));
        input->read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<size_t>(input->gcount());
        return got > 0 && sink.write(piece.data(), got);
    };

    switch (fault) {
        case Fault::CloseMidBody:
        case Fault::StallMidBody:
            response.set_content_provider(
                static_cast<size_t>(length), type,
                [this, send, length, fault, hangGeneration](size_t offset, size_t, httplib::DataSink& sink) {
                    // The header promises the full length but only half is sent: of 1000 bytes, 0
                    // to 499 go out, then returning false ends the connection. The stall waits at
                    // that point first.
                    const std::uint64_t half = length / 2;
                    if (offset >= half) {
                        if (fault == Fault::StallMidBody)
                            Hang(hangGeneration);
                        return false;
                    }
                    return send(offset, half - offset, sink);
                });
            return;
        case Fault::Chunked:
        case Fault::CloseDelimited: {
            auto provider = [send, length](size_t offset, httplib::DataSink& sink) {
                // No length was given to the server, so the provider itself has to say when the
                // body is complete; without done() it would be called again.
                if (offset >= length) {
                    sink.done();
                    return true;
                }
                return send(offset, std::min<std::uint64_t>(kPiece, length - offset), sink);
            };
            if (fault == Fault::Chunked) {
                response.set_chunked_content_provider(type, provider);
            } else {
                response.set_content_provider(type, provider);
            }
            return;
        }
        case Fault::Trickle:
            response.set_content_provider(
                static_cast<size_t>(length), type,
                [send, length, trickleBytes, tricklePauseMs, this](size_t offset, size_t,
                                                                   httplib::DataSink& sink) {
                    {
                        // Checked before each pause, so a slow body ends after at most one more
                        // pause once the store stops.
                        std::lock_guard lock(mutex_);
                        if (stopping_)
                            return false;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(tricklePauseMs));
                    return send(offset, std::min<std::uint64_t>(trickleBytes, length - offset), sink);
                });
            return;
        default:
            response.set_content_provider(
                static_cast<size_t>(length), type,
                [send, length](size_t offset, size_t, httplib::DataSink& sink) {
                    return send(offset, std::min<std::uint64_t>(kPiece, length - offset), sink);
                });
            return;
    }
}

// Listens with the smallest backlog and never accepts, then takes up the queue with connections of
// its own. Port 0 in the zeroed address lets the system pick a free port, which getsockname reads
// back for Url.
UnansweredPort::UnansweredPort() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("unanswered port: could not listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // Connections that fill the queue; later ones get no answer to their first packet.
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hang the
        // constructor. The result is ignored for that reason: an attempt still in progress is
        // expected.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (filler < 0)
            continue;
        (void)::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Kept open until the destructor, since closing them early would give up the connections
        // meant to fill the queue.
        fillers_.push_back(filler);
    }
}

UnansweredPort::~UnansweredPort() {
    for (const int filler : fillers_) ::close(filler);
    if (listener_ >= 0)
        ::close(listener_);
}

std::string UnansweredPort::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace Lumo::Testing
