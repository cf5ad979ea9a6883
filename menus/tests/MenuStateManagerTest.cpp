/*
 * Drives MenuStateManager on real scene objects and checks four things against each other: the
 * order of its events, the objects shown, the state's name and position, and the log. MakeMenu
 * builds a menu whose listeners write to a shared trace, and activating its root sends it into its
 * first state. Tests then clear the trace, and where needed the log, so that just the step they
 * judge is recorded. Menus are also looked up by name in a static registry, so a menu that goes
 * away has to give its name back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menus/MenuStateManager.h"
#include "platform/core/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/xr/VRLayer.h"

namespace Lumo::Menus {
namespace {

// A menu whose states each show one object of their own; every state event is written to
// `trace` as "+State" (entered) or "-State" (left).
class MenuStateManagerTest : public ::testing::Test {
protected:
    // The root stays inactive until each entry has its object and listeners, because enabling
    // already raises events and enters the initial state; a listener added later would miss them.
    MenuStateManager& MakeMenu(const std::string& name, const std::vector<std::string>& states,
                               const std::string& initial) {
        SceneObject& root = engine.CreateObject(name);
        root.SetActive(false);
        auto& menu = root.AddComponent<MenuStateManager>();
        menu.menuName = name;
        menu.initialState = initial;
        for (size_t i = 0; i < states.size(); ++i) {
            // The position is part of the name, so entries that share a state still get objects of
            // different names.
            SceneObject& shown = engine.CreateObject(name + "." + states[i] + std::to_string(i));
            objects.push_back(&shown);
            MainStateObjects entry;
            entry.state = states[i];
            entry.stateObjects = {&shown};
            // Marks an entry whose state equals the one right before it: "Login", "Playlists",
            // "Playlists" are traced as Login, Playlists and Playlists#2. Equal states that aren't
            // neighbours would not be told apart.
            const std::string label = states[i] + (i > 0 && states[i] == states[i - 1] ? "#2" : "");
            entry.StateActivated.Add([this, label] { trace.push_back("+" + label); });
            entry.StateDeactivated.Add([this, label] { trace.push_back("-" + label); });
            menu.mainStateObjects.push_back(std::move(entry));
        }
        root.SetActive(true);
        return menu;
    }

    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (SceneObject* o : objects) shown.push_back(o->activeSelf());
        return shown;
    }

    // The trace outlives the engine, whose teardown disables the menus and raises their events.
    Log::LogCapture log;
    // Holds the objects of every menu a test makes, in order of creation; the engine owns them.
    std::vector<SceneObject*> objects;
    std::vector<std::string> trace;
    // Members are destroyed in reverse order, so as the last one the engine goes first, while the
    // trace its listeners write to still exists. Keep it last.
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64.0)};
};

TEST_F(MenuStateManagerTest, EnablingWithTheDefaultsDeactivatesEveryEntryAndEntersTheInitialState) {
    // Switched on beforehand so that the check below shows the menu switching it off.
    XR::VRLayer::Current().SetEnabled(true);
    MenuStateManager& menu = MakeMenu("Main", {"Login", "Playlists", "Caching"}, "Playlists");
    EXPECT_FALSE(XR::VRLayer::Current().enabled());
    // Every entry is left first, even the initial one, and then the initial state is entered.
    EXPECT_EQ(trace, (std::vector<std::string>{"-Login", "-Playlists", "-Caching", "+Playlists"}));
    EXPECT_EQ(menu.State(), "Playlists");
    EXPECT_EQ(menu.CurrentMainStateObject(), 1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(MenuStateManagerTest, NextAndPreviousMoveByPositionAndStopAtTheEnds) {
    MenuStateManager& menu = MakeMenu("Main", {"Login", "Playlists", "Caching"}, "Playlists");
    trace.clear();
    menu.GoToNextState();
    EXPECT_EQ(trace, (std::vector<std::string>{"-Playlists", "+Caching"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));

    trace.clear();
    menu.GoToNextState();
    // At the end the current state is not left and entered again; the step does nothing but log
    // the error.
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(menu.State(), "Caching");
    EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{{Log::Level::Error, "no more states!"}}));

    menu.GoToPrevState();
    menu.GoToPrevState();
    EXPECT_EQ(menu.State(), "Login");
    log.Clear();
    trace.clear();
    menu.GoToPrevState();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(menu.CurrentMainStateObject(), 0);
    EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{{Log::Level::Error, "no more states!"}}));

    trace.clear();
    menu.GoToState("Caching");
    // The first state means initialState, here "Playlists" at position 1, not the entry at
    // position 0.
    menu.GoToFirstState();
    EXPECT_EQ(trace, (std::vector<std::string>{"-Login", "+Caching", "-Caching", "+Playlists"}));
}

TEST_F(MenuStateManagerTest, ChangingToTheCurrentStateLeavesAndEntersItAgain) {
    MenuStateManager& menu = MakeMenu("Main", {"Login", "Playlists"}, "Login");
    trace.clear();
    ASSERT_EQ(menu.State(), "Login");
    menu.SetState("Login");
    EXPECT_EQ(trace, (std::vector<std::string>{"-Login", "+Login"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
}

TEST_F(MenuStateManagerTest, EntriesSharingANameAreAllLeftButOnlyTheFirstIsEntered) {
    MenuStateManager& menu = MakeMenu("Main", {"Login", "Playlists", "Playlists"}, "Login");
    trace.clear();
    menu.GoToState("Playlists");
    // No "+Playlists#2": entering stops at the first match, while leaving, below, goes through
    // each entry of that name.
    EXPECT_EQ(trace, (std::vector<std::string>{"-Login", "+Playlists"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
    trace.clear();
    menu.GoToState("Login");
    EXPECT_EQ(trace, (std::vector<std::string>{"-Playlists", "-Playlists#2", "+Login"}));
}

TEST_F(MenuStateManagerTest, NonStateObjectsAreHiddenOnlyWhileTheirStateIsActive) {
    SceneObject& background = engine.CreateObject("Background");
    MenuStateManager& menu = MakeMenu("Main", {"Login", "Playlists"}, "Login");
    // Set after the menu was enabled, so the list has to be read at each change. The null entry
    // must be skipped.
    menu.mainStateObjects[1].nonStateObjects = {&background, nullptr};
    menu.GoToState("Playlists");
    EXPECT_FALSE(background.activeSelf());
    menu.GoToState("Login");
    EXPECT_TRUE(background.activeSelf());
}

TEST_F(MenuStateManagerTest, AnUnknownStateHidesTheOldOneWarnsAndKeepsThePosition) {
    MenuStateManager& menu = MakeMenu("Main", {"Login", "Playlists", "Caching"}, "Playlists");
    trace.clear();
    menu.GoToState("Nowhere");
    EXPECT_EQ(trace, (std::vector<std::string>{"-Playlists"}));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(menu.State(), "Nowhere");
    EXPECT_EQ(log.Entries(),
              (std::vector<Log::Entry>{{Log::Level::Warning, "No MainStateObject for state: Nowhere"}}));
    // The name is unknown but the position is still 1, so the next state is the one at 2.
    menu.GoToNextState();
    EXPECT_EQ(menu.State(), "Caching");
}

TEST_F(MenuStateManagerTest, DisablingResetsEveryStateUnlessTold) {
    MenuStateManager& menu = MakeMenu("Main", {"Login", "Playlists"}, "Playlists");
    trace.clear();
    menu.SetEnabled(false);
    // Both entries are left in order, then the state is set to the empty name, which leaves the
    // current "Playlists" once more. Unlike an unknown name, the empty one logs no warning.
    EXPECT_EQ(trace, (std::vector<std::string>{"-Login", "-Playlists", "-Playlists"}));
    EXPECT_EQ(menu.State(), "");
    EXPECT_TRUE(log.Entries().empty());

    menu.deactivateAllStatesOnDisable = false;
    menu.deactivateAllStatesOnEnable = false;
    menu.useInitialState = false;
    menu.SetEnabled(true);
    menu.GoToState("Login");
    trace.clear();
    menu.SetEnabled(false);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(menu.State(), "Login");
}

TEST_F(MenuStateManagerTest, AListenerThatChangesTheStateAgainLeavesIndexAndStateInAgreement) {
    struct Case {
        const char* name;
        bool fromActivation;  // the redirect sits on entering "Playlists", else on leaving "Login"
    };
    for (const Case& c : {Case{"entered", true}, Case{"left", false}}) {
        SCOPED_TRACE(c.name);
        MenuStateManager& menu = MakeMenu(std::string("Menu-") + c.name, {"Login", "Playlists", "Caching"}, "Login");
        // The listener stays on the menu until the engine's teardown disables it.
        auto redirected = std::make_shared<bool>(false);
        MenuStateManager* target = &menu;
        auto redirect = [redirected, target] {
            // Redirects once only. The step back at the end of the loop enters "Playlists" again
            // and, in the first case, would otherwise be sent on to "Caching".
            if (*redirected) return;
            *redirected = true;
            target->GoToState("Caching");
        };
        if (c.fromActivation) {
            menu.mainStateObjects[1].StateActivated.Add(redirect);
        } else {
            menu.mainStateObjects[0].StateDeactivated.Add(redirect);
        }
        // The listener changes the state while this call is still running. The inner change is the
        // later wish, so the outer one must not write its own name or position over it.
        menu.GoToState("Playlists");
        EXPECT_EQ(menu.State(), "Caching");
        EXPECT_EQ(menu.CurrentMainStateObject(), 2);
        // The list grows by three with each pass, so the current menu's objects start at 0 and
        // then at 3.
        const size_t first = objects.size() - 3;
        EXPECT_FALSE(objects[first + 1]->activeSelf());
        EXPECT_TRUE(objects[first + 2]->activeSelf());
        menu.GoToPrevState();
        EXPECT_EQ(menu.State(), "Playlists");
    }
}

TEST_F(MenuStateManagerTest, MenusAreFoundByNameAndADuplicateNeverUnregistersTheLiveOne) {
    MenuStateManager& live = MakeMenu("Auth", {"Login", "WelcomeBack"}, "Login");
    EXPECT_EQ(MenuStateManager::Find("Auth"), &live);
    log.Clear();
    MenuStateManager& duplicate = MakeMenu("Auth", {"Login"}, "Login");
    EXPECT_EQ(log.Count("A menu named \"Auth\" is already registered; this one is not reachable by name"), 1u);
    EXPECT_EQ(MenuStateManager::Find("Auth"), &live);

    duplicate.gameObject().Destroy();
    // The destruction is carried out by the frame. The name belongs to the first menu, so the
    // duplicate must not take it along when it goes.
    engine.Frame();
    EXPECT_EQ(MenuStateManager::Find("Auth"), &live);

    live.gameObject().Destroy();
    engine.Frame();
    log.Clear();
    EXPECT_EQ(MenuStateManager::Find("Auth"), nullptr);
    EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{{Log::Level::Error, "No menu is registered as \"Auth\""}}));
    // Find gives null for a name it doesn't know, so the registry itself is checked to show that
    // the entry was removed.
    EXPECT_EQ(MenuStateManager::instances().count("Auth"), 0u);

    // The name is free again for a menu made later.
    MenuStateManager& again = MakeMenu("Auth", {"Login"}, "Login");
    EXPECT_EQ(MenuStateManager::Find("Auth"), &again);
}

}  // namespace
}  // namespace Lumo::Menus
