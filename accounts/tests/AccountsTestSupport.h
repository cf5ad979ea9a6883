// Shared set-up of the account tests: the account server on loopback, a persistent data folder
// and preferences in a temporary folder, an in-memory credential store, and an engine on the
// virtual clock with the API on it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "accounts/API.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/io/CredentialStore.h"
#include "platform/io/Http.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/testing/AccountServer.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {

// What a callback heard: how often, and the last response.
template <class Response>
struct Heard {
    int calls = 0;
    std::optional<Response> last;

    API::Callback<Response> Listener() {
        return [this](const Response& response) {
            ++calls;
            last = response;
        };
    }
};

class AccountsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        IO::Application::SetPersistentDataPath(dataRoot_);
        IO::Preferences::SetCurrent(preferences_.get());
        IO::CredentialStore::SetCurrent(&credentials_);
        api_ = MakeApi();
    }
    void TearDown() override {
        IO::CredentialStore::SetCurrent(nullptr);
        IO::Preferences::SetCurrent(nullptr);
        IO::Application::Reset();
    }

    // Builds the object the way a scene does: inactive while its fields are set.
    API::API* MakeApi() {
        SceneObject& object = engine_->CreateObject("API");
        object.SetActive(false);
        auto& api = object.AddComponent<API::API>();
        api.baseUrl = server_.BaseUrl();
        object.SetActive(true);
        return &api;
    }

    // Runs frames until done holds; frames wait for the network while a request runs.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000) {
        return engine_->RunUntil(done, maxFrames, [] { IO::Http::WaitForActivity(0.05); });
    }
    template <class Response>
    bool RunUntilHeard(const Heard<Response>& heard) {
        return RunUntil([&heard] { return heard.calls > 0; });
    }

    TempDir dir_;
    std::string dataRoot_ = (dir_.Path() / "data").string();
    std::unique_ptr<IO::Preferences> preferences_ =
        std::make_unique<IO::Preferences>(dir_.Path() / "config" / "preferences.json");
    // Never the desktop's keyring; the credential store's own tests run a private one.
    IO::CredentialStore credentials_{IO::CredentialStore::Backend::Memory};
    AccountServer server_;
    std::unique_ptr<Engine> engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
    API::API* api_ = nullptr;
};

}  // namespace Lumo::Testing
