// Shared set-up of the interests tests: the post recorder on loopback as the interests server,
// a persistent data folder and preferences file in a temporary folder, and an engine on the
// virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/io/Http.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/testing/PostRecorder.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {

class InterestsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        IO::Application::SetPersistentDataPath(dataRoot_);
        IO::Preferences::SetCurrent(preferences_.get());
    }
    void TearDown() override {
        engine_.reset();
        IO::Preferences::SetCurrent(nullptr);
        IO::Application::Reset();
    }

    // Runs frames until done holds; frames wait for the network while a request runs.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        return engine_->RunUntil(done, maxFrames, [] { IO::Http::WaitForActivity(0.05); });
    }
    double Now() const { return engine_->time().realtimeSinceStartup; }

    // The preferences as the next run reads them from the file.
    std::unique_ptr<IO::Preferences> ReopenPreferences() {
        auto reopened = std::make_unique<IO::Preferences>(preferences_->file());
        IO::Preferences::SetCurrent(reopened.get());
        return reopened;
    }

    // No log line may carry the address.
    void ExpectNoAddressIn(const Log::LogCapture& log, const std::string& address) {
        for (const auto& message : log.Messages())
            EXPECT_EQ(message.find(address), std::string::npos) << message;
    }

    TempDir dir_;
    std::string dataRoot_ = (dir_.Path() / "data").string();
    std::unique_ptr<IO::Preferences> preferences_ =
        std::make_unique<IO::Preferences>(dir_.Path() / "config" / "preferences.json");
    PostRecorder peer_;
    std::unique_ptr<Engine> engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
};

}  // namespace Lumo::Testing
