// PinsBenchScene: the player's own scene on the headless engine, for the pins benchmarks. It
// holds a tour in a cache root of its own, starts the app on it, and sees to it that the scene
// has what pins need (the pins controller with the player's templates, the gaze settings, the
// info pins' loader) without adding a second of anything the scene already builds.
//
// The clock is virtual (a 72 Hz step), so game time is the same from run to run and only the
// engine's own work is timed; RunPaced instead holds the frames to the wall clock, for the
// figures that include real decoding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayerScene.h"
#include "app/PlayerSettings.h"
#include "content/Experience.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/io/Preferences.h"
#include "platform/testing/TempDir.h"
#include "platform/xr/FlatVRLayer.h"

namespace Lumo {
class GazableBase;
class PinsController;
}  // namespace Lumo

namespace Lumo::Bench {

inline constexpr double kFrameRate = 72;
inline constexpr double kFrameStep = 1.0 / kFrameRate;

// Where the pins of the benchmarks stand, and what they lead to.
struct PinLayout {
    int count = 200;
    int rows = 4;
    float distance = 70;     // the player's pin distance
    float rowPitch = 14;     // degrees between rows, centred on the horizon
    int teleportTarget = 2;  // the set teleportation pins lead to
    std::string experiencePath = "Other";
    std::string pictureUrl;  // info pins' picture; none when empty
};

// Pins of every kind in turn (teleportation, info, teleportation, experience), in rows around
// the viewer at even yaw steps.
std::vector<GazableModel> MakeMixedPins(const PinLayout& layout);

// A set's video: where the tour names it, and (for a real decoder) the file put into the cache
// under that name.
struct BenchVideo {
    std::string url;
    std::filesystem::path file;  // empty: nothing cached (the headless backend needs no file)
};

class PinsBenchScene {
public:
    PinsBenchScene();
    ~PinsBenchScene();
    PinsBenchScene(const PinsBenchScene&) = delete;
    PinsBenchScene& operator=(const PinsBenchScene&) = delete;

    const std::filesystem::path& CacheRoot() const { return cacheRoot_; }
    App::PlayerSettings settings;

    // Puts the tour (one set per video, ids from 1) and its videos into the cache, builds the
    // scene, starts the app and waits (virtual frames, or paced ones with `paced`) until the
    // first set shows. False with `error` set when it did not.
    bool Start(const std::vector<BenchVideo>& videos, std::vector<GazableModel> firstSetPins, bool paced,
               std::string& error);

    // Puts a file into the cache under the URL (before Start, or while the scene runs).
    bool CacheFile(const std::filesystem::path& file, const std::string& url, std::string& error);

    Engine& engine() { return *engine_; }
    App::PlayerScene& scene() { return scene_; }
    Headless::HeadlessInput& input() { return *input_; }
    PinsController& pins() { return *pins_; }
    SceneObject& pinsParent();
    Experience& tour();

    // The pins of the current set that are alive (not marked for destruction).
    std::vector<GazableBase*> LivePins();
    // One frame, timed: the seconds Engine::Frame took.
    double TimedFrame();
    // Frames held to the wall clock at 72 Hz, as a display-paced window runs them (so game
    // time keeps up with the decoder's real time), until `done` holds; false when `maxSeconds`
    // passed first.
    bool RunPaced(const std::function<bool()>& done, double maxSeconds);
    // Virtual frames until `done` holds; false after `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

private:
    void CompleteScene();

    Testing::TempDir dir_;
    std::filesystem::path cacheRoot_;
    XR::FlatVRLayer vr_;
    std::unique_ptr<IO::Preferences> prefs_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Headless::HeadlessInput> input_;
    App::PlayerScene scene_;
    PinsController* pins_ = nullptr;
};

// A small PNG picture for info pins at `path`, made once with ffmpeg like the other generated
// inputs. False (with the reason printed) when ffmpeg is missing or failed.
bool EnsurePinPicture(const std::filesystem::path& path);

// Seconds on the steady clock since an arbitrary start.
double NowSeconds();

}  // namespace Lumo::Bench
