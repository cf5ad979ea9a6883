// A scene for the headset components: a simulated headset installed as the VR layer, the
// virtual clock, and a registered scene "Headset" whose builds are counted, so a restart shows
// as a second build.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/backends/headless/HeadlessInput.h"
#include "platform/scene/Engine.h"
#include "platform/xr/SimulatedVRLayer.h"

namespace Lumo::Testing {

inline constexpr double kHeadsetStep = 1.0 / 64.0;

class HeadsetTest : public ::testing::Test {
protected:
    void SetUp() override { XR::VRLayer::SetCurrent(&headset); }
    void TearDown() override {
        input.reset();
        engine.reset();
        XR::VRLayer::SetCurrent(nullptr);
    }

    // Loads the scene "Headset" made by `build` each time it loads.
    void Open(std::function<void(Engine&)> build) {
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(kHeadsetStep));
        input = std::make_unique<Headless::HeadlessInput>(*engine);
        engine->RegisterScene("Headset", [this, build](Engine& e) {
            ++builds;
            build(e);
        });
        engine->LoadSceneImmediately("Headset");
    }

    // Frames until the game time has advanced by `seconds` from now.
    void Advance(double seconds) { engine->RunFrames(static_cast<int>(seconds / kHeadsetStep + 0.5)); }

    XR::SimulatedVRLayer headset;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Headless::HeadlessInput> input;
    int builds = 0;
};

}  // namespace Lumo::Testing
