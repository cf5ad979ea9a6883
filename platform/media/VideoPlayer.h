// VideoPlayer: the component that plays one video (a URL, a local path or a packed clip) into a
// target texture.
//
//     player.url = "https://store/videos/tour.mp4";
//     player.prepareCompleted.Add([&] { player.Play(); });
//     player.Prepare();
//
// Preparing takes frames: prepareCompleted is raised once the first frame is ready, never in the
// frame that asked. Play() before that prepares and starts as soon as the video is ready. Pause
// keeps the position, Stop goes back to the start and forgets the prepared video, StepForward
// moves a paused video one frame on. The position advances with game time while playing; at the
// end loopPointReached is raised, and a looping video wraps and raises it at every loop point.
// Every notification is raised on the main thread from the component's Update. Changing the url
// or the clip takes effect at the next Prepare or Play, which then loads the new source.
//
// The video's own sound goes out as audioOutputMode says: not at all, directly at the volumes
// of SetDirectAudioVolume, or through audio sources, where track n is heard at the volume of
// the AudioSource routed to it while that source is active and enabled (and not at all
// without one). A disabled track is silent in every mode.
//
// The decoding is done by a backend from MediaBackends; this component holds the state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/media/Texture.h"
#include "platform/media/VideoBackend.h"
#include "platform/media/VideoClip.h"
#include "platform/scene/Component.h"

namespace Lumo::Media {

enum class VideoSource { Url, VideoClip };
enum class VideoAudioOutputMode { None, Direct, AudioSource };

class AudioSource;

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    VideoSource source = VideoSource::Url;
    std::string url;
    std::shared_ptr<VideoClip> clip;
    bool isLooping = false;
    // Plays when the component starts.
    bool playOnAwake = false;
    std::shared_ptr<Texture> targetTexture;

    void Prepare();
    void Play();
    void Pause();
    void Stop();
    void StepForward();

    bool isPrepared() const { return state_ == State::Prepared; }
    // A source is being prepared or is prepared (Stop has something to stop).
    bool hasSource() const { return state_ != State::Idle; }
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    // Seconds from the start; 0 while nothing is loaded.
    double time() const;
    void SetTime(double seconds);
    // Seconds; known once prepared (a packed clip's own length before that).
    double length() const;
    std::uint64_t frame() const;

    // Volume of one of the video's own sound tracks, 0 to 1 (1 until set).
    void SetDirectAudioVolume(std::uint16_t track, float volume);
    float GetDirectAudioVolume(std::uint16_t track) const;

    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::Direct;
    // Tracks are enabled until disabled.
    void EnableAudioTrack(std::uint16_t track, bool enabled);
    bool IsAudioTrackEnabled(std::uint16_t track) const;
    // Routes a track to an audio source (null: to none); used in the AudioSource mode.
    void SetTargetAudioSource(std::uint16_t track, AudioSource* target);
    AudioSource* GetTargetAudioSource(std::uint16_t track) const;
    // The volume the track is played at now, after the output mode, the enabled flags and the
    // routing.
    float EffectiveAudioTrackVolume(std::uint16_t track) const;

    // Frees the texture's pixels; the next rendered frame makes them again.
    void ReleaseTargetTexture();
    // Called by the window after it showed a frame with this player's picture.
    void FramePresented();

    Event<> prepareCompleted;
    Event<std::string> errorReceived;
    Event<> loopPointReached;
    Event<> started;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Idle, Preparing, Prepared };
    struct Notice {
        enum class Kind { Prepared, Error, LoopPoint, Finished, Started } kind;
        std::string message;
        std::uint64_t generation;
    };

    // The location and clip of the configured source, or the reason there is none.
    bool ResolveSource(std::string& location, const VideoClip*& packed, std::string& problem) const;
    std::string SourceKey() const;
    void Unload();
    void StartPlayback();
    void Queue(Notice::Kind kind, std::string message = {});
    void Handle(const Notice& notice);
    void RenderFrame();
    // Hands the backend every track volume that changed since it was last told (all of them
    // with `force`, as after opening a source).
    void ApplyTrackVolumes(bool force);

    std::unique_ptr<VideoBackend> backend_;
    State state_ = State::Idle;
    bool playing_ = false;
    bool paused_ = false;
    bool playWhenPrepared_ = false;
    bool appliedLooping_ = false;
    std::string loadedKey_;
    // Notices for the next Update. A generation older than generation_ belongs to a source
    // that has been stopped or replaced since, and is dropped.
    std::vector<Notice> pending_;
    std::uint64_t generation_ = 0;
    std::map<std::uint16_t, float> trackVolumes_;
    std::map<std::uint16_t, bool> trackEnabled_;
    std::map<std::uint16_t, Ref<AudioSource>> trackTargets_;
    std::map<std::uint16_t, float> appliedVolumes_;
    ListenerToken renderToken_ = 0;
    bool renderSubscribed_ = false;
};

}  // namespace Lumo::Media
