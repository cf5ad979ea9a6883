// VideoBackend: the decoder behind one VideoPlayer component.
//
// The VideoPlayer keeps the state callers see (prepared, playing, paused, looping) and drives
// its backend from the main thread: Open starts loading a source, Poll is called once per frame
// from the player's Update and hands over what happened since the last call, in order, and
// Render draws the current picture. A backend may decode on its own threads, but it reports
// only through Poll, so every notification reaches the game on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/Texture.h"
#include "platform/media/VideoClip.h"

namespace Lumo::Media {

struct VideoBackendEvent {
    enum class Kind {
        Prepared,   // the first frame is ready; Length() is known
        Error,      // the source cannot be played; the backend has given it up
        LoopPoint,  // playback wrapped to the start while looping
        Finished,   // playback reached the end without looping and stopped there
    };
    Kind kind;
    std::string message{};  // for Error
};

class VideoBackend {
public:
    virtual ~VideoBackend() = default;

    // Starts loading `location` (a URL or a local path); `clip` is set when a packed clip is
    // played, and `location` is then its path. Replaces whatever was open.
    virtual void Open(const std::string& location, const VideoClip* clip) = 0;
    // Gives up the source; nothing is reported for it afterwards.
    virtual void Close() = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Moves one frame on while not playing.
    virtual void StepForward() = 0;
    virtual void Seek(double seconds) = 0;
    virtual void SetLooping(bool looping) = 0;
    virtual void SetAudioTrackVolume(std::uint16_t track, float volume) = 0;

    virtual double Time() const = 0;
    virtual double Length() const = 0;
    virtual std::uint64_t Frame() const = 0;

    // Appends the notifications since the last call.
    virtual void Poll(std::vector<VideoBackendEvent>& events) = 0;
    // Draws the current frame; a texture without a size takes the video's size.
    virtual void Render(Texture& texture) = 0;
    // The window has shown the last rendered picture (its buffers were swapped). A backend
    // that times its frames by the display's refresh listens; the others need not.
    virtual void Presented() {}
};

}  // namespace Lumo::Media
