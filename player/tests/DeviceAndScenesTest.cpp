/*
 * Drives the device loader, the headset event manager, the preload screen and the scene loader in
 * small scenes with a simulated headset and keyboard. Each fixture hands a build function to Open,
 * which creates an inactive object, fills in its component and activates it last, so the component
 * wakes with its settings and listeners in place. The tests then call the component, mount the
 * headset, press keys or advance time. They check active flags, captured log lines, recorded
 * events and the name of the active scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delivery/AssetsCacheController.h"
#include "platform/core/LogCapture.h"
#include "platform/input/Key.h"
#include "platform/io/Application.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Text.h"
#include "player/HeadsetEventManager.h"
#include "player/MainController.h"
#include "player/PreloadScreenController.h"
#include "player/SceneLoader.h"
#include "player/VRDeviceLoader.h"
#include "player/tests/HeadsetTestScene.h"

namespace Lumo::Testing {
namespace {

using Player::CustomOculusEvents::CustomStatedEvents;
using Player::CustomOculusEvents::OculusHMDCustomEventManager;

class VRDeviceLoaderTest : public HeadsetTest {
protected:
    // A loader with a Go and a default dependencies object, both inactive.
    void OpenLoader(bool withDefault = true) {
        // The flag is captured by value, so the build function does not depend on this call's
        // arguments still being there when it runs.
        Open([this, withDefault](Engine& e) {
            goDeps = &e.CreateObject("OculusGoDependencies");
            goDeps->SetActive(false);
            defaults = &e.CreateObject("DefaultDependencies");
            defaults->SetActive(false);
            SceneObject& object = e.CreateObject("VRDeviceLoader");
            object.SetActive(false);
            loader = &object.AddComponent<VRDeviceLoader>();
            loader->vrDeviceName = "Oculus";
            // Has to be set before the object is activated below, since the device is loaded as
            // the loader wakes.
            loader->loadDeviceOnAwake = true;
            loader->OculusGoDependenciesController = goDeps;
            // Without it the default object is still in the scene, but the loader has no link to
            // it.
            if (withDefault) loader->DefaultDependenciesController = defaults;
            loader->DefaultDependenciesDetected.Add([this] { ++detected; });
            object.SetActive(true);
        });
    }

    SceneObject* goDeps = nullptr;
    SceneObject* defaults = nullptr;
    VRDeviceLoader* loader = nullptr;
    // How often the loader raised DefaultDependenciesDetected.
    int detected = 0;
};

TEST_F(VRDeviceLoaderTest, WithoutALoaderTheSetupsOnlySaySo) {
    Open([](Engine&) {});
    // Capturing starts after the scene is open, because the whole list of messages is compared and
    // anything logged while opening would break it.
    Log::LogCapture log;
    VRDeviceLoader::SetupOculusGo();
    VRDeviceLoader::SetupOculusRift();
    VRDeviceLoader::SetupCardboard();
    // The Rift setup logs its name and nothing about a missing loader, unlike the other two, so
    // three calls give five messages.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "SetupOculusGo()",
                                  "VRDeviceLoader is not instanciated, can not activate Oculus Go Dependencies",
                                  "SetupOculusRift()",
                                  "SetupCardboard()",
                                  "VRDeviceLoader is not instanciated, can not activate Default Dependencies",
                              }));
}

TEST_F(VRDeviceLoaderTest, EachSetupShowsItsDependenciesAndNothingHidesThemAgain) {
    OpenLoader();
    engine->Frame();
    EXPECT_EQ(headset.loadedDeviceName(), "Oculus");  // loaded when the loader was made

    Log::LogCapture log;
    VRDeviceLoader::SetupOculusGo();
    EXPECT_TRUE(goDeps->activeSelf());
    EXPECT_FALSE(defaults->activeSelf());
    VRDeviceLoader::SetupCardboard();
    EXPECT_TRUE(defaults->activeSelf());
    EXPECT_TRUE(goDeps->activeSelf());
    // Two setups have run, but only the Cardboard one raises the event.
    EXPECT_EQ(detected, 1);
    VRDeviceLoader::SetupOculusRift();  // no Rift object in this scene: nothing to show
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "SetupOculusGo()",
                                  "VRDeviceLoader is instanciated, proceeding to activate Oculus Go Dependencies",
                                  "SetupCardboard()",
                                  "SetupOculusRift()",
                              }));
}

TEST_F(VRDeviceLoaderTest, CardboardWithoutADefaultObjectSaysSoAndRaisesNothing) {
    OpenLoader(false);
    Log::LogCapture log;
    VRDeviceLoader::SetupCardboard();
    // The event depends on the default object being linked: with none, the setup logs the reason
    // and the listener is not called.
    EXPECT_EQ(detected, 0);
    EXPECT_TRUE(log.Contains("DefaultDependenciesController is null, can not activate Default Dependencies"));
}

TEST_F(VRDeviceLoaderTest, SwitchingVROnActivatesTheDevicesDependencies) {
    // One row per choice of device: the alternative device shows the Go object and loads "Oculus",
    // the other shows the default object and loads "cardboard".
    struct Case {
        bool useAltDevice;
        bool goShown, defaultShown;
        const char* device;
    };
    for (const Case& c : {Case{true, true, false, "Oculus"}, Case{false, false, true, "cardboard"}}) {
        SCOPED_TRACE(c.device);
        // Each round opens a new scene with both objects hidden again, and the fixture's pointers
        // are set anew.
        OpenLoader();
        SceneObject& mainObject = engine->CreateObject("MainController");
        mainObject.SetActive(false);
        auto& main = mainObject.AddComponent<Player::MainController>();
        main.useAltDevice = c.useAltDevice;
        main.mainControllerState = Player::MainControllerState::manual;
        mainObject.SetActive(true);
        engine->Frame();

        main.SetVREnabled(true);
        // The results are read two frames after the call, not straight after it.
        engine->RunFrames(2);
        EXPECT_EQ(goDeps->activeSelf(), c.goShown);
        EXPECT_EQ(defaults->activeSelf(), c.defaultShown);
        // The loader already loads "Oculus" on waking, so in the first round the shown objects
        // tell more than this name. In the second, "cardboard" proves that the device was changed.
        EXPECT_EQ(headset.loadedDeviceName(), c.device);
        EXPECT_TRUE(headset.enabled());
        // Clears the headset's state, so the second round cannot pass on what the first left
        // loaded or enabled.
        headset.Reset();
    }
}

// The state selections and what a mount then raises.
class EventManagerTest : public HeadsetTest {
protected:
    // Makes one entry per name and records what is raised in `seen`: "M1" and "U1" are the mount
    // and unmount of entry 1, "GM" and "GU" the general ones.
    void OpenManager(std::vector<std::string> names) {
        Open([this, names](Engine& e) {
            SceneObject& object = e.CreateObject("OculusHMDCustomEventManager");
            object.SetActive(false);
            manager = &object.AddComponent<OculusHMDCustomEventManager>();
            // Sized once before anything is attached. The selected state is handed out as a
            // pointer into this vector, so resizing it later could leave that pointer dangling.
            manager->StatedEvents.resize(names.size());
            for (size_t i = 0; i < names.size(); ++i) {
                manager->StatedEvents[i].stateName = names[i];
                // The index is captured by value; by reference, the handlers would use a loop
                // variable that no longer exists.
                manager->StatedEvents[i].Mounted.Add([this, i] { seen.push_back("M" + std::to_string(i)); });
                manager->StatedEvents[i].Unmounted.Add([this, i] { seen.push_back("U" + std::to_string(i)); });
            }
            manager->GeneralMounted.Add([this] { seen.push_back("GM"); });
            manager->GeneralUnmounted.Add([this] { seen.push_back("GU"); });
            object.SetActive(true);
        });
    }

    OculusHMDCustomEventManager* manager = nullptr;
    std::vector<std::string> seen;
};

TEST_F(EventManagerTest, TheGeneralEventsComeFirstThenTheSelectedStatesOwn) {
    OpenManager({"intro", "tour", "tour"});
    headset.Mount();
    // No state has been selected yet, so the entries' own events stay silent.
    EXPECT_EQ(seen, (std::vector<std::string>{"GM"}));

    seen.clear();
    manager->ActivateState("tour");  // the first of that name
    headset.Unmount();
    headset.Mount();
    // Selecting raises nothing by itself: the list starts with the unmount. Of the two entries
    // named "tour", index 1 answers and index 2 does not.
    EXPECT_EQ(seen, (std::vector<std::string>{"GU", "U1", "GM", "M1"}));

    seen.clear();
    manager->ActivateState("x");  // no such entry: only the general events from now on
    headset.Unmount();
    EXPECT_EQ(seen, (std::vector<std::string>{"GU"}));
}

TEST_F(EventManagerTest, SelectionsByIndexAndName) {
    OpenManager({"intro", "tour"});
    const auto& states = manager->StatedEvents;
    // The steps build on each other: each starts from the selection the one before it left, and
    // the pointers compare with the entries themselves, not with copies.
    const std::vector<std::pair<std::function<void()>, const CustomStatedEvents*>> steps = {
        {[&] { manager->ActivateState(1); }, &states[1]},
        {[&] { manager->ActivateState(""); }, &states[1]},   // an empty name changes nothing
        {[&] { manager->ActivateState(0); }, &states[0]},
        {[&] { manager->ActivateState(2); }, nullptr},        // outside the entries: cleared
        {[&] { manager->ActivateState("intro"); }, &states[0]},
        {[&] { manager->ActivateState(-1); }, nullptr},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].first();
        EXPECT_EQ(manager->currentState(), steps[i].second);
    }
}

TEST_F(EventManagerTest, WithoutEntriesNothingIsSelectedAndDisablingStopsTheRelay) {
    OpenManager({});
    manager->ActivateState(0);
    manager->ActivateState("tour");
    EXPECT_EQ(manager->currentState(), nullptr);
    manager->SetEnabled(false);
    headset.Mount();
    // The mount is lost, not kept for later: after enabling again, only the unmount is recorded.
    EXPECT_TRUE(seen.empty());
    manager->SetEnabled(true);
    headset.Unmount();
    EXPECT_EQ(seen, (std::vector<std::string>{"GU"}));
}

class PreloadScreenTest : public HeadsetTest {
protected:
    void TearDown() override {
        HeadsetTest::TearDown();
        // The data path set by a test is global state and would otherwise carry over to the tests
        // that follow.
        IO::Application::Reset();
    }

    // A preload screen over an asset source reading the resources folder of `dir`, and an
    // empty scene "Next" to move on to.
    void OpenPreload(int countdown, bool withAssets = true) {
        Open([this, countdown, withAssets](Engine& e) {
            if (withAssets) {
                SceneObject& assets = e.CreateObject("AssetsCacheController");
                assets.SetActive(false);
                assets.AddComponent<Cache::AssetsCacheController>().builtInResourcesPath = dir.Str() + "/Resources";
                assets.SetActive(true);
            }
            note = &e.CreateObject("ResFreeText");
            // Starts hidden, so finding it active later shows that the screen turned it on while
            // waiting.
            note->SetActive(false);
            SceneObject& textObject = e.CreateObject("CountdownText");
            text = &textObject.AddComponent<UI::Text>();
            SceneObject& object = e.CreateObject("PreloadScreen");
            object.SetActive(false);
            preload = &object.AddComponent<Player::PreloadScreenController>();
            preload->ResFreeTextGO = note;
            preload->CountdownText = text;
            preload->CountdownDuration = countdown;
            preload->NextSceneName = "Next";
            // Time and text are copied at the moment of the event, because the text component goes
            // with its scene once "Next" is loaded.
            preload->OnPreloadDone.Add([this] {
                doneAt = engine->time().time;
                doneText = text->text;
            });
            object.SetActive(true);
        });
        engine->RegisterScene("Next", [](Engine&) {});
        engine->Frame();  // Start: the checks count from here
        // Times in the tests are measured from here, since the first frame has already moved the
        // clock.
        t0 = engine->time().time;
    }

    TempDir dir;
    SceneObject* note = nullptr;
    UI::Text* text = nullptr;
    Player::PreloadScreenController* preload = nullptr;
    // Stays at -1 for as long as the done event has not been raised.
    double doneAt = -1;
    double t0 = 0;
    std::string doneText;  // the countdown text when the screen is done
};

TEST_F(PreloadScreenTest, WaitsForThePackedAssetsThenCountsThreeTwoOneZeroAndMovesOn) {
    IO::Application::SetDataPath(dir.Str());
    OpenPreload(3);
    Advance(0.5);
    EXPECT_FALSE(preload->PreloadDone());
    EXPECT_TRUE(note->activeSelf());
    // Written after the check at 0.5 seconds has failed, so the next one, half a second later, is
    // the first that can succeed.
    dir.Write("Resources/TestUnit.mat", "material");
    Advance(0.5);  // the check at 1.0 s finds them
    EXPECT_TRUE(preload->PreloadDone());
    EXPECT_FALSE(note->activeSelf());

    // Seeded with the present text, as "3" went up during the advance above and the loop records
    // only changes.
    std::vector<std::pair<std::string, double>> shown{{text->text, engine->time().time - t0}};
    // The time limit ends the loop if the scene never changes, so a failure shows in the checks
    // below and not as a hang.
    while (engine->ActiveSceneName() == "Headset" && engine->time().time < 10) {
        engine->Frame();
        // The scene name is tested first: after the change to "Next", `text` points to a destroyed
        // component and must not be read.
        if (engine->ActiveSceneName() == "Headset" && text->text != shown.back().first)
            shown.push_back({text->text, engine->time().time - t0});
    }
    // "0" is missing because the scene has already changed by the end of the frame that shows it;
    // only the text copied in the done event can prove it. Found at 1.0, the assets start a
    // countdown of 3 that ends at 1.0 + 3 = 4.0 seconds.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, double>>{{"3", 1.0}, {"2", 2.0}, {"1", 3.0}}));
    EXPECT_EQ(doneText, "0");
    EXPECT_DOUBLE_EQ(doneAt - t0, 4.0);
    EXPECT_EQ(engine->ActiveSceneName(), "Next");
}

TEST_F(PreloadScreenTest, ACountdownOfZeroShowsZeroAndMovesOnWhenTheAssetsAreReady) {
    dir.Write("Resources/TestUnit.mat", "material");
    OpenPreload(0);
    Advance(0.5);
    EXPECT_EQ(doneText, "0");
    // The assets were there before the start, so the first check at 0.5 seconds finds them and a
    // countdown of 0 adds no wait.
    EXPECT_DOUBLE_EQ(doneAt - t0, 0.5);
    engine->Frame();
    EXPECT_EQ(engine->ActiveSceneName(), "Next");
}

TEST_F(PreloadScreenTest, WithoutTheAssetSourceItWarnsAndKeepsWaiting) {
    OpenPreload(3, false);
    Log::LogCapture log;
    Advance(1.0);
    // One second holds two checks, at 0.5 and 1.0, and each one warns.
    EXPECT_EQ(log.Count("Tried to access Lumo.Cache.AssetsCacheController.instance from "
                        "PreloadScreenController->UpdateProgress() but it is null"),
              2u);
    EXPECT_FALSE(preload->PreloadDone());
    EXPECT_EQ(doneAt, -1);
}

TEST_F(PreloadScreenTest, TheExpansionBundlesAreAwaitedWhenAsked) {
    dir.Write("Resources/TestUnit.mat", "material");
    OpenPreload(0);
    // Set after opening but ahead of the first check. Without it, the same assets and countdown
    // would finish at 0.5 seconds, as in the zero countdown test; here two seconds of checks do
    // not.
    preload->shouldAlsoCheckMainObbLoadStatus = true;
    Advance(2);
    EXPECT_FALSE(preload->PreloadDone());  // no expansion bundle on this platform
    EXPECT_TRUE(note->activeSelf());
    EXPECT_EQ(engine->ActiveSceneName(), "Headset");
}

class SceneLoaderTest : public HeadsetTest {
protected:
    void OpenLoader() {
        Open([this](Engine& e) {
            SceneObject& object = e.CreateObject("SceneLoader");
            object.SetActive(false);
            loader = &object.AddComponent<Player::SceneLoader>();
            loader->MainLevelName = "Main";
            loader->MenuLevelName = "Menu";
            loader->targetKey = Key::M;
            loader->OnSceneRestart.Add([this] { ++restarts; });
            object.SetActive(true);
        });
        // Empty scenes that only need to exist under these names, so that a load can be seen in
        // the active scene's name.
        engine->RegisterScene("Main", [](Engine&) {});
        engine->RegisterScene("Menu", [](Engine&) {});
        engine->Frame();
    }

    Player::SceneLoader* loader = nullptr;
    int restarts = 0;
};

TEST_F(SceneLoaderTest, ShiftWithTheTargetKeyGoesToTheMenus) {
    OpenLoader();
    input->PressKey(Key::M);
    engine->Frame();
    EXPECT_EQ(engine->ActiveSceneName(), "Headset");  // without Shift
    // The key is let go and pressed again, so that Shift is already down when it goes down the
    // second time.
    input->ReleaseKey(Key::M);
    input->PressKey(Key::RightShift);
    engine->Frame();
    input->PressKey(Key::M);
    engine->Frame();
    EXPECT_EQ(engine->ActiveSceneName(), "Menu");
}

TEST_F(SceneLoaderTest, RestartReloadsTheSceneThenTellsAndTheMainLoadsIgnoreTheName) {
    OpenLoader();
    loader->RestartScene();
    // Raised within the call itself, before any frame has run; the rebuilt scene is counted only
    // after the next one.
    EXPECT_EQ(restarts, 1);
    engine->Frame();
    EXPECT_EQ(builds, 2);

    // A local type with just this member is enough for LoadMainWithScript, which takes any such
    // argument. The name reaches the log, while the scene loaded is still the one in
    // MainLevelName.
    struct Named {
        std::string experienceName;
    };
    Log::LogCapture log;
    // Fetched through instance(), which has to give the loader of the rebuilt scene, as the first
    // one went with the old scene.
    Player::SceneLoader::instance()->LoadMainWithScript(Named{"Harbour"});
    EXPECT_TRUE(log.Contains("Harbour"));
    engine->Frame();
    EXPECT_EQ(engine->ActiveSceneName(), "Main");
}

TEST_F(SceneLoaderTest, CloseAppQuits) {
    OpenLoader();
    loader->CloseApp();
    // The quit is looked for after a frame has passed, not directly after the call.
    engine->Frame();
    EXPECT_TRUE(engine->HasQuit());
}

}  // namespace
}  // namespace Lumo::Testing
