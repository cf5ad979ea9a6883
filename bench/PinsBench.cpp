// The pins of a set, measured in the player's own scene in-process:
//   spawn       the engine time of the frames in which a set's 200 pins are made, against the
//               budget of one frame at 72 Hz;
//   frame       the engine time of a frame with 200 live pins while the gaze moves across them;
//   activation  the time from a teleportation pin's action to the first frame of the target
//               set's cached 4K video, decoded by libmpv, next to the transition time.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "bench/PinsBenchScene.h"
#include "bench/harness/BenchCompare.h"
#include "bench/harness/BenchFiles.h"
#include "platform/core/Log.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Engine.h"
#include "platform/testing/Process.h"
#include "platform/ui/Camera.h"
#include "player/MultiMediaController.h"
#include "player/pins/GazableBase.h"
#include "player/pins/PinController.h"
#include "player/pins/PinsController.h"

#if LUMO_HAVE_MPV
#include "platform/backends/mpv/MpvVideoBackend.h"
#include "platform/media/MediaBackends.h"
#endif

using namespace Lumo::Bench;
namespace fs = std::filesystem;

namespace {

constexpr int kPins = 200;
constexpr double kFrameBudgetMs = 1000.0 / kFrameRate;
constexpr double kLiveFrameGoalMs = 0.3;
// The gaze rests this many frames on each pin before it moves to the next: every third frame
// the pointer leaves one pin and enters another.
constexpr int kFramesPerPin = 3;
constexpr const char* kSide = "lumo";

std::string Goal(double bound) {
    char text[32];
    std::snprintf(text, sizeof text, "<= %.3f", bound);
    return text;
}

PinLayout Layout(int count, int teleportTarget) {
    PinLayout layout;
    layout.count = count;
    layout.teleportTarget = teleportTarget;
    return layout;
}

// The videos of a tour that the headless backend plays (no file behind them).
std::vector<BenchVideo> HeadlessVideos(int count) {
    std::vector<BenchVideo> videos;
    for (int i = 1; i <= count; ++i) videos.push_back({"http://store.invalid/videos/set" + std::to_string(i) + ".mp4", {}});
    return videos;
}

// Info pins show a picture from the cache, as a cached tour's do; without ffmpeg to make it
// they have none (and say so).
void UsePicture(PinsBenchScene& bench, PinLayout& layout) {
    const std::string url = "http://store.invalid/pictures/info.png";
    std::string error;
    if (EnsurePinPicture(DataDir() / "pictures" / "info-400x300.png") &&
        bench.CacheFile(DataDir() / "pictures" / "info-400x300.png", url, error)) {
        layout.pictureUrl = url;
    } else {
        std::printf("   info pins without a picture %s\n", error.c_str());
    }
}

// Puts the pins into the current set, spawns them and runs frames (untimed) until they stand.
bool SpawnUntimed(PinsBenchScene& bench, const std::vector<GazableModel>& pins) {
    bench.tour().CurrentSet()->gazableModels = pins;
    bench.pins().UpdatePins();
    return bench.RunUntil([&] { return !bench.pins().IsSpawning(); }, 16) &&
           bench.LivePins().size() == pins.size();
}

bool Spawn(int runs) {
    PinsBenchScene bench;
    std::string error;
    PinLayout layout = Layout(kPins, 2);
    UsePicture(bench, layout);
    if (!bench.Start(HeadlessVideos(3), {}, false, error)) {
        PrintSkipped("Spawning 200 pins", error);
        return false;
    }
    const std::vector<GazableModel> pins = MakeMixedPins(layout);
    Side side{kSide, [&] {
                  Sample sample;
                  bench.tour().CurrentSet()->gazableModels = pins;
                  // UpdatePins is called from within a frame by the video controller; its own
                  // share is counted with the first frame.
                  const double start = NowSeconds();
                  bench.pins().UpdatePins();
                  const double call = NowSeconds() - start;
                  std::vector<double> frames;
                  double spawnFrame = 0;
                  bool spawning = true;
                  // Every frame until the pins stand, and the one after, in which they start.
                  while (frames.size() < 16) {
                      frames.push_back(bench.TimedFrame() + (frames.empty() ? call : 0));
                      if (!spawning)
                          break;
                      if (!bench.pins().IsSpawning()) {
                          spawning = false;
                          spawnFrame = frames.back();
                      }
                  }
                  const size_t live = bench.LivePins().size();
                  if (spawning || live != pins.size()) {
                      sample.problem = "the spawn ended with " + std::to_string(live) + " of " +
                                       std::to_string(pins.size()) + " pins";
                      return sample;
                  }
                  const double worst = *std::max_element(frames.begin(), frames.end());
                  double total = 0;
                  for (double f : frames) total += f;
                  sample.figures["spawn_frame_ms"] = spawnFrame * 1000;
                  sample.figures["worst_frame_ms"] = worst * 1000;
                  sample.figures["all_frames_ms"] = total * 1000;
                  sample.figures["frames"] = static_cast<double>(frames.size());
                  sample.figures["budget_share"] = worst * 1000 / kFrameBudgetMs;
                  return sample;
              },
              // Every sample starts from a set without pins, its old pins freed.
              [&] {
                  bench.pins().ClearPins();
                  bench.engine().RunFrames(3);
              }};
    Comparison comparison("Spawning 200 pins of mixed kinds (player scene, headless, virtual clock at 72 Hz)", {side},
                          runs);
    if (!comparison.Run())
        return false;
    comparison.PrintFigure("spawn_frame_ms", "spawn frame", "ms");
    comparison.PrintFigure("worst_frame_ms", "worst frame", "ms");
    comparison.PrintFigure("all_frames_ms", "all frames", "ms");
    comparison.PrintFigure("frames", "frames", "");
    comparison.PrintFigure("budget_share", "worst / budget", "");
    std::printf("   frame budget at %.0f Hz: %.3f ms\n", kFrameRate, kFrameBudgetMs);
    comparison.PrintLimit("worst frame of the spawn (ms), every sample", kSide, "worst_frame_ms", Goal(kFrameBudgetMs));
    const Spread share = Summarise(comparison.Values(kSide, "budget_share"));
    std::printf("   RATIO worst frame / frame budget = %.3f (min %.3f, max %.3f)  goal <= 1: %s\n", share.median, share.min,
                share.max, share.median <= 1 ? "met" : "NOT met");
    return true;
}

// Turns the view to a place, as a viewer turning the head (or dragging the view) does, so the
// gaze reticle at the centre of the view rests on what stands there, and puts the mouse
// pointer on it too (which of the two the scene follows depends on its input mode); seen from
// the next frame on.
void LookAt(PinsBenchScene& bench, const Lumo::Vector3& place) {
    constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
    const float yaw = std::atan2(place.x, place.z) * kDegrees;
    const float pitch = -std::asin(std::clamp(place.y / std::max(place.Magnitude(), 1e-6f), -1.0f, 1.0f)) * kDegrees;
    bench.scene().cameraRig->transform.localRotation = Lumo::Quaternion::Euler(pitch, yaw, 0);
    bench.scene().camera->transform.localRotation = Lumo::Quaternion::Identity();
    const Lumo::Vector3 screen = bench.scene().camera->GetComponent<Lumo::UI::Camera>()->WorldToScreenPoint(place);
    bench.input().SetMousePosition({screen.x, screen.y});
}

bool LiveFrame(int runs) {
    const std::string title = "A frame with 200 live pins while the gaze moves across them";
    PinsBenchScene bench;
    std::string error;
    PinLayout layout = Layout(kPins, 2);
    UsePicture(bench, layout);
    if (!bench.Start(HeadlessVideos(3), {}, false, error)) {
        PrintSkipped(title, error);
        return false;
    }
    const std::vector<GazableModel> pins = MakeMixedPins(layout);
    // The gaze visits the pins' places row by row around the viewer; the pins parent stands at
    // the viewer, unturned, so a pin's place is its record's position.
    std::vector<Lumo::Vector3> places;
    for (const GazableModel& pin : pins) places.push_back(pin.initialPosition);
    auto sweep = [&](std::vector<double>* frames, int* gazedFrames) {
        for (const Lumo::Vector3& place : places) {
            LookAt(bench, place);
            for (int f = 0; f < kFramesPerPin; ++f) {
                const double seconds = bench.TimedFrame();
                if (frames)
                    frames->push_back(seconds);
                if (gazedFrames) {
                    for (Lumo::GazableBase* pin : bench.LivePins())
                        if (pin->State() == Lumo::GazableState::Active) {
                            ++*gazedFrames;
                            break;
                        }
                }
            }
        }
    };
    auto measure = [&](size_t expectedPins) {
        Sample sample;
        std::vector<double> frames;
        int gazed = 0;
        sweep(&frames, &gazed);
        if (bench.LivePins().size() != expectedPins) {
            sample.problem = "pins came or went while the gaze moved";
            return sample;
        }
        if (expectedPins > 0 && gazed == 0) {
            sample.problem = "the gaze never rested on a pin";
            return sample;
        }
        const Spread s = Summarise(frames);
        std::sort(frames.begin(), frames.end());
        sample.figures["median_frame_ms"] = s.median * 1000;
        sample.figures["p95_frame_ms"] = frames[frames.size() * 95 / 100] * 1000;
        sample.figures["worst_frame_ms"] = s.max * 1000;
        sample.figures["gazed_share"] = static_cast<double>(gazed) / static_cast<double>(frames.size());
        return sample;
    };
    const std::string withPins = "200 pins";
    const std::string without = "same scene, no pins";
    // The pins side finds its pins standing, every one gazed at once untimed (info pins have
    // loaded their picture), so the samples see the steady state.
    Side pinsSide{withPins, [&] { return measure(pins.size()); }, [&] {
                      if (bench.LivePins().size() != pins.size()) {
                          SpawnUntimed(bench, pins);
                          sweep(nullptr, nullptr);
                      }
                  }};
    Side bareSide{without, [&] { return measure(0); }, [&] {
                      bench.pins().ClearPins();
                      bench.engine().RunFrames(3);
                  }};
    Comparison comparison(title + " (player scene, headless, virtual clock at 72 Hz; " + std::to_string(kFramesPerPin) +
                              " frames per pin, " + std::to_string(kPins * kFramesPerPin) + " frames a sample)",
                          {pinsSide, bareSide}, runs);
    if (!comparison.Run())
        return false;
    comparison.PrintFigure("median_frame_ms", "median frame", "ms");
    comparison.PrintFigure("p95_frame_ms", "95th pct frame", "ms");
    comparison.PrintFigure("worst_frame_ms", "worst frame", "ms");
    comparison.PrintFigure("gazed_share", "frames gazing", "");
    comparison.PrintRatio("frame with pins / without", withPins, "median_frame_ms", without, "median_frame_ms");
    const Spread frame = Summarise(comparison.Values(withPins, "median_frame_ms"));
    std::printf("   GOAL median frame with 200 pins %.4f ms (samples: min %.4f, max %.4f) %s: %s\n", frame.median,
                frame.min, frame.max, Goal(kLiveFrameGoalMs).c_str(),
                frame.median <= kLiveFrameGoalMs ? "met" : "NOT met");
    return true;
}

#if LUMO_HAVE_MPV
bool Activation(int runs) {
    const std::string title = "A teleportation pin to the first frame of a cached 4K set (libmpv, no picture)";
    if (!Lumo::Testing::HaveProgram("ffmpeg")) {
        PrintSkipped(title, "ffmpeg is not installed (it makes the 4K clip)");
        return true;
    }
    const fs::path clip = DataDir() / "clips" / "tour-4k.mp4";
    if (!EnsureClip4k(clip)) {
        PrintSkipped(title, "no 4K clip");
        return false;
    }
    WarmFile(clip);
    Lumo::Media::MediaBackends::SetVideoFactory([] { return std::make_unique<Lumo::Mpv::MpvVideoBackend>(); });
    bool ok = false;
    {
        PinsBenchScene bench;
        bench.settings.useOnline = false;
        std::string error;
        // Two sets on the same cached clip, each with a pin to the other.
        const std::vector<BenchVideo> videos = {{"http://store.invalid/videos/bench/a-4k.mp4", clip},
                                                {"http://store.invalid/videos/bench/b-4k.mp4", clip}};
        std::vector<std::vector<GazableModel>> pins = {MakeMixedPins(Layout(1, 2)),
                                                             MakeMixedPins(Layout(1, 1))};
        if (!bench.Start(videos, pins[0], true, error)) {
            PrintSkipped(title, error);
        } else {
            bench.tour().videoSets[1].gazableModels = pins[1];
            Lumo::Media::VideoPlayer& video = *bench.scene().video;
            Lumo::MultiMediaController& media = *bench.scene().media;
            Side side{kSide,
                      [&] {
                          Sample sample;
                          const int from = bench.tour().CurrentSet()->videoID;
                          const int to = from == 1 ? 2 : 1;
                          auto* pin = [&]() -> Lumo::PinController* {
                              for (Lumo::GazableBase* each : bench.LivePins())
                                  if (auto* teleport = dynamic_cast<Lumo::PinController*>(each))
                                      return teleport;
                              return nullptr;
                          }();
                          if (!pin) {
                              sample.problem = "the set has no teleportation pin";
                              return sample;
                          }
                          double loadSet = 0, firstFrame = 0, uiShown = 0;
                          auto prepared = video.prepareCompleted.Add([&] {
                              if (firstFrame == 0)
                                  firstFrame = NowSeconds();
                          });
                          auto shown = media.OnTurnOnUi.Add([&] {
                              if (uiShown == 0)
                                  uiShown = NowSeconds();
                          });
                          const double start = NowSeconds();
                          pin->OnTriggerGaze();
                          const bool done = bench.RunPaced(
                              [&] {
                                  // The set is switched inside LoadSet; this is the end of its frame.
                                  if (loadSet == 0 && bench.tour().CurrentSet()->videoID == to)
                                      loadSet = NowSeconds();
                                  return uiShown != 0;
                              },
                              30);
                          video.prepareCompleted.Remove(prepared);
                          media.OnTurnOnUi.Remove(shown);
                          if (!done || firstFrame == 0 || loadSet == 0) {
                              sample.problem = "the set change did not reach the first frame and the interface";
                              return sample;
                          }
                          sample.figures["trigger_to_first_frame_s"] = firstFrame - start;
                          sample.figures["loadset_to_first_frame_s"] = firstFrame - loadSet;
                          sample.figures["first_frame_to_ui_s"] = uiShown - firstFrame;
                          sample.figures["trigger_to_ui_s"] = uiShown - start;
                          if (media.transitionTime > 0)
                              sample.figures["to_transition"] = (firstFrame - start) / media.transitionTime;
                          return sample;
                      },
                      // Untimed: the set's pins stand and its video has played for a moment.
                      [&] {
                          bench.pins().UpdatePins();
                          const double until = NowSeconds() + 0.5;
                          bench.RunPaced([&] { return !bench.pins().IsSpawning() && NowSeconds() >= until; }, 10);
                      }};
            Comparison comparison(title, {side}, runs);
            if (comparison.Run()) {
                comparison.PrintFigure("trigger_to_first_frame_s", "pin to 1st frame", "ms", 1000);
                comparison.PrintFigure("loadset_to_first_frame_s", "LoadSet to 1st", "ms", 1000);
                comparison.PrintFigure("first_frame_to_ui_s", "1st frame to UI", "ms", 1000);
                comparison.PrintFigure("trigger_to_ui_s", "pin to UI shown", "ms", 1000);
                comparison.PrintFigure("to_transition", "pin-1st / trans.", "");
                std::printf("   transitionTime (the interface's fade after the first frame): %.3f s; the pin waits "
                            "0.1 s before LoadSet; frames paced at %.0f Hz\n",
                            static_cast<double>(media.transitionTime), kFrameRate);
                const Spread first = Summarise(comparison.Values(kSide, "trigger_to_first_frame_s"));
                std::printf("   pin to first frame %.1f ms (min %.1f, max %.1f) against transitionTime %.1f ms: %s\n",
                            first.median * 1000, first.min * 1000, first.max * 1000,
                            static_cast<double>(media.transitionTime) * 1000,
                            first.median <= media.transitionTime ? "within it" : "longer");
                ok = true;
            }
        }
    }
    Lumo::Media::MediaBackends::SetVideoFactory({});
    return ok;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const BenchOptions options = ParseOptions(argc, argv, 7);
    Lumo::Log::SetConsoleLevel(Lumo::Log::Level::Warning);
    bool spawn = options.rest.empty(), frame = options.rest.empty(), activation = options.rest.empty();
    for (const std::string& arg : options.rest) {
        if (arg == "spawn") {
            spawn = true;
        } else if (arg == "frame") {
            frame = true;
        } else if (arg == "activation") {
            activation = true;
        } else {
            std::fprintf(stderr, "usage: lumo_pins_bench [spawn|frame|activation] [--runs N]\n");
            return 2;
        }
    }
    bool ok = true;
    if (spawn)
        ok = Spawn(options.runs) && ok;
    if (frame)
        ok = LiveFrame(options.runs) && ok;
    if (activation) {
#if LUMO_HAVE_MPV
        ok = Activation(options.runs) && ok;
#else
        PrintSkipped("A teleportation pin to the first frame of a cached 4K set", "built without libmpv");
#endif
    }
    return ok ? 0 : 1;
}
