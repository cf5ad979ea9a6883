// HttpClient: the process's one transfer thread, which runs every HttpRequest through libcurl's
// multi interface and hands what it receives to the main thread through per-transfer queues.
//
// Internal to the HTTP layer: requests talk to it, nothing else does. All queue state of a
// transfer is guarded by the client's mutex; the curl handles belong to the worker thread alone.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/io/Http.h"

namespace Lumo::IO::Detail {

struct HttpTransfer {
    // Set by the main thread before submission, read-only afterwards.
    std::string url;
    std::string method;
    std::vector<std::string> headerLines;
    std::string body;
    bool hasBody = false;
    long connectTimeoutMs = 0;    // 0: none
    long noDataTimeoutSeconds = 0;  // 0: none

    // Worker thread only.
    void* easy = nullptr;
    void* headerList = nullptr;
    std::string pendingStatusLine;
    std::vector<std::pair<std::string, std::string>> pendingHeaders;
    std::vector<char> errorBuffer;

    // Guarded by the client mutex.
    std::deque<std::vector<std::uint8_t>> chunks;
    std::size_t queuedBytes = 0;
    bool responseReady = false;
    bool responseTaken = false;
    long status = 0;
    std::int64_t contentLength = -1;
    std::string statusLine;
    std::vector<std::pair<std::string, std::string>> headers;
    bool finished = false;
    bool failed = false;
    HttpTimeout timedOut = HttpTimeout::None;
    std::string error;
    bool paused = false;
    bool resumeRequested = false;
    bool abortRequested = false;
};

class HttpClient {
public:
    // Largest chunk handed to the main thread, and the queue size at which a transfer pauses.
    static constexpr std::size_t kChunkSize = 100000;
    static constexpr std::size_t kQueueCapacity = 8u << 20;

    static HttpClient& Shared();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Submit(std::shared_ptr<HttpTransfer> transfer);
    void RequestAbort(HttpTransfer& transfer);
    void Wake();

    std::mutex& Mutex() { return mutex_; }
    std::condition_variable& Activity() { return activity_; }

    // Takes a spare chunk buffer or makes one; gives one back for reuse. Mutex held.
    std::vector<std::uint8_t> TakeBuffer();
    void ReturnBuffer(std::vector<std::uint8_t> buffer);

private:
    HttpClient();
    void Run();
    void Start(HttpTransfer& transfer);
    void Finish(HttpTransfer& transfer, int code);
    void Release(HttpTransfer& transfer);

    std::mutex mutex_;
    std::condition_variable activity_;
    std::vector<std::shared_ptr<HttpTransfer>> incoming_;
    std::vector<std::shared_ptr<HttpTransfer>> active_;
    std::vector<std::vector<std::uint8_t>> spare_;
    void* multi_ = nullptr;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace Lumo::IO::Detail
