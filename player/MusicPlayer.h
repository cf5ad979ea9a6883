// MusicPlayer: the background music that plays across scenes; only the first instance lives.
#pragma once

#include "platform/core/Singleton.h"
#include "player/BaseMusicPlayer.h"

namespace Lumo::Player {

class MusicPlayer : public LoopedClipPlayer, public Singleton<MusicPlayer, SingletonPolicy::FirstLives> {
public:
    std::vector<std::shared_ptr<Media::AudioClip>> loopedClips;

    void Awake() override;

protected:
    const std::vector<std::shared_ptr<Media::AudioClip>>& ActiveClips() const override { return loopedClips; }
    Media::AudioSource* Source() override;

private:
    Media::AudioSource* source_ = nullptr;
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
