// The account services as the app makes them: which account server the client talks to in the
// player's scenes and inside the authoring tool, shown by a real sign-in against two servers on
// loopback that know the same viewer under different names.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accounts/AuthClient.h"
#include "accounts/UserManager.h"
#include "accounts/tests/AccountsTestSupport.h"
#include "app/AccountServices.h"
#include "content/ToolRuntime.h"
#include "tool/ToolKeys.h"

namespace Lumo::Testing {
namespace {

class AccountServicesTest : public AccountsFixture {
protected:
    void TearDown() override {
        ToolRuntime::isRunning = false;
        AccountsFixture::TearDown();
    }
};

TEST_F(AccountServicesTest, TheAuthoringToolTalksToTheEditorServerAndEverythingElseToTheProductionOne) {
    AccountServer editor;
    server_.AddUser("viewer@example.com", "Production viewer", "abc123");
    editor.AddUser("viewer@example.com", "Editor viewer", "abc123");
    struct Case {
        std::string label;
        std::string scene;
        bool editorUp;
        bool withEditorUrl;
        std::string expectedName;
    };
    const Case cases[] = {
        {"the player's scene", "Player", false, true, "Production viewer"},
        {"the tool's preview", Tool::kToolPreviewSceneName, false, true, "Editor viewer"},
        {"the tool's editor", Tool::kToolSceneName, true, true, "Editor viewer"},
        {"the preview without an editor server", Tool::kToolPreviewSceneName, false, false, "Production viewer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new run: the services live for a run, so each case starts without them.
        engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
        ASSERT_EQ(API::API::instance(), nullptr);
        ToolRuntime::isRunning = c.editorUp;
        App::PlayerSettings settings;
        settings.accountServerUrl = server_.BaseUrl();
        if (c.withEditorUrl)
            settings.accountEditorServerUrl = editor.BaseUrl();
        engine_->RegisterScene(c.scene, [&settings](Engine& e) { App::EnsureAccountServices(e, settings); });
        ASSERT_TRUE(engine_->LoadSceneImmediately(c.scene));
        ASSERT_NE(UserManager::instance(), nullptr);

        Heard<API::LoginResponse> heard;
        API::AuthClient::LoginLocalPost("viewer@example.com", "abc123", heard.Listener());
        ASSERT_TRUE(RunUntilHeard(heard));
        ASSERT_EQ(heard.last->responseCode, 200);
        ASSERT_TRUE(heard.last->responseObject);
        EXPECT_EQ(heard.last->responseObject->user.name, c.expectedName);
        ToolRuntime::isRunning = false;
    }
}

}  // namespace
}  // namespace Lumo::Testing
