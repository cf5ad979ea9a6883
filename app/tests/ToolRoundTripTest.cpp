// A tour made in the editor, saved, then loaded by the player scene on the virtual clock and
// walked by its pins: what the tool writes is what the player reads.
#include <filesystem>

#include "app/PlayerScene.h"
#include "app/tests/ToolTestScene.h"
#include "delivery/CacheUtils.h"
#include "gaze_ui/GazeUIButton.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/io/Files.h"
#include "platform/ui/Dropdown.h"
#include "platform/xr/FlatVRLayer.h"
#include "platform/xr/VRLayer.h"
#include "player/MainController.h"
#include "player/pins/GazableBase.h"
#include "tool/ToolMenus.h"
#include "tool/ToolVideoEntrees.h"

namespace Lumo::Testing {
namespace {

TEST_F(ToolTest, ATourMadeInTheToolIsWalkedByThePlayerThroughItsPins) {
    Open();
    // Three sets with their videos, typed into their rows.
    for (int i = 0; i < 3; ++i) scene.videoEntries->OnClickAddVideoSet();
    engine.RunFrames(2);
    std::vector<Tool::ToolVideoEntreeView*> rows = scene.videoEntries->Rows();
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        rows[static_cast<size_t>(i)]->OnNameChanged("Room " + std::to_string(i + 1));
        rows[static_cast<size_t>(i)]->OnVideoUrlChanged("http://store.test/videos/" + std::to_string(i + 1) + ".mp4");
    }
    const std::int32_t room1 = Current()->videoSets[0].videoID;
    const std::int32_t room2 = Current()->videoSets[1].videoID;
    const std::int32_t room3 = Current()->videoSets[2].videoID;

    // In room 1 a pin ahead leads to room 3 (retargeted in its menu).
    ClickAt(Centre());
    ASSERT_EQ(Pins().size(), 1u);
    ClickAt(Centre());
    ASSERT_TRUE(scene.pinMenu->IsOpen());
    scene.pinMenu->pinMenuDropdown->SetValue(2);
    engine.RunFrames(3);
    ASSERT_EQ(Pins()[0].transitionToID, room3);

    // In room 3 a pin leads back to room 2.
    rows = scene.videoEntries->Rows();
    rows[2]->OnClickLoad();
    engine.RunFrames(6);
    ASSERT_EQ(Current()->CurrentSet()->videoID, room3);
    ClickAt(Centre());
    ClickAt(Centre());
    scene.pinMenu->pinMenuDropdown->SetValue(1);
    engine.RunFrames(3);

    scene.tool->OnFileNameChanged("made");
    scene.tool->OnClickSave();
    const std::string saved = dir.Str() + "/work/made.lumo";
    ASSERT_TRUE(IO::Files::FileExists(saved));
    // The editor goes first: its single instances (the pins controller) are process-wide.
    engineOwner.reset();

    // The player finds the file in its cache, as a downloaded tour.
    const std::string store = "http://store.test/";
    const std::string cachePath = Cache::CacheUtils::OnlineUrlToCachePath(store + "made.lumo", false);
    IO::Files::CreateDirectories(std::filesystem::path(cachePath).parent_path());
    IO::Files::WriteAllText(cachePath, IO::Files::ReadAllText(saved));
    XR::FlatVRLayer vr;
    XR::VRLayer::SetCurrent(&vr);
    Headless::HeadlessMedia::Reset();
    App::PlayerSettings player;
    player.experiencesOnlineFolder = store;
    player.forceDownloadExperiences = false;
    player.mainControllerState = 3;
    auto playerEngine = std::make_unique<Engine>(std::make_unique<VirtualClock>(kToolStep));
    App::PlayerScene walk = App::BuildPlayerScene(*playerEngine, player);
    playerEngine->Frame();
    walk.main->StartApp("made");
    auto currentSet = [&] {
        auto e = walk.media->currentExperience;
        return e && e->CurrentSet() ? e->CurrentSet()->videoID : 0;
    };
    auto pinTo = [&](std::int32_t target) -> GazableBase* {
        for (SceneObject* child : walk.pinsParent->children()) {
            auto* pin = child->GetComponent<GazableBase>();
            if (pin && !child->IsMarkedForDestruction() && pin->model.transitionToID == target)
                return pin;
        }
        return nullptr;
    };
    ASSERT_TRUE(playerEngine->RunUntil([&] { return currentSet() == room1 && pinTo(room3); }, 640));
    EXPECT_EQ(walk.media->currentExperience->videoSets[1].videoName, "Room 2");
    const Vector3 ahead = pinTo(room3)->transform().Position();
    EXPECT_NEAR(ahead.z, 100, 0.01) << "stored at the tool's distance, straight ahead";

    pinTo(room3)->gameObject().GetComponentInChildren<GazeUIButton>()->TriggerGaze();
    ASSERT_TRUE(playerEngine->RunUntil([&] { return currentSet() == room3 && pinTo(room2); }, 640));
    pinTo(room2)->gameObject().GetComponentInChildren<GazeUIButton>()->TriggerGaze();
    EXPECT_TRUE(playerEngine->RunUntil([&] { return currentSet() == room2; }, 640));
    playerEngine.reset();
    XR::VRLayer::SetCurrent(nullptr);
    Headless::HeadlessMedia::Reset();
}

}  // namespace
}  // namespace Lumo::Testing
