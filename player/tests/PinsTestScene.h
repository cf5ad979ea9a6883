// A scene for the pin tests on the virtual clock: published gaze settings, a main camera at the
// centre, the video controller holding a tour, the pins controller with the player's pin
// templates, and (for the tests that fetch pictures and clips) a real content store on
// loopback with the download manager and a cache in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Experience.h"
#include "delivery/FileDownloadManager.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/GazeUIManager.h"
#include "gaze_ui/GazeUISettings.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Http.h"
#include "platform/media/AudioClipRequest.h"
#include "platform/scene/Engine.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Camera.h"
#include "player/MultiMediaController.h"
#include "player/pins/GazableBase.h"
#include "player/pins/PinTemplates.h"
#include "player/pins/PinsController.h"

namespace Lumo::Testing {

inline constexpr double kPinStep = 1.0 / 64.0;

inline GazableModel MakePin(std::int32_t id, std::int32_t type, std::int32_t target = 0, Vector3 position = {0, 0, 5},
                            float version = 4.1f) {
    GazableModel pin;
    pin.pinID = id;
    pin.gazableType = type;
    pin.transitionToID = target;
    pin.initialPosition = position;
    pin.toolVersion = version;
    return pin;
}

// Sets 1..count named "Set 1".., no pins.
inline std::shared_ptr<Experience> MakePinTour(int count) {
    auto tour = std::make_shared<Experience>("PinTour");
    for (int i = 1; i <= count; ++i) {
        VideoSet set("Set " + std::to_string(i), "http://store.test/videos/" + std::to_string(i) + ".mp4");
        set.videoID = i;
        tour->videoSets.push_back(set);
    }
    return tour;
}

class PinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        IO::Application::SetPersistentDataPath(dir.Str() + "/cache");
        SceneObject& gaze = engine.CreateObject("GazeUIManager");
        gaze.SetActive(false);
        gaze.AddComponent<GazeUIManager>().settings = settings;
        gaze.SetActive(true);

        engine.CreateObject("Main Camera").AddComponent<UI::Camera>();

        SceneObject& mediaObject = engine.CreateObject("MultiMediaController");
        media = &mediaObject.AddComponent<MultiMediaController>();
        media->currentExperience = tour;

        pinsParent = &engine.CreateObject("Pins");
        SceneObject& controllerObject = engine.CreateObject("PinsController");
        controllerObject.SetActive(false);
        pins = &controllerObject.AddComponent<PinsController>();
        pins->pinsParent = pinsParent;
        pins->toolVersion = 4.1f;
        pins->pinTemplates = templates.byType;
        controllerObject.SetActive(true);
    }

    void TearDown() override {
        engineOwner.reset();
        IO::Application::Reset();
    }

    // Puts the pins into the tour's first set, spawns them and runs the frame that creates them.
    std::vector<GazableBase*> Spawn(std::vector<GazableModel> models) {
        tour->videoSets[0].gazableModels = std::move(models);
        tour->LoadSet(tour->videoSets[0].videoID);
        pins->UpdatePins();
        engine.RunFrames(2);
        return LivePins();
    }

    std::vector<GazableBase*> LivePins() const {
        std::vector<GazableBase*> out;
        for (SceneObject* child : pinsParent->children()) {
            if (auto* pin = child->GetComponent<GazableBase>(); pin && !child->IsMarkedForDestruction())
                out.push_back(pin);
        }
        return out;
    }

    static GazeUIButton& ButtonOf(GazableBase& pin) { return *pin.gameObject().GetComponentInChildren<GazeUIButton>(); }

    // Starts the download manager (for the tests that fetch content).
    void StartDownloads() {
        SceneObject& object = engine.CreateObject("FileDownloadManager");
        downloads = &object.AddComponent<Cache::FileDownloadManager>();
    }

    // Frames wait for the network and the audio decoder while they work, so transfers and
    // decodes take a few frames of virtual time however slowly the machine goes.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        return engine.RunUntil(done, maxFrames, [] {
            IO::Http::WaitForActivity(0.01);
            Media::AudioClipRequest::WaitForDecoder(0.01);
        });
    }

    double Now() const { return engineOwner->time().time; }

    TempDir dir;
    Log::LogCapture log;
    std::shared_ptr<GazeUISettings> settings = std::make_shared<GazeUISettings>();
    std::shared_ptr<Experience> tour = MakePinTour(3);
    PinTemplateSet templates = BuildPinTemplates();
    std::unique_ptr<Engine> engineOwner = std::make_unique<Engine>(std::make_unique<VirtualClock>(kPinStep));
    Engine& engine = *engineOwner;
    MultiMediaController* media = nullptr;
    SceneObject* pinsParent = nullptr;
    PinsController* pins = nullptr;
    Cache::FileDownloadManager* downloads = nullptr;
};

}  // namespace Lumo::Testing
