/*
 * Builds an API and its switcher on an inactive object, once for each setting of the editor flag,
 * then activates the object and checks which address the API ends up with.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accounts/API.h"
#include "accounts/APISwitcher.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"

namespace Lumo::Testing {
namespace {

// The switcher sets the client's URL once, when it is created, by where the application runs.
TEST(APISwitcherTest, InsideTheEditorTheEditorServerIsTakenElseTheProductionOne) {
    struct Case {
        bool insideEditor;
        std::string expected;
    };
    for (const Case& c : {Case{true, "http://editor.example"}, Case{false, "http://production.example"}}) {
        SCOPED_TRACE(c.insideEditor ? "inside the editor" : "outside the editor");
        // Each round has its own engine, destroyed when the round ends, so the instance check
        // below concerns this round's API.
        Engine engine(std::make_unique<VirtualClock>());
        SceneObject& object = engine.CreateObject("API");
        // Components wake on activation, so the switcher finds its fields filled in when it acts.
        object.SetActive(false);
        auto& api = object.AddComponent<API::API>();
        // Differs from both servers' addresses, so a URL the switcher left untouched would show.
        api.baseUrl = "http://before.example";
        auto& switcher = object.AddComponent<API::APISwitcher>();
        switcher.api = &api;
        switcher.editorBaseUrl = "http://editor.example";
        switcher.productionBaseUrl = "http://production.example";
        switcher.insideEditor = c.insideEditor;
        EXPECT_EQ(api.baseUrl, "http://before.example") << "not before it is created";
        object.SetActive(true);
        EXPECT_EQ(api.baseUrl, c.expected);
        EXPECT_EQ(API::API::instance(), &api);
    }
}

}  // namespace
}  // namespace Lumo::Testing
