// InfoPinsDataController: loads the content of a set's info pins in the background, one pin at
// a time, so that pictures and clips are ready before the viewer looks: an image loader works
// through the queue of image pins not yet loaded, waiting m_imagesLoadingInterval seconds after
// each load it starts, and an audio loader does the same for the audio pins.
//
// Pins destroyed by a set change are forgotten: the loaders never call into them, and the lists
// drop them, so they do not grow from set to set. One controller per scene.
#pragma once

#include <deque>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/scene/Component.h"

namespace Lumo::Player {

class AudioInfoController;
class InfoController;

class InfoPinsDataController : public Component,
                               public Singleton<InfoPinsDataController, SingletonPolicy::LatestWins> {
public:
    float m_audiosLoadingInterval = 0;
    float m_imagesLoadingInterval = 0;

    void Awake() override { ClaimInstance(); }

    // Both ignore a null pin and do nothing without an instance.
    static void AddImageInfoController(InfoController* infoController);
    static void AddAudioInfoController(AudioInfoController* infoController);
    // The live audio info pins; empty without an instance.
    static std::vector<AudioInfoController*> GetAudioInfoSources();

    // What the loaders hold, for checks.
    size_t ImagePinCount() const { return imagePins_.size(); }
    size_t QueuedImagePinCount() const { return imageQueue_.size(); }
    size_t AudioPinCount() const { return audioPins_.size(); }
    bool ImageLoaderIsRunning() const { return imageLoader_.IsRunning(); }
    bool AudioLoaderIsRunning() const { return audioLoader_.IsRunning(); }

private:
    Routine LoadImages();
    Routine LoadAudios();
    void Forget();

    std::vector<Ref<AudioInfoController>> audioPins_;
    std::vector<Ref<InfoController>> imagePins_;
    std::deque<Ref<InfoController>> imageQueue_;
    RoutineHandle imageLoader_;
    RoutineHandle audioLoader_;
};

}  // namespace Lumo::Player
