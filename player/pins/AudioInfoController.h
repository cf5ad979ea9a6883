// AudioInfoController: the info pin that plays a short audio clip (customUrl) with its title.
// The clip is loaded in the background by the info pins data controller, or when play is first
// asked for; a play asked for while it loads plays once it is there. The pin's graphic shows
// a stopped or a playing icon, back to stopped when the clip has run its length.
//
// A clip may last minutes, so the downloaded file is decoded on the decoder thread
// (Media::AudioClipRequest) and the clip reaches the pin in a later frame; a pin that goes
// meanwhile never gets it.
#pragma once

#include <memory>
#include <string>

#include "player/pins/GazableBase.h"

namespace Lumo::Media {
struct AudioClip;
class AudioSource;
}  // namespace Lumo::Media
namespace Lumo::UI {
struct Sprite;
class Text;
}  // namespace Lumo::UI

namespace Lumo::Player {

class AudioInfoController : public GazableBase {
public:
    Ref<UI::Text> labelUIText;
    Ref<Media::AudioSource> audioSource;
    std::shared_ptr<UI::Sprite> AudioStoppedIcon;
    std::shared_ptr<UI::Sprite> AudioPlayingIcon;
    bool shouldBeSolo = false;
    bool shouldBeAtCamera = false;
    bool m_LoadAudioClipIsTriggered = false;

    void SetupGazable(const GazableModel& newModel) override;
    void StartLoadingAudioFile();
    void PlayAudio();
    void PauseAudio();
    void PauseAllInfoAudios();
    void OnTriggerGaze() override;
    void OnEndGaze() override;
    void OnDisable() override;

    bool ClipIsLoaded() const { return audioClipIsloaded; }
    bool PlayIsRequested() const { return audioClipIsTriggered; }
    const std::shared_ptr<Media::AudioClip>& Clip() const { return m_audioClip; }

private:
    void OnDownloaded(bool success, const std::string& path);
    Routine DecodeClip(std::string path);
    void OnClipDecoded(std::shared_ptr<Media::AudioClip> clip);
    void ShowIcon(const std::shared_ptr<UI::Sprite>& icon);
    Routine WatchEnd(double length);

    bool audioClipIsloaded = false;
    bool audioClipIsTriggered = false;
    bool audioSourceHasBeenMoved = false;
    Vector3 audioSourceOriginalPosition;
    std::shared_ptr<Media::AudioClip> m_audioClip;
    RoutineHandle endWatcher_;
    bool decoding_ = false;
};

}  // namespace Lumo::Player
