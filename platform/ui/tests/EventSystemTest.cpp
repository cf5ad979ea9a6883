/*
 * Checks which event system counts as the current one, and how a selection is kept, changed and
 * announced. The tests use bare scene objects without a canvas or input: they call the event
 * system directly, and run a frame after destroying an object before they look at the result.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"

namespace Lumo::UI {
namespace {

class EventSystemTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(EventSystemTest, CurrentIsTheLatestCreatedAndNothingOnceItIsGone) {
    auto& first = engine.CreateObject("events").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), &first);
    auto& second = engine.CreateObject("events 2").AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), &second);
    second.gameObject().Destroy();
    engine.Frame();
    // The older system does not take over again: current() is null although first is still there.
    EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(EventSystemTest, TheSelectionReadsAsNothingOnceTheSelectedObjectIsDestroyed) {
    auto& events = engine.CreateObject("events").AddComponent<EventSystem>();
    SceneObject& button = engine.CreateObject("button");
    events.SetSelectedGameObject(&button);
    EXPECT_EQ(events.currentSelectedGameObject.Get(), &button);
    button.Destroy();
    engine.Frame();
    EXPECT_FALSE(events.currentSelectedGameObject);
}

TEST_F(EventSystemTest, ASelectionChangeIsGuardedWhileItIsAnnounced) {
    auto& events = engine.CreateObject("events").AddComponent<EventSystem>();
    SceneObject& a = engine.CreateObject("a");
    SceneObject& b = engine.CreateObject("b");
    int announced = 0;
    events.selectionChanged.Add([&](SceneObject* previous, SceneObject* selected) {
        ++announced;
        EXPECT_TRUE(events.alreadySelecting);
        EXPECT_EQ(previous, nullptr);
        EXPECT_EQ(selected, &a);
        // Tries to select b while a is still being announced. The inner call logs an error and
        // changes nothing, so announced stays at 1 and a stays selected.
        events.SetSelectedGameObject(&b);
    });

    Log::LogCapture log;
    events.SetSelectedGameObject(&a);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(events.alreadySelecting);
    EXPECT_EQ(events.currentSelectedGameObject.Get(), &a);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Attempting to select b while already selecting an object."));

    // Selecting what is already selected announces nothing.
    events.SetSelectedGameObject(&a);
    EXPECT_EQ(announced, 1);
}

}  // namespace
}  // namespace Lumo::UI
