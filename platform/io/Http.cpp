/*
 * Runs the main-thread side of an HTTP exchange. Send copies the request's settings into an
 * HttpTransfer shared with HttpClient, and from then on Deliver moves arrived results back into
 * the request. State in the transfer is read and changed under the client's mutex, while handlers
 * and callbacks run after it is released. Pump polls a snapshot of the running requests, and Poll
 * does the same for one request. Setup must come before Send, because later changes to the URL,
 * headers, body or time-outs don't reach the transfer.
 */
#include "platform/io/Http.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>

#include "platform/io/HttpClient.h"

namespace Lumo::IO {

using Detail::HttpClient;
using Detail::HttpTransfer;

namespace {

// Requests that were sent, in the order they were sent. Main thread only.
std::vector<std::weak_ptr<HttpRequest>>& LiveRequests() {
    // Weak pointers, so that being listed doesn't keep a dropped request running; RunningRequests
    // clears out the expired entries.
    static std::vector<std::weak_ptr<HttpRequest>> live;
    return live;
}

// In seconds. At 0, Pump makes its first pass over the requests and nothing more.
double gPumpBudget = 0.004;

// The sizes are compared first because std::equal with three iterators would read past the end of
// a shorter b. The casts matter because std::tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether the main thread has something to take from the transfer. Mutex held.
bool Deliverable(const HttpTransfer& t) {
    // An answer without a body still counts, through its response or its end. finished stays set,
    // so callers also check done_ to stop counting a request that was already completed.
    return !t.chunks.empty() || (t.responseReady && !t.responseTaken) || t.finished;
}

// Prunes expired and done requests from the live list while collecting the rest. The strong
// references keep each request alive during the caller's pass, and the separate vector lets a
// callback send a new request without disturbing the iteration.
std::vector<std::shared_ptr<HttpRequest>> RunningRequests() {
    auto& live = LiveRequests();
    std::vector<std::shared_ptr<HttpRequest>> running;
    std::erase_if(live, [&](const std::weak_ptr<HttpRequest>& weak) {
        auto request = weak.lock();
        if (!request || request->IsDone())
            return true;
        running.push_back(std::move(request));
        return false;
    });
    return running;
}

}  // namespace

HttpRequest::HttpRequest(std::string url, std::string method)
    : url_(std::move(url)), method_(std::move(method)) {}

HttpRequest::~HttpRequest() {
    // A request that is done has either finished or already asked for its abort.
    if (transfer_ && !done_)
        HttpClient::Shared().RequestAbort(*transfer_);
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), "GET"));
}

// The fields {a, 1} and {b, "x y"} become "a=1&b=x%20y". Each field adds at least "=", so an empty
// body means that no field has been written yet, even if a name is empty.
std::shared_ptr<HttpRequest> HttpRequest::PostForm(std::string url, const Fields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        body += Http::UrlEncode(name) + '=' + Http::UrlEncode(value);
    }
    return Post(std::move(url), std::move(body), "application/x-www-form-urlencoded");
}

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), "POST"));
    request->body_ = std::move(body);
    // Kept apart from body_ so that an empty body differs from none, as in a GET.
    request->hasBody_ = true;
    request->SetRequestHeader("Content-Type", contentType);
    return request;
}

std::shared_ptr<HttpRequest> HttpRequest::Put(std::string url, std::string body, std::string contentType) {
    auto request = Post(std::move(url), std::move(body), std::move(contentType));
    request->method_ = "PUT";
    return request;
}

// Matching ignores case and the first spelling of the name stays: setting "content-type" after
// "Content-Type" changes the value alone.
void HttpRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    for (auto& [existing, old] : requestHeaders_) {
        if (SameName(existing, name)) {
            old = value;
            return;
        }
    }
    requestHeaders_.emplace_back(name, value);
}

std::string HttpRequest::GetRequestHeader(std::string_view name) const {
    for (const auto& [existing, value] : requestHeaders_) {
        if (SameName(existing, name))
            return value;
    }
    return {};
}

// When a header is repeated, the first value is returned; ResponseHeaders() has them all.
std::string HttpRequest::GetResponseHeader(std::string_view name) const {
    for (const auto& [existing, value] : responseHeaders_) {
        if (SameName(existing, name))
            return value;
    }
    return {};
}

void HttpRequest::SetReceiveHandler(std::shared_ptr<HttpReceiveHandler> handler) {
    handler_ = std::move(handler);
}

void HttpRequest::SetTimeouts(double connectSeconds, double noDataSeconds) {
    connectTimeout_ = std::max(0.0, connectSeconds);
    noDataTimeout_ = std::max(0.0, noDataSeconds);
}

void HttpRequest::SetOnComplete(std::function<void(HttpRequest&)> onComplete) {
    onComplete_ = std::move(onComplete);
}

void HttpRequest::Send() {
    // The done_ check keeps a request that was aborted before sending from ever starting.
    if (sent_ || done_)
        return;
    sent_ = true;
    transfer_ = std::make_shared<HttpTransfer>();
    transfer_->url = url_;
    transfer_->method = method_;
    for (const auto& [name, value] : requestHeaders_) transfer_->headerLines.push_back(name + ": " + value);
    transfer_->body = body_;
    transfer_->hasBody = hasBody_;
    // Rounding up keeps a tiny time-out from becoming 0, which would turn it off: 0.0004 s gives 1
    // ms here, and 2.5 s without data gives 3 s below.
    transfer_->connectTimeoutMs = static_cast<long>(std::ceil(connectTimeout_ * 1000));
    transfer_->noDataTimeoutSeconds = static_cast<long>(std::ceil(noDataTimeout_));
    LiveRequests().push_back(weak_from_this());
    HttpClient::Shared().Submit(transfer_);
}

// Also works before Send, when there is no transfer to cancel. The error and done_ are set before
// Complete(), so code reached from there sees the final state. Deliver checks done_ between
// pieces, which is how an abort from inside a handler stops the delivery.
void HttpRequest::Abort() {
    if (done_)
        return;
    aborted_ = true;
    networkError_ = true;
    error_ = "Request aborted";
    done_ = true;
    Complete();
    if (transfer_)
        HttpClient::Shared().RequestAbort(*transfer_);
}

bool HttpRequest::Poll() {
    Deliver();
    return done_;
}

Lumo::Detail::WaitAwaiter HttpRequest::Wait() {
    // A plain pointer: GCC 12 mishandles owning captures in temporaries of a co_await
    // expression, and the waiting routine holds the request anyway.
    return WaitUntil([this] { return Poll(); });
}

// With 250 of 1000 announced bytes this is 0.25. Without a positive announced length it stays 0
// until the request is done, then jumps to 1.
float HttpRequest::Progress() const {
    if (contentLength_ > 0)
        return static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(contentLength_));
    return done_ ? 1.0f : 0.0f;
}

bool HttpRequest::HasPending() const {
    if (done_ || !transfer_)
        return false;
    std::lock_guard lock(HttpClient::Shared().Mutex());
    return Deliverable(*transfer_);
}

std::size_t HttpRequest::QueuedBytes() const {
    if (!transfer_)
        return 0;
    std::lock_guard lock(HttpClient::Shared().Mutex());
    return transfer_->queuedBytes;
}

bool HttpRequest::TransferPaused() const {
    if (!transfer_)
        return false;
    std::lock_guard lock(HttpClient::Shared().Mutex());
    return transfer_->paused;
}

// Takes no lock, because WaitForActivity calls it from its wait predicate with the mutex held.
bool HttpRequest::HasPendingLocked() const {
    return !done_ && transfer_ && Deliverable(*transfer_);
}

void HttpRequest::Deliver() {
    // A handler that polls from inside a delivery gets nothing twice.
    if (done_ || !transfer_ || delivering_)
        return;
    // A callback may drop the last outside reference, and the members are still used after it
    // returns.
    auto keepAlive = shared_from_this();
    delivering_ = true;
    HttpClient& client = HttpClient::Shared();

    // Everything is taken into locals under the lock, so handlers run without it and may call
    // methods that lock it themselves, such as QueuedBytes().
    std::deque<std::vector<std::uint8_t>> chunks;
    bool gotResponse = false;
    bool finished = false;
    bool resume = false;
    bool failed = false;
    HttpTimeout timedOut = HttpTimeout::None;
    std::string failure;
    {
        std::lock_guard lock(client.Mutex());
        HttpTransfer& t = *transfer_;
        // responseTaken makes the response a one-time delivery, however many polls the body takes.
        if (t.responseReady && !t.responseTaken) {
            t.responseTaken = true;
            gotResponse = true;
            status_ = t.status;
            contentLength_ = t.contentLength;
            statusLine_ = t.statusLine;
            responseHeaders_ = t.headers;
        }
        chunks.swap(t.chunks);
        t.queuedBytes = 0;
        if (t.paused) {
            t.paused = false;
            t.resumeRequested = true;
            resume = true;
        }
        // Read together with the chunks: a finished transfer sends nothing after them.
        if (t.finished) {
            finished = true;
            failed = t.failed;
            timedOut = t.timedOut;
            failure = t.error;
        }
    }
    // The worker refills the queue while this thread hands the taken chunks on.
    if (resume)
        client.Wake();

    // The length is announced before any chunk, and a length of 0 is announced too. The status
    // line set as the error for 400 and above leaves networkError_ false; a later transfer failure
    // replaces the text.
    if (gotResponse) {
        hasResponse_ = true;
        if (status_ >= 400)
            error_ = statusLine_;
        if (handler_ && contentLength_ >= 0)
            handler_->ReceiveContentLength(contentLength_);
    }
    for (auto& chunk : chunks) {
        if (done_)
            break;
        // Counts the whole chunk up front, so a handler that reads DownloadedBytes() during a
        // piece sees the full chunk included.
        downloaded_ += static_cast<std::int64_t>(chunk.size());
        if (!handler_) {
            text_.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
            continue;
        }
        const std::span<std::uint8_t> buffer = handler_->GetData();
        bool goOn = true;
        if (buffer.empty()) {
            goOn = handler_->ReceiveData(chunk.data(), static_cast<std::int32_t>(chunk.size()));
        } else {
            // Splits a chunk larger than the handler's buffer: 100000 bytes with a 65536-byte
            // buffer arrive as 65536 and then 34464. Each call overwrites the buffer, so the
            // handler must use the data before it returns.
            for (size_t offset = 0; offset < chunk.size() && goOn && !done_;) {
                const size_t take = std::min(buffer.size(), chunk.size() - offset);
                std::copy_n(chunk.data() + offset, take, buffer.data());
                goOn = handler_->ReceiveData(buffer.data(), static_cast<std::int32_t>(take));
                offset += take;
            }
        }
        if (!goOn)
            Abort();
    }
    {
        // All taken buffers go back, including those skipped after an abort.
        std::lock_guard lock(client.Mutex());
        for (auto& chunk : chunks) client.ReturnBuffer(std::move(chunk));
    }
    // An abort during the delivery above wins over a finish taken in the same round, so neither
    // completion callback runs for it.
    if (finished && !done_) {
        networkError_ = failed;
        if (failed) {
            error_ = failure;
            timedOut_ = timedOut;
        }
        done_ = true;
        Complete();
        // An error status such as 404 on a transfer that ended normally also gets here, so a
        // handler can't take this call as proof of a 2xx answer. It runs before onComplete_, which
        // therefore finds the content completed.
        if (!failed && handler_)
            handler_->CompleteContent();
        if (onComplete_)
            onComplete_(*this);
    }
    delivering_ = false;
}

namespace Http {

// The first pass ignores the budget, and the deadline is measured after it. Requests sent by
// callbacks meanwhile aren't in the snapshot and wait for the next Pump.
void Pump() {
    const auto running = RunningRequests();
    for (const auto& request : running) request->Poll();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(gPumpBudget));
    while (std::chrono::steady_clock::now() < deadline) {
        bool delivered = false;
        for (const auto& request : running) {
            if (request->HasPending()) {
                request->Poll();
                delivered = true;
            }
        }
        // A round in which no request had anything ends the loop early instead of spinning until
        // the deadline.
        if (!delivered)
            break;
    }
}

void SetPumpBudget(double seconds) {
    gPumpBudget = std::max(0.0, seconds);
}

void WaitForActivity(double maxSeconds) {
    const auto running = RunningRequests();
    if (running.empty())
        return;
    HttpClient& client = HttpClient::Shared();
    std::unique_lock lock(client.Mutex());
    // The predicate is tested before sleeping, so data already queued returns at once. The wait
    // releases the mutex, which lets the worker add to the queues.
    client.Activity().wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] {
        return std::any_of(running.begin(), running.end(), [](const auto& request) {
            return request->IsDone() || request->HasPendingLocked();
        });
    });
}

std::optional<ContentRange> ParseContentRange(std::string_view value) {
    // A number that fills the text exactly; -1 when it does not.
    auto number = [](std::string_view text) -> std::int64_t {
        std::int64_t parsed = -1;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // Rejects trailing text such as "12a" and values that overflow 64 bits. A parsed negative
        // is returned as it is, and the callers' range checks turn it away.
        return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? parsed : -1;
    };
    constexpr std::string_view kUnit = "bytes ";
    if (!value.starts_with(kUnit))
        return std::nullopt;
    value.remove_prefix(kUnit.size());
    const size_t slash = value.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view span = value.substr(0, slash);
    const std::string_view totalText = value.substr(slash + 1);
    ContentRange range;
    if (totalText != "*") {
        range.total = number(totalText);
        if (range.total < 0)
            return std::nullopt;
    }
    if (span == "*")
        return range.total >= 0 ? std::optional(range) : std::nullopt;
    const size_t dash = span.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    range.first = number(span.substr(0, dash));
    range.last = number(span.substr(dash + 1));
    if (range.first < 0 || range.last < range.first || (range.total >= 0 && range.last >= range.total))
        return std::nullopt;
    return range;
}

// Works byte by byte, and a byte grows to three characters at most, hence the reservation. A space
// (0x20) becomes "%20": the high four bits pick the first digit, the low four the second. The
// unsigned cast keeps the index within 0 to 15 for bytes above 0x7F.
std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

void Initialize() {
    // Called for the setup that comes with first use; the returned client isn't needed.
    HttpClient::Shared();
}

}  // namespace Http

}  // namespace Lumo::IO
