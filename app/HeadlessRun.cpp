/*
 * Drives the player scene through a script with no window and turns its set changes into an exit
 * code. A virtual clock paces the engine, and a counter raised by the media controller's
 * turn-on-UI event is the shared state: a step is finished once that counter reaches the total
 * expected for it. The first set must appear before the script starts, and the first step that
 * times out ends the script.
 */
#include "app/HeadlessRun.h"

#include <cstdlib>
#include <memory>

#include "app/PlayerEnvironment.h"
#include "app/PlayerScene.h"
#include "platform/core/Log.h"
#include "platform/io/Http.h"
#include "player/MainController.h"
#include "player/MultiMediaController.h"

namespace Lumo::App {

namespace {

// The whole text after the prefix must parse as a number: "wait:1.5" gives 1.5, while "wait:",
// "wait:2s" and "wait:-1" are refused. `seconds` may be overwritten even when the result is false.
bool IsWait(const std::string& step, double& seconds) {
    if (step.rfind("wait:", 0) != 0)
        return false;
    char* end = nullptr;
    const std::string number = step.substr(5);
    seconds = std::strtod(number.c_str(), &end);
    return !number.empty() && end && *end == '\0' && seconds >= 0;
}

}  // namespace

std::vector<std::string> DemoSteps() {
    return {"next", "next", "alt", "alt", "prev", "home"};
}

// Empty pieces are skipped, so "next,,alt" gives two steps and an empty text gives none without an
// error. After an error `steps` still holds the steps before the bad one.
bool ParseSteps(const std::string& text, std::vector<std::string>& steps, std::string& error) {
    steps.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string step = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double seconds = 0;
        if (step == "next" || step == "prev" || step == "alt" || step == "home" || IsWait(step, seconds)) {
            steps.push_back(step);
        } else if (!step.empty()) {
            error = "unknown step \"" + step + "\" (use next, prev, alt, home or wait:<seconds>)";
            return false;
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

int RunHeadless(const PlayerSettings& settings, const HeadlessRunOptions& options) {
    PlayerEnvironment environment(settings);

    // A frame rate of zero or less falls back to 72, which keeps the division valid.
    const double step = 1.0 / (settings.frameRate > 0 ? settings.frameRate : 72);
    Engine engine(std::make_unique<VirtualClock>(step));
    // Filled by the builder when the scene loads, so its pointers may be used only after
    // LoadSceneImmediately.
    PlayerScene scene;
    engine.RegisterScene(kPlayerSceneName, [&](Engine& e) { scene = BuildPlayerScene(e, settings); });
    engine.LoadSceneImmediately(kPlayerSceneName);

    int setsShown = 0;
    scene.media->onVideoSetChanged.Add([](VideoSet& set) {
        Log::Info("Set changed: \"" + set.videoName + "\" (" + std::to_string(set.videoID) + ")");
    });
    scene.media->OnTurnOnUi.Add([&] { ++setsShown; });
    // The cause of a failed start, told as the run's last line. A later load (the tour arriving
    // once the internet is back) may still start the tour before the wait ends.
    std::string loadFailure;
    scene.main->onExperienceLoadFailed.Add([&](const std::string& failure) { loadFailure = failure; });

    // The time limit becomes a frame count: 30 seconds at 72 frames a second is about 2160 frames.
    const int maxFrames = static_cast<int>(options.stepTimeout / step);
    // Frames run on the virtual clock, downloads in real time: while a request runs, each frame
    // waits a little for the network so that virtual time does not race ahead of it.
    auto waitForSet = [&](int count, const std::string& what) {
        if (engine.RunUntil([&] { return setsShown >= count; }, maxFrames,
                            [] { IO::Http::WaitForActivity(0.02); }))
            return true;
        Log::Error(what + " did not finish within " + std::to_string(static_cast<int>(options.stepTimeout)) +
                   " s");
        return false;
    };

    int exitCode = 0;
    if (!waitForSet(1, "Starting the tour")) {
        exitCode = 1;
    } else {
        for (const std::string& s : options.steps) {
            double seconds = 0;
            if (IsWait(s, seconds)) {
                engine.RunFor(seconds);
                continue;
            }
            Log::Info("Step: " + s);
            if (s == "alt") {
                const VideoSet* set = scene.media->currentExperience->CurrentSet();
                if (set && set->onlineAltVideoURL.empty()) {
                    Log::Warning("\"" + set->videoName + "\" has no alternative video; step \"alt\" skipped");
                    continue;
                }
            }
            // Taken before the load is requested, so a set that appears during the call itself
            // still counts towards this step.
            const int expected = setsShown + 1;
            if (s == "next")
                scene.media->LoadNextSet();
            if (s == "prev")
                scene.media->LoadPrevSet();
            if (s == "alt")
                scene.media->LoadAltSet();
            if (s == "home")
                scene.media->LoadHomeSet();
            if (!waitForSet(expected, "Step \"" + s + "\"")) {
                exitCode = 1;
                break;
            }
        }
    }

    engine.Quit();
    engine.Frame();
    if (exitCode == 0) {
        Log::Info("Tour finished");
    } else if (setsShown == 0 && !loadFailure.empty()) {
        // Reached only if no set ever appeared, so a failure that a later load made good is not
        // reported as the cause.
        Log::Error("lumo-player: " + loadFailure);
    }
    return exitCode;
}

}  // namespace Lumo::App
