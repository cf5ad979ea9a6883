// AudioClipRequest: decodes a sound file into an AudioClip away from the frame loop and hands
// the clip over on the main thread, the way an HttpRequest hands over its answer.
//
// Decoding a narration of a few minutes takes far longer than a frame, so every request is
// decoded on the process's one decoder thread. That thread touches nothing but the file and the
// clip it builds; the clip (or the error) becomes visible only in Poll(), on the main thread:
//
//     auto request = Media::AudioClipRequest::Load(cachePath);
//     co_await request->Wait();   // polls once per frame
//     if (request->clip()) Use(request->clip()); else Log::Error(request->error());
//
// Dropping the last reference to a request that has not been decoded yet cancels it.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Routine.h"
#include "platform/media/AudioClip.h"

namespace Lumo::Media {

class AudioClipRequest : public AsyncOperation {
public:
    // `path` is a local path or its "file://" URL. Decoding starts at once on the worker.
    static std::shared_ptr<AudioClipRequest> Load(std::string path);

    ~AudioClipRequest() override;
    AudioClipRequest(const AudioClipRequest&) = delete;
    AudioClipRequest& operator=(const AudioClipRequest&) = delete;

    // Takes the result over once the worker has finished; returns IsDone().
    bool Poll();
    // Waits in a routine until the request is done, polling it once per frame. The routine keeps
    // its shared_ptr to the request while it waits.
    Lumo::Detail::WaitAwaiter Wait();

    bool IsDone() const override { return done_; }

    // Blocks the calling thread until the decoder has finished some request or `seconds` have
    // passed; for loops that step frames on a virtual clock and would otherwise spin.
    static void WaitForDecoder(double seconds);

    const std::string& Path() const { return path_; }
    // The decoded clip once done; null when it could not be decoded.
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Why there is no clip; empty on success and until done.
    const std::string& error() const { return error_; }

    struct Job;

private:
    explicit AudioClipRequest(std::string path);

    std::string path_;
    std::shared_ptr<Job> job_;
    std::shared_ptr<AudioClip> clip_;
    std::string error_;
    bool done_ = false;
};

}  // namespace Lumo::Media
