// Walking a tour in the player scene on the virtual clock: the set change clears and spawns
// pins in its steps, a gaze held on a pin leads to its target set, and the narration
// follows the set changes and the mute of all audio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "delivery/CacheUtils.h"
#include "gaze_ui/GazeUIButton.h"
#include "platform/backends/openal/tests/AudioTestFiles.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioClipRequest.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "player/AccompanimentManager.h"
#include "platform/ui/Button.h"
#include "player/pins/GazableBase.h"
#include "player/pins/PinKeyboardFocus.h"
#include "player/tests/PinsTestScene.h"
#include "player/tests/PlayerTestScene.h"

namespace Lumo::Testing {
namespace {

using Player::AccompanimentPlaybackStatus;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class WalkTourTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        UI::Screen::SetSize(kWidth, kHeight);
    }

    // Set 1 holds a pin to set 2 on the right; set 2 pins back to 1 on the left and on to 3 on
    // the right; set 3 has none. Nothing lies straight ahead, where the view starts.
    static Experience PinnedTour() {
        Experience tour = MakeTour(3);
        tour.videoSets[0].gazableModels = {MakePin(1, 0, 2, {70, 0, 0})};
        tour.videoSets[1].gazableModels = {MakePin(2, 0, 1, {-70, 0, 0}), MakePin(3, 0, 3, {70, 0, 0})};
        return tour;
    }

    // Turns the view to the yaw (degrees, clockwise from ahead).
    void Look(float yaw) { scene.cameraRig->transform.localRotation = Quaternion::Euler(0, yaw, 0); }

    std::vector<GazableBase*> LivePins() const {
        std::vector<GazableBase*> out;
        for (SceneObject* child : scene.pinsParent->children()) {
            auto* pin = child->GetComponent<GazableBase>();
            if (pin && !child->IsMarkedForDestruction()) out.push_back(pin);
        }
        return out;
    }

    std::vector<std::int32_t> LiveTargets() const {
        std::vector<std::int32_t> out;
        for (GazableBase* pin : LivePins()) out.push_back(pin->model.transitionToID);
        std::sort(out.begin(), out.end());
        return out;
    }

    GazableBase* PinTo(std::int32_t target) const {
        for (GazableBase* pin : LivePins()) {
            if (pin->model.transitionToID == target) return pin;
        }
        return nullptr;
    }

    static float RingFill(GazableBase& pin) {
        return pin.gameObject().GetComponentInChildren<GazeUIButton>()->progressBar->fillAmount;
    }

    // A narration file in the cache for a URL whose store is never asked.
    static std::string NarrationInCache(const std::string& name, double seconds) {
        const std::string url = "http://127.0.0.1:9/audio/" + name;
        const std::string cachePath = Cache::CacheUtils::OnlineUrlToCachePath(url);
        std::filesystem::create_directories(std::filesystem::path(cachePath).parent_path());
        OpenAL::Testing::WriteToneWav(cachePath, seconds);
        return url;
    }

    // Runs frames, letting the decoder work between them.
    bool RunUntilDecoded(const std::function<bool()>& done, int maxFrames = 2000) {
        return engine->RunUntil(done, maxFrames, [] { Media::AudioClipRequest::WaitForDecoder(0.002); });
    }
};

TEST_F(WalkTourTest, ASetChangeClearsTheOldPinsAndSpawnsTheNewSetsInItsSteps) {
    StartOn(PinnedTour());
    EXPECT_EQ(LiveTargets(), std::vector<std::int32_t>{2});

    scene.media->LoadNextSet();
    // Step 1, in the frame of the request: the old set's pins go.
    EXPECT_TRUE(LivePins().empty());
    engine->Frame();  // the old video stops
    EXPECT_TRUE(LivePins().empty());
    engine->Frame();  // the new set is announced and prepared; the spawn waits one frame
    EXPECT_TRUE(LivePins().empty());
    engine->Frame();
    EXPECT_EQ(LiveTargets(), (std::vector<std::int32_t>{1, 3}));
    WaitForUi();
    EXPECT_EQ(Current().videoID, 2);
    EXPECT_EQ(LiveTargets(), (std::vector<std::int32_t>{1, 3}));

    // A set without pins leaves none behind.
    scene.media->LoadNextSet();
    WaitForUi();
    EXPECT_EQ(Current().videoID, 3);
    EXPECT_TRUE(LivePins().empty());
}

TEST_F(WalkTourTest, EveryKindAndLookOfTheShippedToursHasATemplateInTheScene) {
    Experience tour = MakeTour(2);
    struct Case {
        std::int32_t type, look;
        const char* object;
    };
    const std::vector<Case> cases = {{0, 0, "TeleportPin"},
                                     {0, 1, "TeleportBackPin"},
                                     {1, 0, "InfoPin"},
                                     {1, 1, "AudioInfoPin"},
                                     {2, 0, "ExperiencePin"}};
    std::int32_t id = 1;
    for (const Case& c : cases) {
        GazableModel pin = MakePin(id++, c.type, 2, {0, -70, 0});
        pin.gazableTypeIndex = c.look;
        tour.videoSets[0].gazableModels.push_back(pin);
    }
    StartOn(tour);
    std::vector<std::string> names;
    for (GazableBase* pin : LivePins()) names.push_back(pin->gameObject().name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"AudioInfoPin", "ExperiencePin", "InfoPin", "TeleportBackPin",
                                               "TeleportPin"}));
    EXPECT_FALSE(log.Contains(Log::Level::Error, "out of"));
}

TEST_F(WalkTourTest, AGazeHeldOnATeleportPinForTheDwellLandsInItsTargetSet) {
    StartOn(PinnedTour());
    GazableBase* pin = PinTo(2);
    ASSERT_NE(pin, nullptr);
    // The mouse is away from the pin: the reticle at the centre of the view rests on it.
    input->SetMousePosition({10, 10});
    engine->Frame();
    EXPECT_EQ(RingFill(*pin), 0.0f);
    Look(90);
    engine->Frame();
    EXPECT_GT(RingFill(*pin), 0.0f);

    // The dwell takes a second (64 frames); the ring fills on the way and the set stays.
    engine->RunFrames(30);
    const float halfWay = RingFill(*pin);
    EXPECT_GT(halfWay, 0.4f);
    EXPECT_LT(halfWay, 0.6f);
    EXPECT_EQ(Current().videoID, 1);
    engine->RunFrames(50);
    EXPECT_EQ(Current().videoID, 2);
    WaitForUi();
    EXPECT_EQ(LiveTargets(), (std::vector<std::int32_t>{1, 3}));
}

TEST_F(WalkTourTest, TurningAwayBeforeTheDwellEndsGoesNowhere) {
    StartOn(PinnedTour());
    GazableBase* pin = PinTo(2);
    ASSERT_NE(pin, nullptr);
    input->SetMousePosition({10, 10});
    Look(90);
    engine->RunFrames(40);
    EXPECT_GT(RingFill(*pin), 0.5f);
    Look(0);
    engine->RunFrames(128);
    EXPECT_EQ(RingFill(*pin), 0.0f);
    EXPECT_EQ(Current().videoID, 1);
}

TEST_F(WalkTourTest, AClickWithTheReticleOnAPinLandsInItsTargetSetBeforeTheDwellEnds) {
    StartOn(PinnedTour());
    scene.media->LoadNextSet();
    WaitForUi();
    GazableBase* pin = PinTo(3);
    ASSERT_NE(pin, nullptr);
    Look(90);
    engine->RunFrames(4);
    ASSERT_GT(RingFill(*pin), 0.0f);
    ASSERT_LT(RingFill(*pin), 0.2f);
    // The viewer's trigger (the left button) clicks what the reticle rests on: the ring fills
    // at once, and the pin acts a tenth of a second after it has triggered.
    input->Click();
    engine->RunFrames(2);
    EXPECT_EQ(RingFill(*pin), 1.0f);
    EXPECT_EQ(Current().videoID, 2);
    engine->RunFrames(10);
    EXPECT_EQ(Current().videoID, 3);
}

TEST_F(WalkTourTest, TabMovesAFocusAroundTheViewerTurningTheViewAndEnterChoosesThePin) {
    Experience tour = MakeTour(3);
    const float r = 200 / 57.2957795f;
    // Two pins to the right, one above the other, and one behind on the left.
    tour.videoSets[0].gazableModels = {MakePin(1, 0, 2, {70, 0, 0}), MakePin(2, 0, 3, {70, 30, 0}),
                                       MakePin(3, 0, 3, {70 * std::sin(r), 0, 70 * std::cos(r)})};
    StartOn(tour);
    input->SetMousePosition({10, 10});
    auto yawOfView = [&] {
        const Vector3 f = scene.camera->transform.Forward();
        float yaw = std::atan2(f.x, f.z) * 57.2957795f;
        return yaw < 0 ? yaw + 360 : yaw;
    };
    auto focusedId = [&] { return scene.pinFocus->Focused() ? scene.pinFocus->Focused()->model.pinID : 0; };
    auto press = [&](bool shift) {
        if (shift) input->PressKey(Key::LeftShift);
        input->TapKey(Key::Tab);
        engine->Frame();
        if (shift) input->ReleaseKey(Key::LeftShift);
        engine->Frame();
    };

    // Clockwise from the view, the higher of two pins first; the view turns to each.
    struct Step {
        bool back;
        std::int32_t pin;
        float yaw;
    };
    const std::vector<Step> steps = {{false, 2, 90}, {false, 1, 90}, {false, 3, 200}, {false, 2, 90},
                                     {true, 3, 200}, {true, 1, 90}};
    for (const Step& step : steps) {
        press(step.back);
        EXPECT_EQ(focusedId(), step.pin) << (step.back ? "Shift+Tab" : "Tab");
        EXPECT_NEAR(yawOfView(), step.yaw, 0.5f);
    }
    // The focus shows as a frame on the focused pin only.
    int frames = 0;
    for (GazableBase* pin : LivePins()) {
        for (SceneObject* part : pin->gameObject().children().front()->children()) {
            if (part->name() == "KeyboardFocusFrame" && !part->IsMarkedForDestruction()) {
                ++frames;
                EXPECT_EQ(pin->model.pinID, 1);
            }
        }
    }
    EXPECT_EQ(frames, 1);

    // Enter chooses it well before a dwell would.
    input->TapKey(Key::Return);
    engine->RunFrames(10);
    EXPECT_EQ(Current().videoID, 2);
    WaitForUi();
    EXPECT_EQ(scene.pinFocus->Focused(), nullptr) << "the focused pin went with its set";
    input->TapKey(Key::Return);
    engine->RunFrames(10);
    EXPECT_EQ(Current().videoID, 2) << "Enter without a focus does nothing";
}

TEST_F(WalkTourTest, TheNarrationPausesAtASetChangeButNotAtAnAltSwitchAndStartsWithTheNewSet) {
    Experience tour = PinnedTour();
    const std::string first = NarrationInCache("first.wav", 30);
    const std::string second = NarrationInCache("second.wav", 30);
    tour.videoSets[0].onlineAccompanimentURL = first;
    tour.videoSets[1].onlineAccompanimentURL = second;
    StartOn(tour);
    Player::AccompanimentManager& narration = *scene.accompaniment;
    Media::AudioSource& source = *narration.gameObject().GetComponent<Media::AudioSource>();
    ASSERT_TRUE(RunUntilDecoded([&] { return narration.PlaybackStatus() == AccompanimentPlaybackStatus::Playing; }));
    EXPECT_TRUE(source.isPlaying());
    const std::string firstClip = source.clip->path;

    // Switching to the set's other video keeps the narration going.
    scene.media->LoadAltSet();
    EXPECT_EQ(narration.PlaybackStatus(), AccompanimentPlaybackStatus::Playing);
    WaitForUi();
    EXPECT_EQ(narration.PlaybackStatus(), AccompanimentPlaybackStatus::Playing);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip->path, firstClip);

    // Another set pauses it at once, and it stays silent until the new set plays.
    scene.media->LoadNextSet();
    EXPECT_EQ(narration.PlaybackStatus(), AccompanimentPlaybackStatus::Paused);
    EXPECT_FALSE(source.isPlaying());
    ASSERT_TRUE(engine->RunUntil([&] { return scene.video->isPlaying(); }, 640));
    EXPECT_FALSE(source.isPlaying());
    ASSERT_TRUE(RunUntilDecoded([&] { return narration.PlaybackStatus() == AccompanimentPlaybackStatus::Playing; }));
    EXPECT_EQ(Current().videoID, 2);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NE(source.clip->path, firstClip);

    // Muting all audio reaches the narration, and unmuting brings it back.
    scene.media->OnMuteAllAudio();
    EXPECT_TRUE(narration.IsMuted());
    EXPECT_FALSE(source.isPlaying());
    scene.media->OnUnmuteAllAudio();
    EXPECT_FALSE(narration.IsMuted());
    ASSERT_TRUE(RunUntilDecoded([&] { return source.isPlaying(); }));
}

TEST_F(WalkTourTest, TheNarrationButtonsPlayAndPauseIt) {
    Experience tour = PinnedTour();
    tour.videoSets[0].onlineAccompanimentURL = NarrationInCache("first.wav", 30);
    StartOn(tour);
    Player::AccompanimentManager& narration = *scene.accompaniment;
    ASSERT_TRUE(RunUntilDecoded([&] { return narration.PlaybackStatus() == AccompanimentPlaybackStatus::Playing; }));
    ASSERT_TRUE(scene.narrationPauseButton->activeInHierarchy());
    EXPECT_FALSE(scene.narrationPlayButton->activeSelf());
    engine->RunFrames(64 * 3);  // the button reacts once its delay has passed
    scene.narrationPauseButton->GetComponent<UI::Button>()->onClick.Raise();
    EXPECT_EQ(narration.PlaybackStatus(), AccompanimentPlaybackStatus::Paused);
    EXPECT_TRUE(scene.narrationPlayButton->activeSelf());
    EXPECT_FALSE(scene.narrationPauseButton->activeSelf());
    scene.narrationPlayButton->GetComponent<UI::Button>()->onClick.Raise();
    ASSERT_TRUE(RunUntilDecoded([&] { return narration.PlaybackStatus() == AccompanimentPlaybackStatus::Playing; }));
}

}  // namespace
}  // namespace Lumo::Testing
