// MultiMediaController: the video controller. It owns the current experience and the scene's
// 360-degree video player, and runs every change of video set: hide the UI, stop the video,
// choose where the new video comes from (a packed clip, the cached file or the online URL),
// prepare it, wait for the first frame, play it (or hold it on that frame), set the music
// level, and fade the UI back in. It also mutes and unmutes all audio and reports the end of
// each video.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/Experience.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

class VideoDimmer;

namespace Lumo::Media {
class VideoPlayer;
}
namespace Lumo::UI {
class CanvasGroup;
class Material;
class Text;
}  // namespace Lumo::UI
namespace Lumo::Player {
class BaseMusicPlayer;
}

namespace Lumo {

class MultiMediaController : public Component, public Singleton<MultiMediaController, SingletonPolicy::LatestWins> {
public:
    Ref<Media::VideoPlayer> nativeVideoPlayer;
    Event<VideoSet&> onVideoSetChanged;
    float transitionTime = 0.5f;
    float videoVolume = 1;
    float uiTurnOnDelayTime = 0.5f;
    Ref<Player::BaseMusicPlayer> musicPlayer;
    float lowerMusicAudio = 0.1f;
    float higherMusicAudio = 1;
    Ref<SceneObject> loadingIndicator;
    Ref<VideoDimmer> vDimmer;
    Ref<SceneObject> videoRenderer;
    bool useOnline = true;
    std::vector<Ref<UI::CanvasGroup>> uiObjects;
    std::vector<std::shared_ptr<UI::Material>> UIMaterials;
    Event<> OnTurnOffUi;
    Event<> OnTurnOnUi;
    Ref<SceneObject> seasonSwitchButton;
    Ref<UI::Text> experienceTitleText;
    Ref<UI::Text> nextExperienceTitleText;
    Ref<UI::Text> prevExperienceTitleText;
    std::shared_ptr<Experience> currentExperience;
    std::string HomeVideoSetName;
    Event<> GenericVideoPlayerOnVideoEndDelegate;
    Event<> GenericVideoPlayerOnVideoEndEvent;

    void Awake() override;
    void OnDestroy() override;

    void LoadSet(int videoID, bool _autoPlayVideo);
    void LoadSet(const VideoSet& v);
    void LoadPrevSet();
    void LoadNextSet();
    void LoadAltSet();
    void LoadHomeSet();
    void PauseVideo();
    void UnpauseVideo();
    void StopVideo();
    void TuroOffUI();
    void CallTurnOnUI();
    void OnMuteAllAudio();
    void OnUnmuteAllAudio();
    // Whether all audio is muted; a set change keeps the new video silent while it is.
    bool AllAudioMuted() const { return allAudioMuted_; }
    double VideoTimeStamp() const;
    int PlayedVideosCounter() const { return _playedVideosCounter; }
    void SetPlayedVideosCounter(int value) { _playedVideosCounter = value; }

    float TransitionTimer() const { return transitionTimer; }
    bool IsTurningOnUI() const { return turnOnUi_.IsRunning(); }
    // Where the current video is played from: a local "file://" URL, an online URL, or the
    // packed clip's path.
    const std::string& PlayedLocation() const { return playedLocation_; }
    // The format version the current experience came with. The pins' migration raises the
    // experience's own version when the first set spawns, but rules that depend on how the
    // file was authored (the camera rig's yaw) keep reading the version it was written with.
    float ExperienceFormatVersion() const;

private:
    Routine SetChange(std::uint64_t generation, std::shared_ptr<Experience> experience);
    // Whether the change of that generation, asked for on that experience, is still wanted.
    bool IsLatestSetChange(std::uint64_t generation, const std::shared_ptr<Experience>& experience) const;
    Routine TurnOnUI();
    Routine HoldFirstFrame();
    void OnPrepared();
    void OnVideoError(const std::string& message);
    void OnVideoEnd();
    void UpdateSeasonSwitch(const VideoSet& set);
    void ApplyUiAlpha(float alpha);
    void StartSetChange();

    const std::string ColorPropertyName = "_Color";
    std::vector<int> uiMaterialsColorPropertyIds;
    float transitionTimer = 0;
    bool newVideoIsLoaded = false;
    bool autoPlayVideo = true;
    bool altVideoLoadIsTriggered = false;
    int _playedVideosCounter = 0;
    bool allAudioMuted_ = false;
    RoutineHandle turnOnUi_;
    RoutineHandle setChange_;
    std::uint64_t setChangeGeneration_ = 0;
    std::string playedLocation_;
    std::string onlineFallback_;
    // The experience whose format version was noted before its first set change, and that version.
    std::weak_ptr<Experience> formatOf_;
    float formatVersion_ = 0;
    // Tokens count per event, so each listener is removed from its own event.
    ListenerToken errorToken_ = 0;
    ListenerToken preparedToken_ = 0;
    ListenerToken endToken_ = 0;
};

}  // namespace Lumo
