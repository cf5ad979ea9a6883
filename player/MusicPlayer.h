// MusicPlayer: the background music that plays across scenes; only the first instance lives.
// Music read from files is decoded on the decoder thread, so a long piece never holds up a
// frame; it joins the list as it arrives and, with autoPlay, starts when the first one is there.
#pragma once

#include <string>

#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"
#include "player/BaseMusicPlayer.h"

namespace Lumo::Player {

class MusicPlayer : public LoopedClipPlayer, public Singleton<MusicPlayer, SingletonPolicy::FirstLives> {
public:
    std::vector<std::shared_ptr<Media::AudioClip>> loopedClips;
    // Sound files decoded when the player wakes; their clips are appended to loopedClips in
    // this order, and a file that does not decode is logged and left out.
    std::vector<std::string> clipFiles;

    void Awake() override;

    bool ClipFilesAreLoading() const { return loadingFiles_; }

protected:
    const std::vector<std::shared_ptr<Media::AudioClip>>& ActiveClips() const override { return loopedClips; }
    Media::AudioSource* Source() override;

private:
    Routine LoadClipFiles();
    void AddClip(std::shared_ptr<Media::AudioClip> clip);

    Media::AudioSource* source_ = nullptr;
    bool loadingFiles_ = false;
};

// BiStateMusicPlayer: music with two lists of clips, switched by UpdateState; one per scene.
class BiStateMusicPlayer : public LoopedClipPlayer {
public:
    bool state1IsActive = true;
    std::vector<std::shared_ptr<Media::AudioClip>> State1loopedClips;
    std::vector<std::shared_ptr<Media::AudioClip>> State2loopedClips;

    void Awake() override;
    // true selects the first list, false the second; switching restarts at the first clip.
    void UpdateState(bool newState);

protected:
    const std::vector<std::shared_ptr<Media::AudioClip>>& ActiveClips() const override {
        return state1IsActive ? State1loopedClips : State2loopedClips;
    }
    Media::AudioSource* Source() override { return source_; }

private:
    Media::AudioSource* source_ = nullptr;
};

}  // namespace Lumo::Player
