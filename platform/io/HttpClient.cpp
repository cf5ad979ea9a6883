/*
 * Moves HTTP transfers between the submitting threads and one libcurl worker. Submit queues a
 * transfer and wakes Run, which starts it and drives libcurl; OnHeader and OnBody then publish the
 * response and the body chunks under the client mutex and signal the activity condition. Finish
 * records the outcome under the same mutex, and Release gives the curl handles back. A full body
 * queue makes OnBody pause the transfer until a resume request reaches Run. The mutex is not
 * recursive, so Run lets go of it before it calls Finish or libcurl.
 */
#include "platform/io/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

namespace Lumo::IO::Detail {

namespace {

CURL* Easy(const HttpTransfer& t) {
    return static_cast<CURL*>(t.easy);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes its length from `a` alone and would
    // read past the end of a shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The announced body length of a header block: Content-Length unless the body is chunked.
std::int64_t AnnouncedLength(const std::vector<std::pair<std::string, std::string>>& headers) {
    // -1 stands for "not known". It stays when there is no usable Content-Length; with several
    // usable ones the last wins.
    std::int64_t length = -1;
    for (const auto& [name, value] : headers) {
        if (SameName(name, "Transfer-Encoding") && value.find("chunked") != std::string::npos)
            return -1;
        if (SameName(name, "Content-Length")) {
            std::int64_t parsed = -1;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
            // The whole value has to be a number: "120" gives 120, while "120x" stops early, "-5"
            // is negative, and a number too big for 64 bits sets `ec`; those are passed over.
            if (ec == std::errc() && end == value.data() + value.size() && parsed >= 0)
                length = parsed;
        }
    }
    return length;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    const size_t total = size * count;
    std::string_view line(data, total);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // A status line opens a new header block, so whatever an interim answer left in the pending
    // fields is dropped here and can't mix with the final headers.
    if (line.starts_with("HTTP/")) {
        t.pendingStatusLine = std::string(line);
        t.pendingHeaders.clear();
    } else if (line.empty()) {
        // The blank line ends the block. The pending fields belong to the worker, so the lock is
        // needed only to publish them.
        long code = 0;
        curl_easy_getinfo(Easy(t), CURLINFO_RESPONSE_CODE, &code);
        // Interim answers (100 Continue) are followed by the real one.
        if (code >= 200) {
            HttpClient& client = HttpClient::Shared();
            std::lock_guard lock(client.Mutex());
            t.responseReady = true;
            t.status = code;
            // The length has to be read before the pending headers are moved away two lines
            // further down.
            t.contentLength = AnnouncedLength(t.pendingHeaders);
            t.statusLine = std::move(t.pendingStatusLine);
            t.headers = std::move(t.pendingHeaders);
            client.Activity().notify_all();
        }
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        t.pendingHeaders.emplace_back(std::string(Trim(line.substr(0, colon))),
                                      std::string(Trim(line.substr(colon + 1))));
    }
    // libcurl takes any other count than the one it passed in as a write error, so lines that are
    // ignored are reported as consumed too.
    return total;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    const size_t total = size * count;
    HttpClient& client = HttpClient::Shared();
    std::lock_guard lock(client.Mutex());
    // Returning 0 for a non-empty block makes libcurl end the transfer, and nothing is added to
    // the queue that RequestAbort has just emptied.
    if (t.abortRequested)
        return 0;
    // All or nothing: a paused callback gets the same bytes again after the resume.
    if (t.queuedBytes > 0 && t.queuedBytes + total > HttpClient::kQueueCapacity) {
        t.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    size_t offset = 0;
    while (offset < total) {
        // Fills the last chunk before opening another. With 70,000 bytes in the last chunk and
        // 50,000 arriving, 30,000 top it up to 100,000 and 20,000 start a new one.
        if (t.chunks.empty() || t.chunks.back().size() >= HttpClient::kChunkSize)
            t.chunks.push_back(client.TakeBuffer());
        auto& chunk = t.chunks.back();
        const size_t take = std::min(total - offset, HttpClient::kChunkSize - chunk.size());
        // Bytes, not chars: an insert from char* into a vector of uint8_t converts one byte at a
        // time instead of copying the block.
        const size_t at = chunk.size();
        chunk.resize(at + take);
        std::memcpy(chunk.data() + at, data + offset, take);
        offset += take;
    }
    t.queuedBytes += total;
    client.Activity().notify_all();
    return total;
}

}  // namespace

HttpClient& HttpClient::Shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // The multi handle has to exist before the thread starts, since Run reads it at once and Wake
    // uses it too.
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Wake();
    // The worker must be gone before the multi handle is cleaned up: it may still be polling it,
    // and on its way out it detaches the remaining easy handles from it.
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

void HttpClient::Submit(std::shared_ptr<HttpTransfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    Wake();
}

// Drops the queued body at once and leaves the curl side to the worker. The flag is seen in two
// places: OnBody refuses further data, and Run finishes transfers that get no callback, such as
// paused ones.
void HttpClient::RequestAbort(HttpTransfer& transfer) {
    {
        std::lock_guard lock(mutex_);
        transfer.abortRequested = true;
        for (auto& chunk : transfer.chunks) ReturnBuffer(std::move(chunk));
        transfer.chunks.clear();
        transfer.queuedBytes = 0;
    }
    Wake();
}

void HttpClient::Wake() {
    // One of the few libcurl calls allowed from another thread while the worker polls. A wakeup
    // sent before the poll begins is remembered and makes that poll return at once, so work queued
    // just after Run looked is not left waiting.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::vector<std::uint8_t> HttpClient::TakeBuffer() {
    if (spare_.empty()) {
        std::vector<std::uint8_t> buffer;
        buffer.reserve(kChunkSize);
        return buffer;
    }
    std::vector<std::uint8_t> buffer = std::move(spare_.back());
    spare_.pop_back();
    // Clearing drops the old bytes but keeps the capacity, so OnBody can fill the buffer up to
    // kChunkSize without a new allocation.
    buffer.clear();
    return buffer;
}

void HttpClient::ReturnBuffer(std::vector<std::uint8_t> buffer) {
    // Enough spares for one full queue; the rest go back to the allocator.
    if (spare_.size() < kQueueCapacity / kChunkSize && buffer.capacity() >= kChunkSize)
        spare_.push_back(std::move(buffer));
}

// Runs on the worker without the mutex. On failure it calls Finish itself; Run still adds the
// transfer to the active list, and the sweep at the end of the same pass releases it.
void HttpClient::Start(HttpTransfer& t) {
    CURL* easy = curl_easy_init();
    t.easy = easy;
    t.errorBuffer.assign(CURL_ERROR_SIZE, '\0');
    if (!easy) {
        Finish(t, CURLE_FAILED_INIT);
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: a 3xx answer is published like any other response.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for time-outs, which is not sound in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Lumo");
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(kChunkSize));
    // libcurl keeps this pointer and writes to it during the transfer, so the buffer must not be
    // resized or freed before the easy handle is cleaned up.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer.data());
    // Lets Run get from a completion message back to its transfer. The raw pointer holds because
    // the active list shares ownership until Release has run.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    if (t.connectTimeoutMs > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, t.connectTimeoutMs);
    if (t.noDataTimeoutSeconds > 0) {
        // Less than one byte a second over the whole span: nothing arrived at all.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, t.noDataTimeoutSeconds);
    }

    curl_slist* list = nullptr;
    for (const auto& line : t.headerLines) list = curl_slist_append(list, line.c_str());
    if (t.hasBody) {
        // Large bodies would otherwise wait for a "100 Continue" first.
        list = curl_slist_append(list, "Expect:");
        if (t.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else {
            // Replaces only the verb; the post fields set below still make libcurl send the body.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        }
        // The size has to be set before the copy: COPYPOSTFIELDS copies that many bytes, and
        // without it would stop at the first zero byte of a binary body.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, t.body.c_str());
    } else if (t.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.method.c_str());
    }
    // libcurl does not copy the list, so it is kept with the transfer and freed in Release.
    t.headerList = list;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK)
        Finish(t, CURLE_FAILED_INIT);
}

// Takes the mutex itself, so the caller must not hold it. The curl queries come first and are
// skipped without an easy handle; the status then stays 0 and no response is published.
void HttpClient::Finish(HttpTransfer& t, int code) {
    long status = 0;
    curl_off_t connected = 0;
    if (t.easy) {
        curl_easy_getinfo(Easy(t), CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(Easy(t), CURLINFO_CONNECT_TIME_T, &connected);
    }
    std::lock_guard lock(mutex_);
    t.finished = true;
    t.failed = code != CURLE_OK;
    // libcurl reports both time-outs with one code; a connection that was never made tells
    // them apart.
    if (code == CURLE_OPERATION_TIMEDOUT)
        t.timedOut = connected == 0 ? HttpTimeout::Connect : HttpTimeout::NoData;
    if (t.failed) {
        // The error buffer has the more specific text, but libcurl may leave it empty; the general
        // text for the code stands in then.
        const bool hasText = !t.errorBuffer.empty() && t.errorBuffer[0] != '\0';
        t.error =
            hasText ? std::string(t.errorBuffer.data()) : curl_easy_strerror(static_cast<CURLcode>(code));
    }
    // Covers a transfer that ended after its status line but before the blank line that makes
    // OnHeader publish. Waiting code still gets the status and the headers received so far.
    if (!t.responseReady && status >= 200) {
        t.responseReady = true;
        t.status = status;
        t.statusLine = t.pendingStatusLine;
        t.contentLength = AnnouncedLength(t.pendingHeaders);
        t.headers = t.pendingHeaders;
    }
    activity_.notify_all();
}

// The order matters: the easy handle leaves the multi handle before it is cleaned up, and the
// header list is freed last because the easy handle refers to it.
void HttpClient::Release(HttpTransfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), Easy(t));
        curl_easy_cleanup(Easy(t));
        t.easy = nullptr;
    }
    curl_slist_free_all(static_cast<curl_slist*>(t.headerList));
    t.headerList = nullptr;
}

void HttpClient::Run() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (;;) {
        std::vector<std::shared_ptr<HttpTransfer>> starting;
        std::vector<HttpTransfer*> resuming;
        std::vector<HttpTransfer*> aborting;
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                break;
            // Swapping empties the shared list in one step, so Submit is not held up while the
            // handles are set up.
            starting.swap(incoming_);
        }
        for (auto& t : starting) {
            Start(*t);
            active_.push_back(t);
        }
        {
            // Only collects under the lock; Finish takes the same mutex and would deadlock here.
            // An abort wins over a resume asked for at the same time.
            std::lock_guard lock(mutex_);
            for (auto& t : active_) {
                if (t->finished)
                    continue;
                if (t->abortRequested) {
                    aborting.push_back(t.get());
                } else if (t->resumeRequested) {
                    // Cleared under the lock before the resume is carried out, so a request made
                    // after this point is kept for the next pass.
                    t->resumeRequested = false;
                    resuming.push_back(t.get());
                }
            }
        }
        for (HttpTransfer* t : aborting) Finish(*t, CURLE_ABORTED_BY_CALLBACK);
        // Resuming may run the write callback at once, which takes the mutex.
        for (HttpTransfer* t : resuming) curl_easy_pause(Easy(*t), CURLPAUSE_CONT);

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            void* user = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
            auto* t = static_cast<HttpTransfer*>(user);
            bool alreadyFinished = false;
            {
                // An aborted transfer is already finished but still attached to the multi handle,
                // so it can turn up here as well. The check keeps its first result from being
                // overwritten.
                std::lock_guard lock(mutex_);
                alreadyFinished = t->finished;
            }
            if (!alreadyFinished)
                Finish(*t, message->data.result);
        }
        // Finished transfers give their curl handles back; the requests keep their results.
        std::erase_if(active_, [&](const std::shared_ptr<HttpTransfer>& t) {
            bool finished = false;
            {
                std::lock_guard lock(mutex_);
                finished = t->finished;
            }
            if (finished)
                Release(*t);
            return finished;
        });
        // Sleeps until there is socket activity, a libcurl timer, a Wake or one second has passed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& t : active_) Release(*t);
    active_.clear();
}

}  // namespace Lumo::IO::Detail
