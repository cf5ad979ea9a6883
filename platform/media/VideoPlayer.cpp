/*
 * Runs one video through three states (idle, preparing, prepared) on top of a backend. Prepare
 * opens the source; Update then pulls the backend's events, queues them as notices and handles
 * them, and only there does the player become prepared and call its listeners. Each notice carries
 * the generation it was queued under, and Unload raises the generation, so notices of an abandoned
 * source are skipped. Drawing runs separately, from the engine's render event.
 */
#include "platform/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaBackends.h"
#include "platform/scene/Engine.h"

namespace Lumo::Media {

namespace {
constexpr char kNoBackend[] = "No video backend is available";
}

VideoPlayer::VideoPlayer() : backend_(MediaBackends::CreateVideoBackend()) {
    if (!backend_)
        Log::Error(kNoBackend);
}

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::ResolveSource(std::string& location, const VideoClip*& packed, std::string& problem) const {
    packed = nullptr;
    if (source == VideoSource::VideoClip) {
        if (!clip) {
            problem = "No video to play: the video clip is not set";
            return false;
        }
        packed = clip.get();
        // A clip without a path is located by its name.
        location = clip->path.empty() ? clip->name : clip->path;
        return true;
    }
    if (url.empty()) {
        problem = "No video to play: the URL is empty";
        return false;
    }
    location = url;
    return true;
}

// Identifies the configured source by value, so Prepare also notices a clip whose name or path was
// edited in place. The prefix keeps the two kinds apart: the URL "a" gives "url\na", which no clip
// key can equal.
std::string VideoPlayer::SourceKey() const {
    if (source == VideoSource::VideoClip) {
        return clip ? "clip\n" + clip->name + "\n" + clip->path : std::string("clip\n");
    }
    return "url\n" + url;
}

void VideoPlayer::Prepare() {
    const std::string key = SourceKey();
    if (state_ != State::Idle && key == loadedKey_)
        return;
    // The source has changed since it was loaded: start over with the new one.
    if (state_ != State::Idle)
        Unload();

    std::string location;
    const VideoClip* packed = nullptr;
    std::string problem;
    if (!ResolveSource(location, packed, problem)) {
        // The state stays idle, so Play() gives up after this, and listeners hear of the failure
        // from Update.
        Queue(Notice::Kind::Error, problem);
        return;
    }
    if (!backend_) {
        Queue(Notice::Kind::Error, kNoBackend);
        return;
    }
    backend_->Open(location, packed);
    backend_->SetLooping(isLooping);
    appliedLooping_ = isLooping;
    // Must precede ApplyTrackVolumes, which does nothing while idle. The volumes are forced
    // because appliedVolumes_ still holds what was sent for the previous source.
    state_ = State::Preparing;
    ApplyTrackVolumes(true);
    loadedKey_ = key;
}

void VideoPlayer::Play() {
    Prepare();
    if (state_ == State::Idle)
        return;
    paused_ = false;
    // The request is only remembered; Handle starts playback when the Prepared notice arrives.
    if (state_ == State::Preparing) {
        playWhenPrepared_ = true;
        return;
    }
    if (playing_)
        return;
    StartPlayback();
    Queue(Notice::Kind::Started);
}

void VideoPlayer::StartPlayback() {
    // A length of 0 never causes the rewind below, so a source of unknown length goes on from
    // where it is; a 12 second video standing at 12 goes back to 0.
    const double end = backend_->Length();
    // A video that ran to its end starts again from the beginning.
    if (end > 0 && backend_->Time() >= end)
        backend_->Seek(0);
    backend_->Play();
    playing_ = true;
    paused_ = false;
    playWhenPrepared_ = false;
}

void VideoPlayer::Pause() {
    // Withdraws a waiting Play() first, so a video paused while preparing does not start when it
    // becomes ready.
    playWhenPrepared_ = false;
    if (state_ == State::Idle)
        return;
    if (playing_) {
        backend_->Pause();
        playing_ = false;
    }
    paused_ = true;
}

void VideoPlayer::Stop() {
    Unload();
}

void VideoPlayer::Unload() {
    if (backend_ && state_ != State::Idle)
        backend_->Close();
    state_ = State::Idle;
    playing_ = false;
    paused_ = false;
    playWhenPrepared_ = false;
    loadedKey_.clear();
    // Notices that Update has already moved out of pending_ escape the clear below; the new
    // generation makes Update skip them.
    ++generation_;
    pending_.clear();
}

void VideoPlayer::StepForward() {
    if (state_ != State::Prepared || playing_)
        return;
    backend_->StepForward();
    paused_ = true;
}

double VideoPlayer::time() const {
    return state_ == State::Idle ? 0 : backend_->Time();
}

void VideoPlayer::SetTime(double seconds) {
    if (state_ == State::Idle)
        return;
    backend_->Seek(seconds);
}

double VideoPlayer::length() const {
    if (state_ == State::Prepared)
        return backend_->Length();
    return source == VideoSource::VideoClip && clip ? clip->length : 0;
}

std::uint64_t VideoPlayer::frame() const {
    return state_ == State::Prepared ? backend_->Frame() : 0;
}

void VideoPlayer::SetDirectAudioVolume(std::uint16_t track, float volume) {
    volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    trackVolumes_[track] = volume;
    ApplyTrackVolumes(false);
}

float VideoPlayer::GetDirectAudioVolume(std::uint16_t track) const {
    auto it = trackVolumes_.find(track);
    return it == trackVolumes_.end() ? 1.0f : it->second;
}

void VideoPlayer::EnableAudioTrack(std::uint16_t track, bool enabled) {
    trackEnabled_[track] = enabled;
    ApplyTrackVolumes(false);
}

bool VideoPlayer::IsAudioTrackEnabled(std::uint16_t track) const {
    auto it = trackEnabled_.find(track);
    return it == trackEnabled_.end() || it->second;
}

void VideoPlayer::SetTargetAudioSource(std::uint16_t track, AudioSource* target) {
    if (target)
        trackTargets_[track] = Ref<AudioSource>(target);
    else
        trackTargets_.erase(track);
    ApplyTrackVolumes(false);
}

AudioSource* VideoPlayer::GetTargetAudioSource(std::uint16_t track) const {
    auto it = trackTargets_.find(track);
    return it == trackTargets_.end() ? nullptr : it->second.Get();
}

// A track with a direct volume of 0.4 yields 0.4 in Direct mode and 0 in None or once disabled. In
// AudioSource mode the 0.4 is ignored and the routed source's clamped volume counts.
float VideoPlayer::EffectiveAudioTrackVolume(std::uint16_t track) const {
    if (!IsAudioTrackEnabled(track))
        return 0;
    switch (audioOutputMode) {
        case VideoAudioOutputMode::None:
            return 0;
        case VideoAudioOutputMode::Direct:
            return GetDirectAudioVolume(track);
        case VideoAudioOutputMode::AudioSource: {
            const AudioSource* target = GetTargetAudioSource(track);
            if (!target || !target->IsActiveAndEnabled())
                return 0;
            return std::isnan(target->volume) ? 0.0f : std::clamp(target->volume, 0.0f, 1.0f);
        }
    }
    return 0;
}

void VideoPlayer::ApplyTrackVolumes(bool force) {
    if (!backend_ || state_ == State::Idle)
        return;
    // Tracks nobody configured keep the backend's own volume, as long as the sound goes out
    // directly; in the other modes track 0 (the one every backend plays) is always set.
    std::map<std::uint16_t, float> wanted;
    // The zeros only collect the set of tracks to look at; the last loop computes the real
    // volumes.
    for (const auto& entry : trackVolumes_) wanted[entry.first] = 0;
    for (const auto& entry : trackEnabled_) wanted[entry.first] = 0;
    for (const auto& entry : trackTargets_) wanted[entry.first] = 0;
    if (audioOutputMode != VideoAudioOutputMode::Direct)
        wanted[0] = 0;
    for (auto& [track, volume] : wanted) {
        volume = EffectiveAudioTrackVolume(track);
        auto applied = appliedVolumes_.find(track);
        if (!force && applied != appliedVolumes_.end() && applied->second == volume)
            continue;
        backend_->SetAudioTrackVolume(track, volume);
        appliedVolumes_[track] = volume;
    }
}

void VideoPlayer::ReleaseTargetTexture() {
    if (!targetTexture)
        return;
    targetTexture->rgba.clear();
    // clear() alone keeps the vector's capacity, so this asks for the memory to be given back.
    // Width and height are left as they are.
    targetTexture->rgba.shrink_to_fit();
    targetTexture->gpu.reset();
}

void VideoPlayer::FramePresented() {
    if (state_ == State::Prepared && backend_)
        backend_->Presented();
}

void VideoPlayer::Queue(Notice::Kind kind, std::string message) {
    // Prepare unloads the old source before it queues an error, so that notice carries the new
    // generation and is delivered.
    pending_.push_back({kind, std::move(message), generation_});
}

void VideoPlayer::Start() {
    if (playOnAwake)
        Play();
}

void VideoPlayer::Update() {
    if (backend_ && state_ != State::Idle) {
        // A routed source's volume may have changed, or the source may have gone.
        ApplyTrackVolumes(false);
        if (isLooping != appliedLooping_) {
            backend_->SetLooping(isLooping);
            appliedLooping_ = isLooping;
        }
        // Backend events go behind notices already waiting, such as Started from Play(), so
        // listeners hear them in that order.
        std::vector<VideoBackendEvent> events;
        backend_->Poll(events);
        for (auto& event : events) {
            switch (event.kind) {
                case VideoBackendEvent::Kind::Prepared:
                    Queue(Notice::Kind::Prepared);
                    break;
                case VideoBackendEvent::Kind::Error:
                    Queue(Notice::Kind::Error, std::move(event.message));
                    break;
                case VideoBackendEvent::Kind::LoopPoint:
                    Queue(Notice::Kind::LoopPoint);
                    break;
                case VideoBackendEvent::Kind::Finished:
                    Queue(Notice::Kind::Finished);
                    break;
            }
        }
    }
    // Listeners may call back into the player; what they cause is raised in the next Update.
    const std::vector<Notice> batch = std::exchange(pending_, {});
    for (const Notice& notice : batch) {
        // Tested anew for each notice, because a listener called for an earlier one may have
        // stopped or replaced the source.
        if (notice.generation == generation_)
            Handle(notice);
    }
}

void VideoPlayer::Handle(const Notice& notice) {
    switch (notice.kind) {
        case Notice::Kind::Prepared: {
            state_ = State::Prepared;
            // Copied because StartPlayback clears the flag. Playback starts before
            // prepareCompleted is raised, so a listener calling Play() finds playing_ set and
            // queues no second Started.
            const bool autoStart = playWhenPrepared_;
            if (autoStart)
                StartPlayback();
            // A listener may pause, stop or replace the source; started is raised only if this
            // same source is still playing afterwards.
            const std::uint64_t generation = generation_;
            prepareCompleted.Raise();
            if (autoStart && generation == generation_ && playing_)
                started.Raise();
            break;
        }
        case Notice::Kind::Error:
            // The backend has given the source up; a new Prepare may try again.
            Unload();
            // Raised after unloading, so a listener that calls Prepare() or Play() finds the
            // player idle and opens the source afresh. The notice lives in Update's batch, so
            // clearing pending_ leaves its message intact.
            errorReceived.Raise(notice.message);
            break;
        case Notice::Kind::Finished:
            // The state stays prepared and the source stays open, so a later Play() can restart it
            // through StartPlayback.
            playing_ = false;
            loopPointReached.Raise();
            break;
        case Notice::Kind::LoopPoint:
            loopPointReached.Raise();
            break;
        case Notice::Kind::Started:
            started.Raise();
            break;
    }
}

void VideoPlayer::OnEnable() {
    if (renderSubscribed_)
        return;
    // The flag prevents a second registration, which would overwrite the token OnDisable needs to
    // remove the first.
    renderToken_ = engine().onRender.Add([this] { RenderFrame(); });
    renderSubscribed_ = true;
}

void VideoPlayer::OnDisable() {
    Stop();
    if (renderSubscribed_) {
        engine().onRender.Remove(renderToken_);
        renderSubscribed_ = false;
    }
}

// Draws nothing until the video is prepared, so the player leaves the target's earlier contents
// alone while a new source loads.
void VideoPlayer::RenderFrame() {
    if (state_ == State::Prepared && targetTexture && backend_)
        backend_->Render(*targetTexture);
}

}  // namespace Lumo::Media
