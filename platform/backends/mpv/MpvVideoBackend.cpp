#include "platform/backends/mpv/MpvVideoBackend.h"

#include <GL/glcorearb.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "platform/backends/mpv/MpvSource.h"
#include "platform/core/Log.h"

namespace Lumo::Mpv {

namespace {

using Event = Media::VideoBackendEvent;

// Userdata of the observed properties.
enum : std::uint64_t { kTimePos = 1, kEofReached, kDuration };

// A wrap or an end this much before the announced length means the file stopped short. The
// floor absorbs the last frame's own length and the lag of observed positions.
double EarlyEndTolerance(double duration) {
    return std::max(0.25, std::min(1.0, 0.05 * duration));
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

// libmpv tries each hardware decoder "auto-safe" allows and reports every one the machine
// lacks as an error, then decodes in software as it should: that is no failure of ours.
bool HardwareProbeMessage(std::string_view prefix, std::string_view text) {
    return prefix == "vaapi" || prefix == "vdpau" || prefix == "cuda" ||
           (prefix == "ffmpeg" && text.starts_with("AVHWDeviceContext:"));
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A message with libmpv's own last error line after it, when there was one.
std::string WithReason(std::string message, const std::string& reason) {
    if (!reason.empty())
        message += " (" + reason + ")";
    return message;
}

}  // namespace

MpvVideoBackend::MpvVideoBackend(MpvOptions options) : options_(std::move(options)) {
    Initialize();
}

MpvVideoBackend::~MpvVideoBackend() {
    // The owner keeps the OpenGL context current while the backend goes; libmpv only ever
    // drew into the framebuffer during a render call, so it may go first.
    framebuffer_.reset();
    EndPlaybackForShutdown();
    if (render_) {
        mpv_render_context_set_update_callback(render_, nullptr, nullptr);
        mpv_render_context_free(render_);
    }
    if (mpv_) {
        mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
        mpv_terminate_destroy(mpv_);
    }
}

void MpvVideoBackend::Initialize() {
    mpv_ = mpv_create();
    if (!mpv_) {
        unavailable_ = "Video error: libmpv could not be started";
        Log::Error(unavailable_);
        return;
    }
    SetOptions(options_.output != MpvOutput::Headless);
    if (const int rc = mpv_initialize(mpv_); rc < 0) {
        unavailable_ = std::string("Video error: libmpv could not be initialized: ") + mpv_error_string(rc);
        Log::Error(unavailable_);
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        return;
    }
    mpv_request_log_messages(mpv_, "warn");
    mpv_observe_property(mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_set_wakeup_callback(mpv_, &MpvVideoBackend::OnWakeup, this);
    CreateRenderer();
}

void MpvVideoBackend::SetOptions(bool render) {
    const bool openGl = options_.output == MpvOutput::OpenGL;
    // Nothing from the user's mpv setup, the terminal or the network helpers may take part:
    // the program alone decides what is played and how.
    const std::pair<const char*, std::string> settings[] = {
        {"config", "no"},
        {"terminal", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"resume-playback", "no"},
        {"msg-level", "all=warn"},
        {"vo", render ? "libmpv" : "null"},
        {"ao", options_.audioOutput.empty() ? std::string("null") : options_.audioOutput},
        // Decoding on the graphics card only where its pictures reach OpenGL directly, and
        // only with the decoders libmpv knows to be safe; software otherwise.
        {"hwdec", openGl ? "auto-safe" : "no"},
        {"idle", "yes"},
        {"keep-open", "yes"},
        {"pause", "yes"},
        // Subtitles and the on-screen display would be drawn into the picture.
        {"sid", "no"},
        {"sub-auto", "no"},
        {"audio-file-auto", "no"},
        {"osd-level", "0"},
        {"osd-bar", "no"},
        // The software renderer's quicker scalers; 360 pictures are drawn at their own size.
        // Older libmpv builds have no such option and scale as they always did.
        {"sw-fast", "yes"},
        // Frames are taken when they are due, never waited for: libmpv need not draw ahead.
        {"video-timing-offset", render ? "0" : ""},
        // The OpenGL output draws the picture at its own size into a texture that the window
        // resamples: dithering and the scalers' refinements would only cost time there.
        {"dither-depth", openGl ? "no" : ""},
        {"correct-downscaling", openGl ? "no" : ""},
        {"linear-downscaling", openGl ? "no" : ""},
        {"sigmoid-upscaling", openGl ? "no" : ""},
        {"hdr-compute-peak", openGl ? "no" : ""},
        {"cache", options_.readAhead ? "" : "no"},
        {"demuxer-readahead-secs", options_.readAhead ? "" : "0"},
    };
    for (const auto& [name, value] : settings) {
        if (value.empty())
            continue;
        const int rc = mpv_set_option_string(mpv_, name, value.c_str());
        // An option this libmpv does not have is one it cannot honour; nothing to tell about.
        // A value refused by an option it has is a mistake worth seeing.
        if (rc < 0 && rc != MPV_ERROR_OPTION_NOT_FOUND)
            Log::Warning(std::string("mpv: option ") + name + "=" + value + " refused: " + mpv_error_string(rc));
    }
}

void MpvVideoBackend::CreateRenderer() {
    if (options_.output == MpvOutput::Headless)
        return;
    const bool openGl = options_.output == MpvOutput::OpenGL;
    char softwareApi[] = MPV_RENDER_API_TYPE_SW;
    char openGlApi[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_opengl_init_params glInit{options_.gl.lookup, options_.gl.context};
    std::vector<mpv_render_param> params{{MPV_RENDER_PARAM_API_TYPE, openGl ? openGlApi : softwareApi}};
    if (openGl) {
        if (!options_.gl.lookup) {
            Log::Error("Video error: the OpenGL renderer needs the context's function lookup");
            return;
        }
        params.push_back({MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit});
        if (options_.gl.x11Display)
            params.push_back({MPV_RENDER_PARAM_X11_DISPLAY, options_.gl.x11Display});
    }
    params.push_back({MPV_RENDER_PARAM_INVALID, nullptr});
    if (const int rc = mpv_render_context_create(&render_, mpv_, params.data()); rc < 0) {
        Log::Error(std::string(openGl ? "Video error: the OpenGL renderer could not be created: "
                                      : "Video error: the software renderer could not be created: ") +
                   mpv_error_string(rc));
        render_ = nullptr;
        return;
    }
    if (openGl) {
        framebuffer_ = GlFramebuffer::Create(options_.gl.lookup, options_.gl.context);
        if (!framebuffer_)
            Log::Error("Video error: the OpenGL context lacks framebuffer objects");
    }
    mpv_render_context_set_update_callback(render_, &MpvVideoBackend::OnRenderUpdate, this);
}

void MpvVideoBackend::OnWakeup(void* self) {
    // Called on libmpv's threads: nothing here may call into libmpv.
    static_cast<MpvVideoBackend*>(self)->Wake();
}

void MpvVideoBackend::OnRenderUpdate(void* self) {
    auto* backend = static_cast<MpvVideoBackend*>(self);
    backend->renderPending_.store(true);
    backend->Wake();
}

void MpvVideoBackend::Wake() {
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeSignal_.notify_all();
    if (options_.wakeup)
        options_.wakeup();
}

bool MpvVideoBackend::WaitForActivity(double seconds) {
    std::unique_lock lock(wakeMutex_);
    const bool woken = wakeSignal_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)),
                                            [this] { return woken_; });
    woken_ = false;
    return woken;
}

void MpvVideoBackend::Command(std::initializer_list<const char*> args) {
    if (!mpv_)
        return;
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    if (const int rc = mpv_command(mpv_, argv.data()); rc < 0)
        Log::Warning(std::string("mpv: command ") + argv.front() + " failed: " + mpv_error_string(rc));
}

void MpvVideoBackend::SetFlag(const char* name, bool value) {
    if (!mpv_)
        return;
    int flag = value ? 1 : 0;
    mpv_set_property(mpv_, name, MPV_FORMAT_FLAG, &flag);
}

double MpvVideoBackend::GetDouble(const char* name, double fallback) const {
    double value = 0;
    if (!mpv_ || mpv_get_property(mpv_, name, MPV_FORMAT_DOUBLE, &value) < 0 || !std::isfinite(value))
        return fallback;
    return value;
}

std::int64_t MpvVideoBackend::GetInt(const char* name, std::int64_t fallback) const {
    std::int64_t value = 0;
    if (!mpv_ || mpv_get_property(mpv_, name, MPV_FORMAT_INT64, &value) < 0)
        return fallback;
    return value;
}

void MpvVideoBackend::Open(const std::string& location, const Media::VideoClip* /*clip*/) {
    Close();
    phase_ = Phase::Opening;
    if (!mpv_) {
        openError_ = unavailable_;
        return;
    }
    const MpvSource source = ResolveMpvSource(location);
    if (!source.problem.empty()) {
        openError_ = source.problem;
        return;
    }
    SetFlag("pause", true);
    // The location travels as one argument of its own: it is never parsed as a command.
    const char* argv[] = {"loadfile", source.target.c_str(), "replace", nullptr};
    mpv_node result{};
    if (const int rc = mpv_command_ret(mpv_, argv, &result); rc < 0) {
        openError_ = std::string("Video error: ") + mpv_error_string(rc);
        return;
    }
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            const mpv_node& value = result.u.list->values[i];
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
                value.format == MPV_FORMAT_INT64)
                entryId_ = value.u.int64;
        }
    }
    mpv_free_node_contents(&result);
}

void MpvVideoBackend::Close() {
    if (mpv_ && entryId_ >= 0 && phase_ != Phase::Closed)
        Command({"stop"});
    phase_ = Phase::Closed;
    openError_.clear();
    entryId_ = -1;
    started_ = loaded_ = seekPending_ = false;
    lastMpvError_.clear();
    timePos_ = lapMax_ = duration_ = 0;
    fps_ = 30;
    videoWidth_ = videoHeight_ = 0;
    renderedTexture_ = nullptr;
    renderedPixels_ = nullptr;
    renderTrouble_ = false;
    // A picture of the size of a 4K panorama is worth giving back while nothing plays.
    if (framebuffer_)
        framebuffer_->Release();
}

void MpvVideoBackend::Play() {
    if (phase_ != Phase::Ready && phase_ != Phase::Ended)
        return;
    // At the kept-open end, playing again starts over, as a player does at its end.
    if (phase_ == Phase::Ended)
        Seek(0);
    phase_ = Phase::Ready;
    SetFlag("pause", false);
}

void MpvVideoBackend::Pause() {
    if (phase_ == Phase::Ready)
        SetFlag("pause", true);
}

void MpvVideoBackend::StepForward() {
    if (phase_ == Phase::Ready)
        Command({"frame-step"});
}

void MpvVideoBackend::Seek(double seconds) {
    if (phase_ != Phase::Ready && phase_ != Phase::Ended && phase_ != Phase::Opening)
        return;
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    if (duration_ > 0)
        seconds = std::min(seconds, duration_);
    const std::string target = std::to_string(seconds);
    Command({"seek", target.c_str(), "absolute"});
    seekPending_ = true;
    timePos_ = seconds;
    lapMax_ = seconds;
    if (phase_ == Phase::Ended)
        phase_ = Phase::Ready;
}

void MpvVideoBackend::SetLooping(bool looping) {
    looping_ = looping;
    if (mpv_)
        mpv_set_property_string(mpv_, "loop-file", looping ? "inf" : "no");
}

void MpvVideoBackend::SetAudioTrackVolume(std::uint16_t track, float volume) {
    // libmpv plays one audio track of the file, the first; the others are never heard.
    if (track != 0 || !mpv_)
        return;
    double percent = std::isfinite(volume) ? std::clamp(static_cast<double>(volume), 0.0, 1.0) * 100.0 : 0.0;
    mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &percent);
}

float MpvVideoBackend::AudioVolume() const {
    if (!mpv_)
        return -1;
    return static_cast<float>(GetDouble("volume", -100) / 100.0);
}

double MpvVideoBackend::Time() const {
    switch (phase_) {
        case Phase::Ready:
        case Phase::Opening:
            return timePos_;
        case Phase::Ended:
            // Kept open on the last frame; the end counts as reached, as the player expects.
            return duration_ > 0 ? duration_ : timePos_;
        default:
            return 0;
    }
}

double MpvVideoBackend::Length() const {
    return phase_ == Phase::Ready || phase_ == Phase::Ended ? duration_ : 0;
}

std::uint64_t MpvVideoBackend::Frame() const {
    const double t = phase_ == Phase::Ended ? timePos_ : Time();
    return static_cast<std::uint64_t>(std::floor(std::max(0.0, t) * fps_ + 1e-3));
}

std::int64_t MpvVideoBackend::DroppedFrames() const {
    return std::max<std::int64_t>(0, GetInt("frame-drop-count", 0)) +
           std::max<std::int64_t>(0, GetInt("decoder-frame-drop-count", 0));
}

std::string MpvVideoBackend::PictureProblem() const {
    // "video-params" falls back on the container's size; the decoder's own parameters exist only
    // once a picture came out of it.
    if (GetInt("video-dec-params/w", 0) > 0)
        return {};
    return WithReason("Video error: no picture of the file decodes", lastMpvError_);
}

void MpvVideoBackend::Poll(std::vector<Media::VideoBackendEvent>& events) {
    if (!openError_.empty()) {
        phase_ = Phase::Failed;
        events.push_back({Event::Kind::Error, std::exchange(openError_, {})});
    }
    if (!mpv_)
        return;
    while (true) {
        const mpv_event* event = mpv_wait_event(mpv_, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        Handle(*event, events);
    }
    DrawWhileOpening();
}

void MpvVideoBackend::DrawWhileOpening() {
    // libmpv's video output waits for each picture to be taken before it reports the first one
    // as shown, and nobody renders before Prepared; taking it without drawing lets it go on at
    // once instead of after its time-out.
    if (phase_ == Phase::Opening)
        SkipNewFrame();
}

void MpvVideoBackend::SkipNewFrame() {
    if (!render_ || !TakeNewFrame())
        return;
    int skip = 1;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(render_, params);
}

void MpvVideoBackend::EndPlaybackForShutdown() {
    // Freeing the renderer tears the video chain down, and libmpv's video output first waits
    // for the picture it handed over last to be taken, for up to its time-out (a fifth of a
    // second). Ending playback here (also after Close: its stop may still be on its way) and
    // taking every picture until libmpv is idle lets the chain go at once.
    if (!mpv_ || !render_)
        return;
    Command({"stop"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (true) {
        SkipNewFrame();
        while (mpv_wait_event(mpv_, 0)->event_id != MPV_EVENT_NONE) {
        }
        int idle = 0;
        if (mpv_get_property(mpv_, "idle-active", MPV_FORMAT_FLAG, &idle) < 0 || idle)
            return;
        const std::chrono::duration<double> left = deadline - std::chrono::steady_clock::now();
        if (left.count() <= 0)
            return;
        WaitForActivity(left.count());
    }
}

void MpvVideoBackend::Handle(const mpv_event& event, std::vector<Media::VideoBackendEvent>& out) {
    switch (event.event_id) {
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* message = static_cast<const mpv_event_log_message*>(event.data);
            const std::string text = TrimEnd(message->text ? message->text : "");
            const std::string line =
                std::string("mpv: [") + (message->prefix ? message->prefix : "") + "] " + text;
            if (HardwareProbeMessage(message->prefix ? message->prefix : "", text)) {
                Log::Info(line);
            } else if (message->log_level <= MPV_LOG_LEVEL_ERROR) {
                Log::Error(line);
                if (phase_ == Phase::Opening || phase_ == Phase::Ready)
                    lastMpvError_ = text;
            } else if (message->log_level <= MPV_LOG_LEVEL_WARN) {
                Log::Warning(line);
            } else {
                Log::Info(line);
            }
            break;
        }
        case MPV_EVENT_START_FILE: {
            const auto* start = static_cast<const mpv_event_start_file*>(event.data);
            if (start->playlist_entry_id == entryId_ && phase_ == Phase::Opening) {
                started_ = true;
                timePos_ = lapMax_ = 0;
            }
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            if (started_ && phase_ == Phase::Opening)
                loaded_ = true;
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (loaded_ && phase_ == Phase::Opening)
                OnPrepared(out);
            break;
        case MPV_EVENT_SEEK:
            if (!started_)
                break;
            if (seekPending_) {
                seekPending_ = false;
            } else if (phase_ == Phase::Ready && looping_) {
                // A seek nobody asked for while looping is libmpv wrapping to the start.
                if (!EndedEarly(lapMax_, out))
                    out.push_back({Event::Kind::LoopPoint, {}});
                lapMax_ = 0;
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            if (end->playlist_entry_id != entryId_ || (phase_ != Phase::Opening && phase_ != Phase::Ready))
                break;
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                Fail(WithReason(std::string("Video error: ") + mpv_error_string(end->error), lastMpvError_), out);
            } else if (end->reason == MPV_END_FILE_REASON_EOF) {
                if (phase_ == Phase::Opening) {
                    // libmpv gives up on pictures it cannot decode and just ends: its last error says why.
                    Fail(WithReason("Video error: the file ended before its first frame", lastMpvError_), out);
                } else if (!EndedEarly(std::max(lapMax_, timePos_), out)) {
                    phase_ = Phase::Ended;
                    out.push_back({Event::Kind::Finished, {}});
                }
            }
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE:
            OnPropertyChange(event, out);
            break;
        default:
            break;
    }
}

void MpvVideoBackend::OnPropertyChange(const mpv_event& event, std::vector<Media::VideoBackendEvent>& out) {
    // Changes before the entry started belong to the source that was open before.
    if (!started_)
        return;
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    switch (event.reply_userdata) {
        case kTimePos:
            if (property->format == MPV_FORMAT_DOUBLE && phase_ != Phase::Ended) {
                timePos_ = *static_cast<const double*>(property->data);
                lapMax_ = std::max(lapMax_, timePos_);
            }
            break;
        case kDuration:
            if (property->format == MPV_FORMAT_DOUBLE)
                duration_ = std::max(0.0, *static_cast<const double*>(property->data));
            break;
        case kEofReached: {
            if (property->format != MPV_FORMAT_FLAG || phase_ != Phase::Ready)
                break;
            if (*static_cast<const int*>(property->data) == 0)
                break;
            // Kept open at the end: the position is exact now, read it rather than the last
            // observed one.
            timePos_ = GetDouble("time-pos", timePos_);
            if (EndedEarly(std::max(lapMax_, timePos_), out))
                break;
            phase_ = Phase::Ended;
            out.push_back({Event::Kind::Finished, {}});
            break;
        }
        default:
            break;
    }
}

void MpvVideoBackend::OnPrepared(std::vector<Media::VideoBackendEvent>& out) {
    duration_ = std::max(0.0, GetDouble("duration", duration_));
    timePos_ = GetDouble("time-pos", 0);
    lapMax_ = timePos_;
    const double fps = GetDouble("container-fps", 0);
    if (fps > 0)
        fps_ = fps;
    videoWidth_ = static_cast<int>(GetInt("dwidth", GetInt("width", 0)));
    videoHeight_ = static_cast<int>(GetInt("dheight", GetInt("height", 0)));
    phase_ = Phase::Ready;
    out.push_back({Event::Kind::Prepared, {}});
}

bool MpvVideoBackend::EndedEarly(double reachedSeconds, std::vector<Media::VideoBackendEvent>& out) {
    if (duration_ <= 0 || duration_ - reachedSeconds <= EarlyEndTolerance(duration_))
        return false;
    Fail("Video error: playback ended at " + Seconds(reachedSeconds) + " s of " + Seconds(duration_) +
             " s; the file is damaged or incomplete",
         out);
    return true;
}

void MpvVideoBackend::Fail(std::string message, std::vector<Media::VideoBackendEvent>& out) {
    // Given up: libmpv lets the entry go, and nothing more is reported for it.
    if (entryId_ >= 0)
        Command({"stop"});
    entryId_ = -1;
    started_ = loaded_ = false;
    phase_ = Phase::Failed;
    out.push_back({Event::Kind::Error, std::move(message)});
}

bool MpvVideoBackend::TakeNewFrame() {
    return renderPending_.exchange(false) && (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) != 0;
}

void MpvVideoBackend::Render(Media::Texture& texture) {
    if (!render_ || (phase_ != Phase::Ready && phase_ != Phase::Ended))
        return;
    if (texture.width <= 0 || texture.height <= 0) {
        if (videoWidth_ <= 0 || videoHeight_ <= 0)
            return;
        texture.width = videoWidth_;
        texture.height = videoHeight_;
        const double pixels = static_cast<double>(videoWidth_) * videoHeight_;
        const auto most = static_cast<double>(options_.gl.maxPicturePixels);
        if (options_.output == MpvOutput::OpenGL && most > 0 && pixels > most) {
            const double scale = std::sqrt(most / pixels);
            texture.width = std::max(1, static_cast<int>(std::lround(videoWidth_ * scale)));
            texture.height = std::max(1, static_cast<int>(std::lround(videoHeight_ * scale)));
        }
    }
    if (options_.output == MpvOutput::OpenGL)
        RenderOpenGl(texture);
    else
        RenderSoftware(texture);
}

void MpvVideoBackend::Presented() {
    if (render_ && options_.output == MpvOutput::OpenGL)
        mpv_render_context_report_swap(render_);
}

void MpvVideoBackend::RenderOpenGl(Media::Texture& texture) {
    if (!framebuffer_)
        return;
    const bool fresh = framebuffer_->framebuffer() == 0 || framebuffer_->picture()->width != texture.width ||
                       framebuffer_->picture()->height != texture.height;
    if (!framebuffer_->Resize(texture.width, texture.height)) {
        if (!std::exchange(renderTrouble_, true))
            Log::Warning("mpv: no framebuffer of " + std::to_string(texture.width) + "x" +
                         std::to_string(texture.height) + " for the video");
        return;
    }
    const bool newFrame = TakeNewFrame();
    // A texture given the picture before is up to date unless libmpv has a new one; a new
    // framebuffer is empty and gets the current picture at once.
    if (!newFrame && !fresh && texture.gpu == framebuffer_->picture())
        return;
    mpv_opengl_fbo target{static_cast<int>(framebuffer_->framebuffer()), texture.width, texture.height, GL_RGBA8};
    // Row 0 of the picture lands in row 0 of the texture, as uploaded pictures do.
    int flip = 0;
    // The game's frame must not wait for the picture's display time.
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int rc = mpv_render_context_render(render_, params); rc < 0) {
        if (!std::exchange(renderTrouble_, true))
            Log::Warning(std::string("mpv: rendering failed: ") + mpv_error_string(rc));
        return;
    }
    framebuffer_->NewFrame();
    texture.gpu = framebuffer_->picture();
    // The pixels of an earlier software picture would be stale now.
    texture.rgba.clear();
}

void MpvVideoBackend::RenderSoftware(Media::Texture& texture) {
    const size_t stride = static_cast<size_t>(texture.width) * 4;
    const size_t size = stride * static_cast<size_t>(texture.height);
    const bool freshBuffer =
        texture.rgba.size() != size || &texture != renderedTexture_ || texture.rgba.data() != renderedPixels_;
    const bool newFrame = TakeNewFrame();
    if (!newFrame && !freshBuffer)
        return;
    texture.rgba.resize(size);
    texture.gpu.reset();

    int surface[2] = {texture.width, texture.height};
    char format[] = "rgb0";
    size_t pitch = stride;
    // The game's frame must not wait for the picture's display time.
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_SW_SIZE, surface},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &pitch},
        {MPV_RENDER_PARAM_SW_POINTER, texture.rgba.data()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int rc = mpv_render_context_render(render_, params); rc < 0) {
        if (!std::exchange(renderTrouble_, true))
            Log::Warning(std::string("mpv: rendering failed: ") + mpv_error_string(rc));
        return;
    }
    // The fourth byte of "rgb0" is left undefined; the picture is opaque.
    for (size_t i = 3; i < size; i += 4) texture.rgba[i] = 0xFF;
    renderedTexture_ = &texture;
    renderedPixels_ = texture.rgba.data();
}

}  // namespace Lumo::Mpv
