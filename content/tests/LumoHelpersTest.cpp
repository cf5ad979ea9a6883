/*
 * Checks that the array helper switches each listed object, given directly or through its
 * transform, and passes over nulls.
 */
#include <gtest/gtest.h>

#include "content/LumoHelpers.h"
#include "platform/scene/Engine.h"

namespace Lumo::Testing {
namespace {

TEST(LumoHelpersTest, SetsEveryObjectAndSkipsNulls) {
    Engine engine;
    SceneObject& a = engine.CreateObject("a");
    SceneObject& b = engine.CreateObject("b");
    LumoHelpers::SetActiveStateForArray(std::vector<SceneObject*>{&a, nullptr, &b}, false);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    // Only a is listed, so b has to stay inactive, as it must for the empty list below.
    LumoHelpers::SetActiveStateForArray(std::vector<Transform*>{&a.transform, nullptr}, true);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    LumoHelpers::SetActiveStateForArray(std::vector<SceneObject*>{}, true);
    EXPECT_FALSE(b.activeSelf());
}

}  // namespace
}  // namespace Lumo::Testing
