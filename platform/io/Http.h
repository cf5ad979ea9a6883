// HttpRequest: one HTTP exchange (GET, form POST, raw PUT or POST) that never blocks the frame
// loop, with its answer handed over on the main thread.
//
// A worker thread runs every transfer of the process through libcurl's multi interface. What it
// receives waits in a small per-request queue (at most 100000 bytes per chunk, 8 MiB per
// request); when the queue is full the transfer is paused, so memory stays bounded however fast
// the server sends. The main thread takes the queue over in Http::Pump(), once per frame (the
// download manager connects it to the engine's onBeginFrame), or per request in Poll(): the
// response status and announced length first, then the body chunk by chunk — copied into the
// buffer of the request's HttpReceiveHandler, or collected in Text() when it has none — and last
// the end of the transfer.
//
//     auto request = IO::HttpRequest::PostForm(url, {{"email", email}});
//     request->Send();
//     co_await request->Wait();   // polls once per frame
//     if (!request->NetworkError() && request->ResponseCode() == 200) Use(request->Text());
//
// Only http and https URLs are fetched; certificates are checked against the system's CA store
// and redirects are never followed (a 3xx is the answer). Dropping the last reference to a
// request that still runs cancels it. A request may carry two time-outs, both libcurl's: one for
// making the connection and one for a transfer that receives no byte for a while (also while it
// waits for the answer); either ends it as a network error that says which one it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Routine.h"

namespace Lumo::IO {

namespace Detail {
struct HttpTransfer;
}

// Receives the body of a request in chunks on the main thread, like a scripted download handler:
// the request copies each chunk into GetData() and then calls ReceiveData on that buffer.
class HttpReceiveHandler {
public:
    virtual ~HttpReceiveHandler() = default;
    // The buffer chunks are copied into; its size caps the chunk. Empty: chunks are passed as
    // they lie in the queue.
    virtual std::span<std::uint8_t> GetData() = 0;
    // Returns whether the transfer goes on; false cancels it.
    virtual bool ReceiveData(const std::uint8_t* data, std::int32_t dataLength) = 0;
    // The announced length of the body; not called when the response announces none.
    virtual void ReceiveContentLength(std::int64_t contentLength) { (void)contentLength; }
    // The body arrived whole and the transfer ended without error.
    virtual void CompleteContent() {}
};

// Which of the request's time-outs ended it.
enum class HttpTimeout { None, Connect, NoData };

// A Content-Range header: "bytes FIRST-LAST/TOTAL", or "bytes */TOTAL" for an unsatisfiable
// range (first and last -1); total is -1 when the server wrote "*".
struct ContentRange {
    std::int64_t first = -1;
    std::int64_t last = -1;
    std::int64_t total = -1;
};

class HttpRequest : public AsyncOperation, public std::enable_shared_from_this<HttpRequest> {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    static std::shared_ptr<HttpRequest> Get(std::string url);
    // URL-encoded form body ("a=1&b=x%20y"), as application/x-www-form-urlencoded.
    static std::shared_ptr<HttpRequest> PostForm(std::string url, const Fields& fields);
    static std::shared_ptr<HttpRequest> Post(std::string url, std::string body, std::string contentType);
    static std::shared_ptr<HttpRequest> Put(std::string url, std::string body, std::string contentType);

    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Before Send. A header set twice keeps the last value.
    void SetRequestHeader(const std::string& name, const std::string& value);
    void SetReceiveHandler(std::shared_ptr<HttpReceiveHandler> handler);
    // Before Send. Seconds allowed for making the connection, and seconds without a single
    // received byte (rounded up to whole seconds); 0 leaves that time-out off.
    void SetTimeouts(double connectSeconds, double noDataSeconds);
    // Called once on the main thread when the transfer has ended (not after Abort).
    void SetOnComplete(std::function<void(HttpRequest&)> onComplete);

    // Starts the transfer; a second call does nothing.
    void Send();
    // Cancels the transfer: it is done at once, with the error "Request aborted", and nothing
    // more is delivered.
    void Abort();
    // Delivers what has arrived for this request; returns IsDone().
    bool Poll();
    // Waits in a routine until the request is done, polling it once per frame. The routine keeps
    // its shared_ptr to the request while it waits.
    Lumo::Detail::WaitAwaiter Wait();

    bool IsDone() const override { return done_; }
    float Progress() const override;

    const std::string& Url() const { return url_; }
    const std::string& Method() const { return method_; }
    const Fields& RequestHeaders() const { return requestHeaders_; }
    // The value of a request header; empty when it was not set.
    std::string GetRequestHeader(std::string_view name) const;
    bool IsSent() const { return sent_; }

    // Whether the status and headers of the answer have been delivered.
    bool HasResponse() const { return hasResponse_; }
    // The status code; 0 until the server answered.
    long ResponseCode() const { return status_; }
    // The announced length of the body; -1 when none was announced (or before the answer).
    std::int64_t ContentLength() const { return contentLength_; }
    // Body bytes delivered so far.
    std::int64_t DownloadedBytes() const { return downloaded_; }
    // The first line of the answer, such as "HTTP/1.1 404 Not Found".
    const std::string& StatusLine() const { return statusLine_; }
    // The value of a response header (names compare case-insensitively); empty when absent.
    std::string GetResponseHeader(std::string_view name) const;
    // Every header of the answer as the server sent it (name and value trimmed), in order, a
    // repeated name once per line; empty before the answer.
    const Fields& ResponseHeaders() const { return responseHeaders_; }

    // Whether the transfer itself failed: no connection, DNS, TLS, a connection cut before the
    // announced end, or an abort. HTTP error statuses are answers, not network errors.
    bool NetworkError() const { return networkError_; }
    // The text of the network error; else the status line when the status is 400 or more;
    // else empty.
    const std::string& Error() const { return error_; }
    bool WasAborted() const { return aborted_; }
    // Which time-out ended the transfer; None when it ended otherwise.
    HttpTimeout TimedOut() const { return timedOut_; }
    // The body, when no receive handler takes it.
    const std::string& Text() const { return text_; }

    // Internal to the HTTP layer: whether the transfer has something to deliver (the second with
    // the client's mutex already held).
    bool HasPending() const;
    bool HasPendingLocked() const;
    // Diagnostics: bytes waiting in the queue, and whether the transfer is paused on it.
    std::size_t QueuedBytes() const;
    bool TransferPaused() const;

private:
    HttpRequest(std::string url, std::string method);
    void Deliver();

    std::string url_;
    std::string method_;
    Fields requestHeaders_;
    std::string body_;
    bool hasBody_ = false;
    double connectTimeout_ = 0;
    double noDataTimeout_ = 0;
    std::shared_ptr<HttpReceiveHandler> handler_;
    std::function<void(HttpRequest&)> onComplete_;
    std::shared_ptr<Detail::HttpTransfer> transfer_;

    bool sent_ = false;
    bool done_ = false;
    bool aborted_ = false;
    bool delivering_ = false;
    bool hasResponse_ = false;
    long status_ = 0;
    std::int64_t contentLength_ = -1;
    std::int64_t downloaded_ = 0;
    std::string statusLine_;
    Fields responseHeaders_;
    bool networkError_ = false;
    HttpTimeout timedOut_ = HttpTimeout::None;
    std::string error_;
    std::string text_;
};

namespace Http {

// Hands every running request what has arrived for it. Call once per frame on the main thread.
// It delivers at least what was queued when it was called, and goes on while more arrives until
// the time budget is spent.
void Pump();
// The time one Pump may spend delivering data that arrives while it runs (default 4 ms).
void SetPumpBudget(double seconds);
// Blocks until some running request has something to deliver, or maxSeconds pass. Returns at
// once when no request runs. For headless loops that should not spin while waiting for the
// network.
void WaitForActivity(double maxSeconds);
// The value of a Content-Range header; none when it is not one.
std::optional<ContentRange> ParseContentRange(std::string_view value);
// Percent-encodes everything except unreserved characters (RFC 3986).
std::string UrlEncode(std::string_view text);
// Makes sure libcurl and the transfer thread are set up; the first request does it too.
void Initialize();

}  // namespace Http

}  // namespace Lumo::IO
