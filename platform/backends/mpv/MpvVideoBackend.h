// MpvVideoBackend: the video backend on libmpv, for the desktop program and for tests that
// play real files.
//
// One libmpv core per backend plays one source at a time. libmpv decodes on its own threads;
// they only raise a flag (and wake WaitForActivity and the owner's wakeup), and every event is
// read in Poll on the main thread, so nothing reaches the game from another thread.
//
//     MediaBackends::SetVideoFactory([&] {
//         return std::make_unique<Mpv::MpvVideoBackend>(Mpv::MpvOptions{
//             .output = Mpv::MpvOutput::OpenGL,
//             .audioOutput = Mpv::kDesktopAudioOutputs,
//             .gl = {.lookup = &LookUpGlFunction},
//             .wakeup = [] { /* push an event that ends the window's wait */ }});
//     });
//
// In the window the video goes through libmpv's OpenGL renderer: libmpv converts the decoded
// picture on the graphics card into a framebuffer texture that the window's renderer samples
// (Texture::gpu), with hardware decoding where the machine offers it. The software renderer,
// which fills RGBA pixels on the CPU, is only for where no OpenGL context exists.
//
// Open loads the source paused; Prepared is reported at libmpv's first playback restart after
// the file loaded, which is when the first video frame has been decoded and shown to the video
// output. Looping uses libmpv's own "loop-file", so wraps are seamless; each wrap is a seek
// that this backend did not ask for, and every such seek while looping is a LoopPoint.
// Without looping the file is kept open at its last frame ("keep-open") and the end is
// reported as Finished. An end (or a wrap) well before the length the file announces is
// reported as an Error: libmpv plays damaged and truncated files as far as they go without
// complaining.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backends/mpv/GlFramebuffer.h"
#include "platform/media/VideoBackend.h"

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;

namespace Lumo::Mpv {

enum class MpvOutput {
    Headless,        // vo=null: decoded and timed, never drawn; Render does nothing
    SoftwareRender,  // vo=libmpv with the software render API: Render fills RGBA pixels
    OpenGL,          // vo=libmpv with the OpenGL render API: Render draws into Texture::gpu
};

// libmpv's audio outputs, tried in order; "null" keeps time without a device.
inline constexpr const char* kDesktopAudioOutputs = "pulse,pipewire,alsa,null";

// The OpenGL context the OpenGL output draws in; it must be current on the main thread
// whenever the backend is made, used or destroyed.
struct MpvGlContext {
    // Looks up a function of the context (SDL_GL_GetProcAddress, say); `context` is passed on.
    GlProcLookup lookup = nullptr;
    void* context = nullptr;
    // The X11 display the context lives on, when it does: lets hardware decoders hand their
    // pictures to OpenGL without a copy.
    void* x11Display = nullptr;
    // The most pixels a picture of a texture without a size of its own gets (0: the video's
    // size). A software rasterizer cannot convert a 4K panorama every frame; given the
    // window's pixel count it does about the work of showing the video flat in the window.
    long long maxPicturePixels = 0;
};

struct MpvOptions {
    MpvOutput output = MpvOutput::Headless;
    std::string audioOutput = "null";
    MpvGlContext gl{};
    // Off for a caller that only wants the first frame (the tour linter's probe): libmpv then
    // reads no further ahead than decoding needs, rather than filling its cache with the file.
    bool readAhead = true;
    // Called on libmpv's threads whenever there is something for Poll or Render (an event, a
    // new picture). It must be thread-safe and must not call into the backend: a frame loop
    // that sleeps on its own events uses it to wake up.
    std::function<void()> wakeup{};
};

class MpvVideoBackend : public Media::VideoBackend {
public:
    explicit MpvVideoBackend(MpvOptions options = {});
    ~MpvVideoBackend() override;
    MpvVideoBackend(const MpvVideoBackend&) = delete;
    MpvVideoBackend& operator=(const MpvVideoBackend&) = delete;

    void Open(const std::string& location, const Media::VideoClip* clip) override;
    void Close() override;

    void Play() override;
    void Pause() override;
    void StepForward() override;
    void Seek(double seconds) override;
    void SetLooping(bool looping) override;
    void SetAudioTrackVolume(std::uint16_t track, float volume) override;

    double Time() const override;
    double Length() const override;
    std::uint64_t Frame() const override;

    void Poll(std::vector<Media::VideoBackendEvent>& events) override;
    void Render(Media::Texture& texture) override;
    void Presented() override;

    // Blocks until libmpv has something new (an event or a frame to draw) or `seconds` have
    // passed; true when woken. Lets a frame loop wait instead of spinning.
    bool WaitForActivity(double seconds);
    // The video's picture size, known once prepared.
    int VideoWidth() const { return videoWidth_; }
    int VideoHeight() const { return videoHeight_; }
    // The volume libmpv plays the sound at, 0 to 1, as it reports it (track 0 is the one it
    // plays); -1 without a libmpv core.
    float AudioVolume() const;
    // Frames libmpv dropped or decoded late since the source was opened.
    std::int64_t DroppedFrames() const;
    // Empty once a picture of the open source has been decoded; otherwise an error saying none
    // has, with libmpv's last error line. A file none of whose pictures decodes is still
    // reported Prepared when libmpv reaches its end (it is kept open there): this tells the two
    // apart.
    std::string PictureProblem() const;

private:
    enum class Phase { Closed, Opening, Ready, Ended, Failed };

    void Initialize();
    void SetOptions(bool render);
    void CreateRenderer();
    void RenderSoftware(Media::Texture& texture);
    void RenderOpenGl(Media::Texture& texture);
    // Whether libmpv has a new picture since the last call (the pending update is taken).
    bool TakeNewFrame();
    void DrawWhileOpening();
    // Takes a new picture without drawing it, when there is one.
    void SkipNewFrame();
    void EndPlaybackForShutdown();
    void Handle(const mpv_event& event, std::vector<Media::VideoBackendEvent>& out);
    void OnPropertyChange(const mpv_event& event, std::vector<Media::VideoBackendEvent>& out);
    void OnPrepared(std::vector<Media::VideoBackendEvent>& out);
    // The end of the file or a wrap at `reachedSeconds`; true when that is too early to be the
    // real end, which has then been reported as an Error.
    bool EndedEarly(double reachedSeconds, std::vector<Media::VideoBackendEvent>& out);
    void Fail(std::string message, std::vector<Media::VideoBackendEvent>& out);
    void Command(std::initializer_list<const char*> args);
    void SetFlag(const char* name, bool value);
    double GetDouble(const char* name, double fallback) const;
    std::int64_t GetInt(const char* name, std::int64_t fallback) const;
    void Wake();

    static void OnWakeup(void* self);
    static void OnRenderUpdate(void* self);

    MpvOptions options_;
    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    std::string unavailable_;  // why libmpv could not be started; every Open fails with it

    // Written by libmpv's threads, read on the main thread.
    std::atomic<bool> renderPending_{false};
    std::mutex wakeMutex_;
    std::condition_variable wakeSignal_;
    bool woken_ = false;

    Phase phase_ = Phase::Closed;
    std::string openError_;      // reported by the next Poll
    std::int64_t entryId_ = -1;  // libmpv's playlist entry of the open source
    bool started_ = false;       // libmpv began the entry: property changes are ours
    bool loaded_ = false;
    bool looping_ = false;
    bool seekPending_ = false;  // a seek this backend asked for, not yet seen
    std::string lastMpvError_;  // libmpv's last error line for the open source

    double timePos_ = 0;
    double lapMax_ = 0;  // furthest position since the start or the last wrap
    double duration_ = 0;
    double fps_ = 30;
    int videoWidth_ = 0, videoHeight_ = 0;

    const Media::Texture* renderedTexture_ = nullptr;
    const std::uint8_t* renderedPixels_ = nullptr;
    std::unique_ptr<GlFramebuffer> framebuffer_;  // OpenGL output: what libmpv draws into
    bool renderTrouble_ = false;                   // a render failure was logged for this source
};

}  // namespace Lumo::Mpv
