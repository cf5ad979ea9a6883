// A scene on the virtual clock with published gaze settings, for the gaze widget tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gaze_ui/GazeUIManager.h"
#include "gaze_ui/GazeUISettings.h"
#include "platform/core/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/PointerEvents.h"

namespace Lumo::Testing {

inline constexpr double kStep = 1.0 / 64.0;  // exact in binary, so frame times add up exactly

class GazeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& managerObject = engine.CreateObject("GazeUIManager");
        managerObject.SetActive(false);
        auto& manager = managerObject.AddComponent<GazeUIManager>();
        manager.settings = settings;
        managerObject.SetActive(true);
    }

    std::int64_t FrameCount() { return engine.time().frameCount; }

    // Runs frames until `done` holds and answers the frame in which it first held (-1: never).
    std::int64_t FrameWhen(const std::function<bool()>& done, int maxFrames) {
        return engine.RunUntil(done, maxFrames) ? FrameCount() : -1;
    }

    // The scene goes first, while the fixture its listeners point into is still whole.
    void TearDown() override { engineOwner.reset(); }

    Log::LogCapture log;
    std::unique_ptr<Engine> engineOwner = std::make_unique<Engine>(std::make_unique<VirtualClock>(kStep));
    Engine& engine = *engineOwner;
    std::shared_ptr<GazeUISettings> settings = std::make_shared<GazeUISettings>();
    UI::PointerEventData pointer;
};

}  // namespace Lumo::Testing
