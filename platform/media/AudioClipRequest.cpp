/*
 * Queues sound files for one background thread and passes each decoded clip back through a job
 * object that both sides hold. Load submits the job, Run decodes it and raises its finished flag,
 * and Poll moves the result out and completes the operation. The queue and the completion count
 * sit under one mutex, while the job's result is guarded only by the order in which its finished
 * flag is written and read.
 */
#include "platform/media/AudioClipRequest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/media/AudioClipDecoder.h"

namespace Lumo::Media {

// What the main thread and the decoder thread share of one request. The worker writes the
// result, then sets `finished`; the main thread reads the result only after seeing it set.
struct AudioClipRequest::Job {
    std::string path;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    AudioClipLoad result;
};

namespace {

// The process's one decoder thread, started with the first request and joined at exit.
class ClipDecoder {
public:
    static ClipDecoder& Shared() {
        static ClipDecoder decoder;
        return decoder;
    }

    // Run tests stop_ before it looks at the queue, so jobs still queued are dropped unfinished,
    // while a decode under way is waited for.
    ~ClipDecoder() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    void Submit(std::shared_ptr<AudioClipRequest::Job> job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
            // Started under the lock, so two threads submitting at once cannot both create the
            // worker.
            if (!worker_.joinable())
                worker_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

    void WaitForFinished(double seconds) {
        std::unique_lock lock(mutex_);
        // A count catches a job that ends between two checks: with seen at 4, a count of 5 ends
        // the wait even if the next job is already running. An idle decoder ends it at once.
        const auto seen = finishedCount_;
        finished_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return finishedCount_ != seen || (queue_.empty() && !busy_); });
    }

private:
    ClipDecoder() = default;

    void Run() {
        for (;;) {
            std::shared_ptr<AudioClipRequest::Job> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_)
                    return;
                job = std::move(queue_.front());
                queue_.pop_front();
                busy_ = true;
            }
            // A cancelled job skips the decoding but is still marked finished and counted, so
            // waiters wake for it too.
            if (!job->cancelled.load(std::memory_order_acquire))
                job->result = LoadAudioClip(job->path);
            // This release store pairs with the acquire load in Poll, which makes the result
            // written above visible there.
            job->finished.store(true, std::memory_order_release);
            {
                std::lock_guard lock(mutex_);
                busy_ = false;
                ++finishedCount_;
            }
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    unsigned long finishedCount_ = 0;
    bool busy_ = false;
    std::deque<std::shared_ptr<AudioClipRequest::Job>> queue_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace

AudioClipRequest::AudioClipRequest(std::string path) : path_(std::move(path)), job_(std::make_shared<Job>()) {
    job_->path = path_;
}

AudioClipRequest::~AudioClipRequest() {
    // Only a flag is set: the worker may still hold the job, and its own shared_ptr keeps the job
    // alive until it is through.
    job_->cancelled.store(true, std::memory_order_release);
}

std::shared_ptr<AudioClipRequest> AudioClipRequest::Load(std::string path) {
    std::shared_ptr<AudioClipRequest> request(new AudioClipRequest(std::move(path)));
    ClipDecoder::Shared().Submit(request->job_);
    return request;
}

bool AudioClipRequest::Poll() {
    if (done_ || !job_->finished.load(std::memory_order_acquire))
        return done_;
    // The worker no longer touches the result, so it can be moved out; done_ keeps a later call
    // from moving it again.
    clip_ = std::move(job_->result.clip);
    error_ = std::move(job_->result.error);
    done_ = true;
    Complete();
    return true;
}

void AudioClipRequest::WaitForDecoder(double seconds) {
    ClipDecoder::Shared().WaitForFinished(seconds);
}

Lumo::Detail::WaitAwaiter AudioClipRequest::Wait() {
    // A plain pointer, as HttpRequest::Wait does: the waiting routine holds the request.
    return WaitUntil([this] { return Poll(); });
}

}  // namespace Lumo::Media
