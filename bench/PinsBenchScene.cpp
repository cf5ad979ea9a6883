/*
 * Builds the player's scene on the headless engine and drives it frame by frame for timing. The
 * constructor points process-wide state (data path, current preferences, current VR layer) at this
 * scene's members and the destructor clears it, so only one scene should exist at a time. Start
 * writes the tour and its videos into the cache, creates the engine, adds the parts the scene
 * lacks and runs frames until the first set shows. The frame runners and the pin, tour and engine
 * accessors rely on what Start created, so it must succeed first.
 */
#include "bench/PinsBenchScene.h"

#include <chrono>
#include <cstdio>
#include <cmath>
#include <numbers>
#include <system_error>
#include <thread>

#include "delivery/CacheUtils.h"
#include "gaze_ui/GazeUIManager.h"
#include "gaze_ui/GazeUISettings.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/io/Application.h"
#include "platform/testing/Process.h"
#include "platform/scene/Engine.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"
#include "player/pins/GazableBase.h"
#include "player/pins/InfoPinsDataController.h"
#include "player/pins/PinTemplates.h"
#include "player/pins/PinsController.h"

namespace Lumo::Bench {

namespace fs = std::filesystem;

namespace {

// The .invalid domain is reserved and never resolves, so the tour can only come from the cache.
// Start saves it under this folder plus the tour name, and the constructor puts the same two
// strings into the settings; they must stay in step.
constexpr const char* kStore = "http://store.invalid/experiences/";
constexpr const char* kTourName = "Tour";
// Stamped on the tour, on each generated pin and on a controller added by CompleteScene, so that
// all three agree.
constexpr float kToolVersion = 4.1f;

// The gaze settings the scene publishes when it has none of its own; kept for the process, as
// the published settings must outlive every scene that reads them.
std::shared_ptr<GazeUISettings> FallbackGazeSettings() {
    static const auto settings = std::make_shared<GazeUISettings>();
    return settings;
}

// The old entry is removed first because a hard link cannot be made over an existing name. Each
// call overwrites ec, so a failure to create the folder only shows when the link and the copy fail
// too.
bool PutIntoCache(const fs::path& file, const std::string& url, std::string& error) {
    const fs::path cached = Cache::CacheUtils::OnlineUrlToCachePath(url, false);
    std::error_code ec;
    fs::create_directories(cached.parent_path(), ec);
    fs::remove(cached, ec);
    // A link where one can be made: every sample then reads the very same, page-cached file.
    fs::create_hard_link(file, cached, ec);
    // Linking fails across file systems, for instance, and then the file is copied. The message
    // carries the copy's error, since copy_file has replaced the link's.
    if (ec && !fs::copy_file(file, cached, fs::copy_options::overwrite_existing, ec)) {
        error = "the video " + file.string() + " could not be put into the cache: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

bool EnsurePinPicture(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0)
        return true;
    if (!Testing::HaveProgram("ffmpeg")) {
        std::printf("   ffmpeg is not installed: the info pins' picture cannot be made\n");
        return false;
    }
    fs::create_directories(path.parent_path(), ec);
    // Made under another name and renamed when complete, so a half picture is never trusted.
    const fs::path part = path.string() + ".part.png";
    // The temporary name still ends in .png because ffmpeg picks the picture format from the
    // extension; -y overwrites a part file left by an interrupted run.
    if (!Testing::RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                              "testsrc2=size=400x300", "-frames:v", "1", "-update", "1", part.string()})) {
        fs::remove(part, ec);
        std::printf("   ffmpeg could not make the info pins' picture\n");
        return false;
    }
    // Both names share a folder, so the rename stays within one file system. It also resets ec, so
    // the result below reflects the rename alone.
    fs::rename(part, path, ec);
    return !ec;
}

bool PinsBenchScene::CacheFile(const fs::path& file, const std::string& url, std::string& error) {
    return PutIntoCache(file, url, error);
}

double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<GazableModel> MakeMixedPins(const PinLayout& layout) {
    std::vector<GazableModel> pins;
    const int rows = std::max(1, layout.rows);
    // Rounded up so that every pin gets a row: 200 pins in 4 rows give 50 each, 10 pins give 3, 3,
    // 3 and 1. With a count of 0 this is 0, but the loop that divides by it never runs.
    const int perRow = (layout.count + rows - 1) / rows;
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    for (int i = 0; i < layout.count; ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        const float yaw = 360.0f * static_cast<float>(column) / static_cast<float>(perRow) * kDegrees;
        // Centred on the horizon: 4 rows at 14 degrees stand at -21, -7, 7 and 21.
        const float pitch = (static_cast<float>(row) - static_cast<float>(rows - 1) / 2.0f) * layout.rowPitch * kDegrees;
        GazableModel pin;
        pin.pinID = i + 1;
        pin.toolVersion = kToolVersion;
        // Spherical to Cartesian, so each pin is exactly the layout's distance from the origin.
        // Yaw 0 faces +z: at distance 70 and pitch -21 the first pin is near (0, -25.1, 65.4).
        pin.initialPosition = {layout.distance * std::sin(yaw) * std::cos(pitch), layout.distance * std::sin(pitch),
                               layout.distance * std::cos(yaw) * std::cos(pitch)};
        // Of 200 pins, 100 fall to the default case and 50 to each of the other two.
        switch (i % 4) {
        case 1:
            pin.gazableType = static_cast<std::int32_t>(GazableType::Info);
            pin.customText = "Info " + std::to_string(i + 1);
            pin.customUrl = layout.pictureUrl;
            break;
        case 3:
            pin.gazableType = 2;  // experience pin
            pin.customText = layout.experiencePath;
            break;
        default:
            pin.gazableType = static_cast<std::int32_t>(GazableType::Pin);
            pin.transitionToID = layout.teleportTarget;
            break;
        }
        pins.push_back(std::move(pin));
    }
    return pins;
}

// The preferences and the VR layer are registered as raw pointers to members, so they must be
// cleared before those members die. The public settings may still be changed until Start builds
// the scene from them.
PinsBenchScene::PinsBenchScene() : cacheRoot_(dir_.Path() / "cache") {
    IO::Application::SetPersistentDataPath(cacheRoot_.string());
    prefs_ = std::make_unique<IO::Preferences>(dir_.Path() / "prefs.json");
    IO::Preferences::SetCurrent(prefs_.get());
    XR::VRLayer::SetCurrent(&vr_);
    Headless::HeadlessMedia::Reset();
    settings.experiencesOnlineFolder = kStore;
    settings.experiencePath = kTourName;
    settings.forceDownloadExperiences = false;
    settings.mainControllerState = 3;  // manual: the benchmark starts the app itself
    settings.frameRate = kFrameRate;
}

PinsBenchScene::~PinsBenchScene() {
    // The input was built on the engine and so goes first. The engine goes while the preferences
    // and the VR layer are still current, so its teardown can still reach them.
    input_.reset();
    engine_.reset();
    IO::Preferences::SetCurrent(nullptr);
    XR::VRLayer::SetCurrent(nullptr);
    Headless::HeadlessMedia::Reset();
    IO::Application::Reset();
}

bool PinsBenchScene::Start(const std::vector<BenchVideo>& videos, std::vector<GazableModel> firstSetPins, bool paced,
                           std::string& error) {
    Experience experience(kTourName);
    experience.toolVersion = kToolVersion;
    int id = 0;
    for (const BenchVideo& video : videos) {
        VideoSet set("Set " + std::to_string(id + 1), video.url);
        set.videoID = ++id;
        if (id == 1)
            set.gazableModels = firstSetPins;
        experience.videoSets.push_back(std::move(set));
        // A failure here returns before the engine exists, so the accessors must not be used
        // afterwards.
        if (!video.file.empty() && !PutIntoCache(video.file, video.url, error))
            return false;
    }
    const fs::path tourPath = Cache::CacheUtils::OnlineUrlToCachePath(std::string(kStore) + kTourName + ".lumo", false);
    std::error_code ec;
    fs::create_directories(tourPath.parent_path(), ec);
    experience.SaveExperience(tourPath.string());

    engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>(kFrameStep));
    input_ = std::make_unique<Headless::HeadlessInput>(*engine_);
    scene_ = App::BuildPlayerScene(*engine_, settings);
    CompleteScene();
    engine_->Frame();

    int shown = 0;
    // Subscribed before StartApp so that a signal raised during that call is counted too. The
    // handler refers to a local, so it is removed below on success and on timeout alike.
    auto token = scene_.media->OnTurnOnUi.Add([&] { ++shown; });
    scene_.main->StartApp(kTourName);
    const auto started = [&] { return shown > 0; };
    // The limit is 60 s of real time when paced, otherwise 72 * 30 = 2160 frames, which is 30 s of
    // game time.
    const bool ok = paced ? RunPaced(started, 60) : RunUntil(started, static_cast<int>(kFrameRate * 30));
    scene_.media->OnTurnOnUi.Remove(token);
    if (!ok) {
        error = "the first set of the tour did not show";
        return false;
    }
    return true;
}

void PinsBenchScene::CompleteScene() {
    Engine& engine = *engine_;
    if (!GazeUISettings::instance()) {
        SceneObject& gaze = engine.CreateObject("GazeUIManager");
        // Kept inactive until its settings are assigned, so the component never becomes active
        // without them. The pins controller below is set up the same way.
        gaze.SetActive(false);
        gaze.AddComponent<GazeUIManager>().settings = FallbackGazeSettings();
        gaze.SetActive(true);
    }
    if (!Player::InfoPinsDataController::instance())
        engine.CreateObject("InfoPinsDataController").AddComponent<Player::InfoPinsDataController>();
    if (!PinsController::instance()) {
        SceneObject& parent = engine.CreateObject("Pins");
        SceneObject& object = engine.CreateObject("PinsController");
        object.SetActive(false);
        auto& controller = object.AddComponent<PinsController>();
        controller.pinsParent = &parent;
        controller.toolVersion = kToolVersion;
        controller.pinTemplates = BuildPinTemplates().byType;
        object.SetActive(true);
    }
    pins_ = PinsController::instance();
}

SceneObject& PinsBenchScene::pinsParent() { return *pins_->pinsParent.Get(); }

Experience& PinsBenchScene::tour() { return *scene_.media->currentExperience; }

// Takes at most one pin from each direct child of the pins' parent. The pointers are not owned, so
// ask again after a set change instead of keeping them.
std::vector<GazableBase*> PinsBenchScene::LivePins() {
    std::vector<GazableBase*> out;
    for (SceneObject* child : pinsParent().children()) {
        if (child->IsMarkedForDestruction())
            continue;
        if (auto* pin = child->GetComponentInChildren<GazableBase>())
            out.push_back(pin);
    }
    return out;
}

double PinsBenchScene::TimedFrame() {
    const auto start = std::chrono::steady_clock::now();
    engine_->Frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The condition is tested after each frame and the deadline before it, so the last frame and its
// wait may run slightly past the limit.
bool PinsBenchScene::RunPaced(const std::function<bool()>& done, double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameStep));
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
    auto next = Clock::now();
    while (Clock::now() < deadline) {
        engine_->Frame();
        if (done())
            return true;
        // As a display-paced window does: the next frame starts one step after this one did,
        // or at once when this one overran.
        next = std::max(next + step, Clock::now());
        // A step is about 13.9 ms: after a 5 ms frame this sleeps about 8.9 ms, after a 20 ms
        // frame it returns at once. The lost time is not made up by a burst of shorter waits.
        std::this_thread::sleep_until(next);
    }
    return false;
}

bool PinsBenchScene::RunUntil(const std::function<bool()>& done, int maxFrames) {
    return engine_->RunUntil(done, maxFrames);
}

}  // namespace Lumo::Bench
