// The editor on the virtual clock with injected input: pins placed, dragged, retargeted and
// removed with the mouse, undo and redo of each, the unsaved-changes question, saving, the
// auto-save and the preview round trip.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "app/tests/ToolTestScene.h"
#include "content/ToolRuntime.h"
#include "delivery/CacheUtils.h"
#include "platform/io/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "tool/ToolConfirmDialog.h"
#include "tool/ToolExperienceSettingsView.h"
#include "tool/ToolInputManager.h"
#include "tool/ToolPinTemplates.h"
#include "tool/ToolMenus.h"
#include "tool/ToolVideoEntrees.h"

namespace Lumo::Testing {
namespace {

using Tool::ToolController;

// Works the editor from outside and compares the document (Current, Pins) with the views made from
// it. A test writes a tour into the temporary work folder, opens it, acts by mouse, by key or by
// calling a view's handler, steps some frames and looks at the result. Injected input is seen when
// a frame runs, and views follow a changed document in later frames, while the document itself can
// often be checked at once. Undo, loading and scene changes rebuild views, so rows and pins are
// fetched again afterwards instead of being kept.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A tour of `count` sets named "Set 1", "Set 2", ... whose videos are addresses on the store.
Experience TourOfAddressedSets(const std::string& name, int count) {
    // Ids run from 1, so the set with id n is at index n - 1 and is named "Set n".
    Experience tour(name);
    for (int i = 1; i <= count; ++i) {
        VideoSet set("Set " + std::to_string(i), "");
        set.videoID = i;
        set.toolVideoPath = set.onlineVideoURL = "http://store.test/v" + std::to_string(i) + ".mp4";
        // Type 1 goes with an address and type 0 with a file chosen by browsing.
        set.toolVideoPathType = 1;
        tour.videoSets.push_back(set);
    }
    return tour;
}

// Nothing is written and no name is given, so the editor has no file to load. The empty document
// counts as unchanged, which is why leaving it raises no question.
TEST_F(ToolTest, AFirstStartShowsANewExperienceNamedAfterTheAutosave) {
    Open();
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(Current()->videoSets.empty());
    EXPECT_EQ(scene.tool->currentFileName, "autosave");
    EXPECT_FALSE(scene.tool->IsDirty());
}

TEST_F(ToolTest, AClickOnNothingPlacesAPinWhereItWasClicked) {
    WriteTour();
    Open("tour");
    ClickAt(Centre());
    ASSERT_EQ(Pins().size(), 1u);
    // The centre ray runs straight along z, and the tool places pins at a depth of 100.
    ExpectNear(Pins()[0].initialPosition, {0, 0, 100});
    // A new pin starts out leading to set 1, here the very set it is in, until its menu retargets
    // it.
    EXPECT_EQ(Pins()[0].transitionToID, 1);
    // Each pin is stamped with the format version it was placed under.
    EXPECT_FLOAT_EQ(Pins()[0].toolVersion, 4.1f);
    EXPECT_TRUE(scene.tool->IsDirty());
    ASSERT_EQ(scene.pins->Views().size(), 1u);

    // A point right of the centre lies along its ray, at the tool's depth.
    ClickAt({Centre().x + 200, Centre().y});
    ASSERT_EQ(Pins().size(), 2u);
    const UI::Ray ray = UI::Camera::main()->ScreenPointToRay({Centre().x + 200, Centre().y});
    // The depth is measured along z and not along the ray: dividing by the direction's z puts the
    // point on the plane z = 100. A direction of (0.6, 0, 0.8) would give (75, 0, 100), which is
    // 125 away from the camera.
    const Vector3 expected = ray.direction * (100 / ray.direction.z);
    ExpectNear(Pins()[1].initialPosition, expected);
}

TEST_F(ToolTest, APinRotationTurnsTheStoredPositionBack) {
    WriteTour();
    Open("tour");
    // Has to be set before the click, because the rotation is taken out of the position when the
    // pin is stored.
    scene.pins->pinPlayerRotation = 90;
    ClickAt(Centre());
    ASSERT_EQ(Pins().size(), 1u);
    // Stored turned by -90 degrees about the vertical axis, shown where it was clicked.
    ExpectNear(Pins()[0].initialPosition, {-100, 0, 0});
    // The view adds the rotation again: (-100, 0, 0) turned by 90 degrees is back at (0, 0, 100).
    // A view's place therefore equals initialPosition only while the rotation is zero.
    ExpectNear(scene.pins->Views()[0]->transform().Position(), {0, 0, 100});
}

// Placing a pin needs both ends of the click off the UI. Each drag breaks the rule at one end, so
// checking the press alone or the release alone would let one of them through.
TEST_F(ToolTest, PressingOnUIAndReleasingOnNothingAddsNoPin) {
    WriteTour();
    Open("tour");
    DragFromTo({100, 700}, Centre());  // from the top bar
    DragFromTo(Centre(), {100, 700});  // to the top bar
    EXPECT_TRUE(Pins().empty());
}

TEST_F(ToolTest, DraggingAPinMovesItAndOneUndoPutsItBack) {
    WriteTour();
    Open("tour");
    ClickAt(Centre());
    ASSERT_EQ(Pins().size(), 1u);
    const Vector2 to{Centre().x + 150, Centre().y - 80};
    DragFromTo(Centre(), to);
    // The release at the end of the drag happens over the scene, yet must not count as a click
    // that places a second pin.
    ASSERT_EQ(Pins().size(), 1u);
    ExpectNear(Pins()[0].initialPosition, scene.pins->ScreenToAdjustedWorldPoint(to));
    EXPECT_FALSE(scene.pinMenu->IsOpen()) << "the click that ends a drag opens no menu";

    // The pin moved over several frames, but the whole drag is one step of the history. The first
    // undo restores the old place and the second takes back the placing.
    scene.tool->OnClickUndo();
    engine.RunFrames(3);
    ExpectNear(Pins()[0].initialPosition, {0, 0, 100});
    scene.tool->OnClickUndo();
    engine.RunFrames(3);
    EXPECT_TRUE(Pins().empty());
    scene.tool->OnClickRedo();
    // Redo replays in the order of the edits, first the placing and then the drag. Both can be
    // called without a frame in between.
    scene.tool->OnClickRedo();
    engine.RunFrames(3);
    ASSERT_EQ(Pins().size(), 1u);
    ExpectNear(Pins()[0].initialPosition, scene.pins->ScreenToAdjustedWorldPoint(to));
}

TEST_F(ToolTest, ClickingAPinTogglesItsMenuAndTheMenuRetargetsIt) {
    WriteTour();
    Open("tour");
    ClickAt(Centre());
    // The first click left a pin at this spot, so the second one hits the pin and opens its menu
    // instead of placing another.
    ClickAt(Centre());
    ASSERT_TRUE(scene.pinMenu->IsOpen());
    const std::int32_t pin = Pins()[0].pinID;
    EXPECT_EQ(scene.pinMenu->OpenPinID(), pin);
    ASSERT_TRUE(scene.pinMenu->pinMenuDropdown);
    // One option for each of the tour's three sets.
    EXPECT_EQ(scene.pinMenu->pinMenuDropdown->options.size(), 3u);

    // The dropdown counts from 0 and the ids from 1, so value 2 picks the third set, whose id is
    // 3.
    scene.pinMenu->pinMenuDropdown->SetValue(2);
    engine.RunFrames(3);
    EXPECT_EQ(Pins()[0].transitionToID, 3);
    EXPECT_FALSE(scene.pinMenu->IsOpen());
    ASSERT_EQ(scene.pins->Views().size(), 1u);
    // Views() hands out the pins by a type common to all kinds; the label belongs to the
    // controller of teleportation pins, so the cast also proves the kind.
    auto* view = dynamic_cast<Tool::ToolPinController*>(scene.pins->Views()[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->label->text, "Set 3");

    scene.tool->OnClickUndo();
    engine.RunFrames(3);
    EXPECT_EQ(Pins()[0].transitionToID, 1);
    scene.tool->OnClickRedo();
    // Checked without a frame in between: redo changes the document at once, and the frames
    // elsewhere are for the views.
    EXPECT_EQ(Pins()[0].transitionToID, 3);

    // Opened again and closed by a second click on the same pin.
    ClickAt(Centre());
    EXPECT_TRUE(scene.pinMenu->IsOpen());
    ClickAt(Centre());
    EXPECT_FALSE(scene.pinMenu->IsOpen());
}

// Delete acts on the pin whose menu is open, so the menu has to be open again after Escape closed
// it. Escape leaves the pin alone, which the click that reopens the menu relies on.
TEST_F(ToolTest, DeleteRemovesThePinWhoseMenuIsOpenAndEscapeCloses) {
    WriteTour();
    Open("tour");
    ClickAt(Centre());
    ClickAt(Centre());
    ASSERT_TRUE(scene.pinMenu->IsOpen());
    input.TapKey(Key::Escape);
    engine.RunFrames(2);
    EXPECT_FALSE(scene.pinMenu->IsOpen());
    ClickAt(Centre());
    ASSERT_TRUE(scene.pinMenu->IsOpen());
    input.TapKey(Key::Delete);
    engine.RunFrames(3);
    EXPECT_TRUE(Pins().empty());
    EXPECT_TRUE(scene.pins->Views().empty());
    // Undo brings the deleted record back into the document, from which the view is made anew.
    scene.tool->OnClickUndo();
    engine.RunFrames(3);
    EXPECT_EQ(Pins().size(), 1u);
}

TEST_F(ToolTest, TheRightClickMenuChoosesTheKindAndLookOfTheNextPins) {
    WriteTour();
    Open("tour");
    // Button 1 is the right one; without the argument ClickAt uses the left.
    ClickAt(Centre(), 1);
    ASSERT_TRUE(scene.rightMenu->IsShown());
    scene.rightMenu->OnInfoPinsGridLayoutSelected(1);
    engine.Frame();  // the grid's inventory starts when it is first shown
    ASSERT_TRUE(scene.rightMenu->infoPinsGridLayout->activeSelf());
    EXPECT_FALSE(scene.rightMenu->menuReverser->activeSelf());
    auto* inventory = scene.rightMenu->infoPinsGridLayout->GetComponentInChildren<Tool::PinsInventoryController>();
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(inventory->Buttons().size(), 2u);
    // The button's place in the grid becomes the look of later pins: the second button gives index
    // 1. Choosing also closes the menu, so the next left click reaches the scene.
    inventory->Buttons()[1]->OnClickEnter();
    EXPECT_TRUE(log.Contains("info Index : 1"));
    EXPECT_FALSE(scene.rightMenu->IsShown());
    ClickAt({Centre().x - 250, Centre().y});
    ASSERT_EQ(Pins().size(), 1u);
    // Type 1 is the info kind that the grid stands for, and the index is the look chosen in it.
    // Both are kept as separate fields of the pin.
    EXPECT_EQ(Pins()[0].gazableType, 1);
    EXPECT_EQ(Pins()[0].gazableTypeIndex, 1);

    // A second right click on nothing only closes the menu.
    ClickAt(Centre(), 1);
    ASSERT_TRUE(scene.rightMenu->IsShown());
    ClickAt({Centre().x + 400, Centre().y - 250}, 1);
    EXPECT_FALSE(scene.rightMenu->IsShown());
    EXPECT_EQ(Pins().size(), 1u);
}

TEST_F(ToolTest, APinOfAnUnknownKindIsLeftOutAndTheOthersStillShow) {
    Experience tour("Tour");
    VideoSet set("Set 1", "");
    set.videoID = 1;
    GazableModel bad, good;
    bad.pinID = 10;
    bad.gazableType = 7;
    bad.initialPosition = {0, 0, 100};
    bad.toolVersion = 4.1f;
    // Copied after the shared fields are set, so the two pins differ in nothing but id and kind;
    // only the kind can be the reason for leaving one out.
    good = bad;
    good.pinID = 11;
    good.gazableType = 0;
    set.gazableModels = {good, bad};
    tour.videoSets.push_back(set);
    dir.Write("work/odd.lumo", IO::Json::Write(tour, IO::JsonStyle::Pretty));
    bad.pinID = 12;
    Open("odd");
    EXPECT_TRUE(log.Contains("GazableType is out of range : 7"));
    // The kind is reported with its number, so the faulty record can be found in the file.
    ASSERT_EQ(scene.pins->Views().size(), 1u);
    EXPECT_EQ(scene.pins->Views()[0]->pinID, 11);
    // Skipping applies to the view only. The document keeps both records, so saving the tour does
    // not lose a pin this editor cannot show.
    EXPECT_EQ(Pins().size(), 2u) << "the record stays in the file";
}

TEST_F(ToolTest, SavingWritesTheLoadedFileAndABareNewNameBesideIt) {
    const std::string file = WriteTour();
    Open("tour");
    ClickAt(Centre());
    // Control stays down over the frames in which S is tapped, as the shortcut needs both at the
    // same time.
    input.PressKey(Key::LeftControl);
    input.TapKey(Key::S);
    engine.RunFrames(3);
    input.ReleaseKey(Key::LeftControl);
    engine.RunFrames(2);
    EXPECT_FALSE(scene.tool->IsDirty());
    // Read back from disk, so this checks the written file and not the document in memory.
    const Experience saved = Experience::LoadExperienceFromLocalFile(file);
    ASSERT_EQ(saved.videoSets[0].gazableModels.size(), 1u);
    ExpectNear(saved.videoSets[0].gazableModels[0].initialPosition, {0, 0, 100});

    // A bare name has neither folder nor extension: the save puts "copy" into the folder of the
    // loaded file and adds ".lumo", and the current name takes the extension too.
    scene.tool->OnFileNameChanged("copy");
    scene.tool->OnClickSave();
    EXPECT_TRUE(IO::Files::FileExists(dir.Str() + "/work/copy.lumo"));
    EXPECT_EQ(scene.tool->currentFileName, "copy.lumo");
}

TEST_F(ToolTest, TheRightControlKeyAloneOrAFocusedTextFieldTakesNoShortcut) {
    const std::string file = WriteTour();
    Open("tour");
    ClickAt(Centre());
    input.PressKey(Key::RightControl);
    input.TapKey(Key::S);
    engine.RunFrames(3);
    input.ReleaseKey(Key::RightControl);
    // Still unsaved, so no save took place; only the left Control key belongs to the shortcut.
    EXPECT_TRUE(scene.tool->IsDirty());

    // While a text field has the focus the keys belong to it, so Ctrl+Z must not reach the
    // editor's history and take the pin away.
    scene.tool->fileNameInputField->ActivateInputField();
    engine.RunFrames(2);
    input.PressKey(Key::LeftControl);
    input.TapKey(Key::Z);
    engine.RunFrames(3);
    input.ReleaseKey(Key::LeftControl);
    EXPECT_EQ(Pins().size(), 1u);
}

TEST_F(ToolTest, SavingWithAPinFormatOfOneOrLessIsRefused) {
    const std::string file = WriteTour();
    // The whole text of the file is kept, so that any write by the refused save would show.
    const std::string before = dir.Read("work/tour.lumo");
    Open("tour");
    ClickAt(Centre());
    // The limit itself: version 1 is refused too, since the version must be above 1.
    scene.pins->toolVersion = 1;
    scene.tool->OnClickSave();
    EXPECT_EQ(dir.Read("work/tour.lumo"), before);
    // A refused save leaves the edits marked as unsaved, so the question about dropping them is
    // still asked.
    EXPECT_TRUE(scene.tool->IsDirty());
    EXPECT_TRUE(log.Contains("Not saved: the pins' format version must be above 1"));
}

TEST_F(ToolTest, NewAsksBeforeItDropsUnsavedEdits) {
    WriteTour();
    Open("tour");
    ClickAt(Centre());
    scene.tool->OnClickNewExpirience();
    ASSERT_TRUE(scene.dialog->IsOpen());
    // Opening the question changes nothing yet; the document is replaced on Confirm, and Cancel
    // leaves it as it is.
    EXPECT_EQ(Pins().size(), 1u);
    scene.dialog->Cancel();
    EXPECT_EQ(Pins().size(), 1u);
    input.PressKey(Key::LeftControl);
    // The shortcut goes through the same question as the button.
    input.TapKey(Key::N);
    engine.RunFrames(3);
    input.ReleaseKey(Key::LeftControl);
    ASSERT_TRUE(scene.dialog->IsOpen());
    scene.dialog->Confirm();
    engine.RunFrames(2);
    EXPECT_TRUE(Current()->videoSets.empty());
    EXPECT_EQ(scene.tool->currentFileName, "autosave");
    // Nothing to lose now: no question.
    scene.tool->OnClickNewExpirience();
    EXPECT_FALSE(scene.dialog->IsOpen());
}

TEST_F(ToolTest, AFailedLoadKeepsTheDocumentAndAFreshSceneFallsBackToANewOne) {
    // At the start there is no earlier document to keep, so a failed load ends in a new, empty
    // one.
    Open("missing");
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(Current()->videoSets.empty());
    // The message goes on with the reason, so the prefix is all that is compared; rfind from
    // position 0 tests whether the message starts with it.
    const std::string prefix = "Failed to load " + dir.Str() + "/work/missing: ";
    const auto messages = log.Messages(Log::Level::Error);
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [&](const std::string& m) { return m.rfind(prefix, 0) == 0; }));
    WriteTour();
    ASSERT_TRUE(scene.tool->StartNewExperience("tour"));
    // Now a document is open: the failed load reports false and leaves both the three sets and the
    // file name untouched.
    EXPECT_FALSE(scene.tool->StartNewExperience("missing"));
    EXPECT_EQ(Current()->videoSets.size(), 3u);
    EXPECT_EQ(scene.tool->currentFileName, "tour");
}

TEST_F(ToolTest, TheAutosaveKeepsBackupsAndAnUntouchedNewExperienceWritesNone) {
    WriteTour();
    Open("tour");
    ClickAt(Centre());
    engine.LoadScene("Tool");  // leaving the editor auto-saves
    engine.RunFrames(3);
    const std::string autosave = dir.Str() + "/work/autosave.lumo";
    ASSERT_TRUE(IO::Files::FileExists(autosave));
    // Kept as text, to recognise this auto-save later under its backup name.
    const std::string first = dir.Read("work/autosave.lumo");
    // The new scene starts untouched: leaving it keeps the auto-save as it was.
    engine.LoadScene("Tool");
    engine.RunFrames(3);
    EXPECT_EQ(dir.Read("work/autosave.lumo"), first);
    // An auto-save that ran for the untouched document would have pushed the earlier one into the
    // backup, so the missing backup shows that none ran.
    EXPECT_FALSE(IO::Files::FileExists(dir.Str() + "/work/autosave.1.lumo"));

    // The tour on disk was never saved with a pin, so it opens without any and the two clicks make
    // exactly two.
    ASSERT_TRUE(scene.tool->StartNewExperience("tour"));
    engine.RunFrames(2);
    ClickAt(Centre());
    ClickAt({Centre().x + 100, Centre().y});
    engine.LoadScene("Tool");
    engine.RunFrames(3);
    // Before the new auto-save is written the old one moves to ".1", so the backup equals the
    // first text and the main file holds the later edits.
    EXPECT_EQ(dir.Read("work/autosave.1.lumo"), first);
    EXPECT_EQ(Experience::LoadExperienceFromLocalFile(autosave).videoSets[0].gazableModels.size(), 2u);
}

TEST_F(ToolTest, ThePreviewShowsTheEditsAndReturnsToExactlyThem) {
    WriteTour();
    Open("tour");
    ClickAt(Centre());
    ASSERT_TRUE(scene.tool->IsDirty());
    // The preview gets the edited document through the cache, stored under the path that belongs
    // to the preview's address. The player can then load it as if it had been downloaded, and the
    // tour's own file stays as it was.
    scene.tool->OnClickPreview();
    engine.RunFrames(2);
    EXPECT_EQ(engine.ActiveSceneName(), "ToolPreview");
    EXPECT_TRUE(log.Contains("Prevewing: tour"));
    const std::string cached =
        Cache::CacheUtils::OnlineUrlToCachePath("http://preview.test/lumo/Experiences/tour.lumo", false);
    ASSERT_TRUE(IO::Files::FileExists(cached));
    EXPECT_EQ(Experience::LoadExperienceFromLocalFile(cached).videoSets[0].gazableModels.size(), 1u);
    // The file itself was not saved.
    EXPECT_TRUE(Experience::LoadExperienceFromLocalFile(dir.Str() + "/work/tour").videoSets[0].gazableModels.empty());

    engine.LoadScene("Tool");
    engine.RunFrames(4);
    // Coming back restores the file's name and the unsaved mark along with the pins, so the next
    // save still goes to the tour's file.
    EXPECT_EQ(scene.tool->currentFileName, "tour");
    ASSERT_EQ(Pins().size(), 1u);
    EXPECT_TRUE(scene.tool->IsDirty());
    scene.tool->OnClickUndo();
    engine.RunFrames(2);
    EXPECT_TRUE(Pins().empty()) << "the undo history came back too";
}

// The two rows change places and the rows between them stay: moving the first onto the third gives
// 3, 2, 1, where inserting it there would give 2, 3, 1.
TEST_F(ToolTest, DraggingASetRowDownSwapsItWithTheSetItLandsOn) {
    WriteTour();
    Open("tour");
    struct Case {
        float pixelsDown;
        std::vector<std::int32_t> order;
    };
    // 49 pixels are too few to reach the next row, so nothing changes; 120 reach the third row;
    // 400 end far below the list and count as its last row.
    const Case cases[] = {{49, {1, 2, 3}}, {120, {3, 2, 1}}, {400, {3, 2, 1}}};
    for (const Case& c : cases) {
        // Loads the file anew for each case. The earlier swap was never saved, so the order starts
        // from 1, 2, 3 again.
        ASSERT_TRUE(scene.tool->StartNewExperience("tour"));
        engine.RunFrames(2);
        std::vector<Tool::ToolVideoEntreeView*> rows = scene.videoEntries->Rows();
        ASSERT_EQ(rows.size(), 3u);
        input.SetMousePosition({100, 500});
        engine.Frame();
        rows[0]->BeginReordering();
        // Screen y grows upwards, so moving down subtracts.
        input.SetMousePosition({100, 500 - c.pixelsDown});
        engine.RunFrames(10);
        rows[0]->EndReordering();
        engine.RunFrames(2);
        std::vector<std::int32_t> order;
        for (const VideoSet& set : Current()->videoSets) order.push_back(set.videoID);
        EXPECT_EQ(order, c.order) << c.pixelsDown << " pixels";
        EXPECT_EQ(scene.videoEntries->Rows().size(), 3u);
    }
    // The loop ends with the 400 pixel case still applied; a single undo takes the whole swap
    // back.
    scene.tool->OnClickUndo();
    std::vector<std::int32_t> order;
    for (const VideoSet& set : Current()->videoSets) order.push_back(set.videoID);
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 3}));
}

// The same with the mouse on the row's handle, inside the scroll view that would otherwise
// take the drag (and end the press) after a few pixels.
TEST_F(ToolTest, ASetRowDraggedByItsHandleWithTheMouseSwapsToo) {
    WriteTour();
    Open("tour");
    SceneObject* handle = nullptr;
    // The handle is found by its name among the row's children, so the name is part of what this
    // test relies on.
    for (SceneObject* child : scene.videoEntries->Rows()[0]->gameObject().children())
        if (child->name() == "Handle") handle = child;
    ASSERT_NE(handle, nullptr);
    const Vector2 from = PointIn(*handle);
    DragFromTo(from, {from.x, from.y - 60}, 12);
    std::vector<std::int32_t> order;
    for (const VideoSet& set : Current()->videoSets) order.push_back(set.videoID);
    // 60 pixels are enough to land on the second row, so the first two sets trade places and the
    // third stays.
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 1, 3}));
}

TEST_F(ToolTest, AddingAndRemovingSetsGoesByIdAndUndoes) {
    WriteTour();
    Open("tour");
    // A new set goes to the end of the list under the name "video".
    scene.videoEntries->OnClickAddVideoSet();
    engine.RunFrames(2);
    ASSERT_EQ(Current()->videoSets.size(), 4u);
    EXPECT_EQ(Current()->videoSets.back().videoName, "video");
    std::vector<Tool::ToolVideoEntreeView*> rows = scene.videoEntries->Rows();
    ASSERT_EQ(rows.size(), 4u);
    // The row at index 1 shows the set with id 2. The lookup by id then finds nothing, as the
    // other sets keep their ids and are not renumbered.
    rows[1]->OnClickRemove();
    engine.RunFrames(2);
    ASSERT_EQ(Current()->videoSets.size(), 3u);
    EXPECT_EQ(Current()->GetVideoWithID(2), nullptr);
    scene.tool->OnClickUndo();
    engine.RunFrames(2);
    EXPECT_NE(Current()->GetVideoWithID(2), nullptr);
    // Four rows again: the undo takes back the removal alone, and the set added before it stays.
    EXPECT_EQ(scene.videoEntries->Rows().size(), 4u);
}

// Rows scrolled out of the side list's view are not drawn, and take no click either: the Load
// button of a row hidden above the view, where the panel's empty top is, loads nothing.
TEST_F(ToolTest, RowsScrolledOutOfTheListTakeNoClick) {
    const Experience tour = TourOfAddressedSets("Long", 16);
    dir.Write("work/long.lumo", IO::Json::Write(tour, IO::JsonStyle::Pretty));
    Open("long");
    const std::vector<Tool::ToolVideoEntreeView*> rows = scene.videoEntries->Rows();
    ASSERT_EQ(rows.size(), 16u);
    // From a row upwards come the list's content, then the viewport that clips it, then the object
    // with the scroll view.
    SceneObject& viewport = *rows[0]->gameObject().parent()->parent();
    auto* scroll = viewport.parent()->GetComponent<UI::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    scroll->SetVerticalNormalizedPosition(0);  // to the end of the list
    engine.RunFrames(2);
    // The second argument is a point as a share of the rectangle, so (0.5, 1) is the middle of its
    // upper edge.
    const float viewTop = PointIn(viewport, {0.5f, 1}).y;

    // A row above the view whose Load button lies partly between the view and the top bar.
    Tool::ToolVideoEntreeView* hidden = nullptr;
    Vector2 hiddenAt;
    for (Tool::ToolVideoEntreeView* row : rows) {
        // Finds the part of the Load button between the view's top and the 48 pixel top bar of a
        // 720 pixel screen, one pixel clear of each. With the view's top at 600 and a button from
        // 590 to 614, the part runs from 601 to 614. That is 13 high, enough for the limit of 6,
        // and is clicked at 607.5.
        const float low = std::max(PointIn(row->editButton->gameObject(), {0.5f, 0}).y, viewTop + 1);
        const float high = std::min(PointIn(row->editButton->gameObject(), {0.5f, 1}).y, 720.0f - 48 - 1);
        if (high - low >= 6) {
            hidden = row;
            hiddenAt = {PointIn(row->editButton->gameObject()).x, (low + high) / 2};
        }
    }
    ASSERT_NE(hidden, nullptr) << "the list is long enough to hide a row under the panel's top";
    // Had the hidden row's set been the one already shown, the click would change nothing either
    // way and the test would prove nothing.
    ASSERT_NE(Current()->CurrentSet()->videoID, hidden->VideoID());
    const std::int32_t shown = Current()->CurrentSet()->videoID;
    ClickAt(hiddenAt);
    EXPECT_EQ(Current()->CurrentSet()->videoID, shown);

    // A row in the view loads with the same click.
    Tool::ToolVideoEntreeView* visible = rows.back();
    ClickAt(PointIn(visible->editButton->gameObject()));
    EXPECT_EQ(Current()->CurrentSet()->videoID, visible->VideoID());
}

// A teleportation pin is labelled with its target set's name: renaming the set relabels it at
// once (and the pin menu's list of targets and the running-video label with it), and undoing
// the rename brings the old name back everywhere.
TEST_F(ToolTest, RenamingASetRelabelsThePinsThatLeadToIt) {
    WriteTour();
    Open("tour");
    ClickAt(Centre());
    ClickAt(Centre());
    ASSERT_TRUE(scene.pinMenu->IsOpen());
    // Looks the view up on each call, since an undo may have replaced it. A missing view throws
    // from at(), and a pin of another kind gives a text that matches no set name.
    auto label = [&] {
        auto* view = dynamic_cast<Tool::ToolPinController*>(scene.pins->Views().at(0));
        return view ? view->label->text : std::string("no teleportation view");
    };
    ASSERT_EQ(label(), "Set 1");
    ASSERT_EQ(scene.videoEntries->runningVideoText->text, "Set 1");

    // The pin leads to set 1, the set that this first row shows.
    scene.videoEntries->Rows()[0]->OnNameChanged("Hall");
    engine.RunFrames(2);
    EXPECT_EQ(label(), "Hall");
    ASSERT_TRUE(scene.pinMenu->IsOpen()) << "a rename is no rebuild of the pins";
    // The list of targets changes while the menu is open, without the menu being closed and opened
    // again.
    EXPECT_EQ(scene.pinMenu->pinMenuDropdown->options.at(0).text, "Hall");
    EXPECT_EQ(scene.videoEntries->runningVideoText->text, "Hall");
    // Another set's name is no label of this pin.
    scene.videoEntries->Rows()[1]->OnNameChanged("Garden");
    engine.RunFrames(2);
    EXPECT_EQ(label(), "Hall");

    scene.tool->OnClickUndo();
    // One undo for each rename, the last first: "Garden" goes, then "Hall".
    scene.tool->OnClickUndo();
    engine.RunFrames(3);
    EXPECT_EQ(label(), "Set 1");
    EXPECT_EQ(scene.videoEntries->runningVideoText->text, "Set 1");
}

// The experience's icon path type is the tool's own (the file does not keep it): choosing it
// marks nothing unsaved and is no undo step, and undoing another edit leaves it as chosen.
TEST_F(ToolTest, TheIconPathTypeIsNoEditAndUndoLeavesItAsChosen) {
    WriteTour();
    Open("tour");
    Tool::ToolExperienceSettingsView& settingsView = *scene.experienceSettings;
    settingsView.gameObject().SetActive(true);
    engine.RunFrames(2);
    ASSERT_EQ(Current()->iconPathType, 0);
    // With type 0 the icon is a file to browse for, so the button is shown; with type 1 it gives
    // way to the address field.
    ASSERT_TRUE(settingsView.browseIconButton->activeSelf());

    settingsView.iconPathTypeDropdown->SetValue(1);
    engine.RunFrames(2);
    EXPECT_EQ(Current()->iconPathType, 1);
    // The choice is remembered in the preferences, outside the document and its history.
    EXPECT_EQ(preferences.GetInt("experienceIconPathTypeDropdown.value"), 1);
    EXPECT_FALSE(scene.tool->IsDirty()) << "saving would write the same file";
    EXPECT_FALSE(scene.tool->CanUndo());

    settingsView.OnIconUrlEdited("http://store.test/icon.png");
    // The only two entries in the history, so two undos return to the loaded state and clear the
    // unsaved mark.
    settingsView.OnExperienceNameEdited("Renamed");
    ASSERT_TRUE(scene.tool->IsDirty());
    scene.tool->OnClickUndo();
    scene.tool->OnClickUndo();
    engine.RunFrames(2);
    EXPECT_EQ(Current()->name, "Tour");
    EXPECT_EQ(Current()->iconURL, "");
    EXPECT_FALSE(scene.tool->IsDirty());
    EXPECT_EQ(Current()->iconPathType, 1) << "undo reverts edits of the file only";
    // The undo refreshes the settings view from the document, and the dropdown has to come out of
    // that with the chosen type.
    EXPECT_EQ(settingsView.iconPathTypeDropdown->value(), 1);
    EXPECT_TRUE(settingsView.iconPathInput->gameObject().activeSelf());
    EXPECT_FALSE(settingsView.browseIconButton->activeSelf());
    scene.tool->OnClickRedo();
    engine.RunFrames(2);
    // A single redo replays the older of the two edits, the address; the new name stays undone.
    EXPECT_EQ(Current()->iconURL, "http://store.test/icon.png");
    EXPECT_EQ(Current()->iconPathType, 1);
}

// Rebuilding the rows (here by undoing another edit) shows each set's own path types; the
// types last chosen apply to sets added later only.
TEST_F(ToolTest, RebuildingTheSetRowsKeepsEachSetsPathTypes) {
    Experience tour("Tour");
    // Each pair is the video's type and then the screenshot's. The pairs differ within and between
    // sets, so a mix-up of fields or rows shows, and 4 is a type beyond the two that the dropdown
    // offers.
    const int types[][2] = {{0, 1}, {1, 0}, {4, 4}};
    for (int i = 0; i < 3; ++i) {
        VideoSet set("Set " + std::to_string(i + 1), "");
        set.videoID = i + 1;
        set.toolVideoPathType = types[i][0];
        set.toolScreenshotPathType = types[i][1];
        tour.videoSets.push_back(set);
    }
    dir.Write("work/types.lumo", IO::Json::Write(tour, IO::JsonStyle::Pretty));
    // The types last chosen are 0, unlike most types in the file, so a rebuild that applied them
    // to existing sets would be noticed.
    preferences.SetInt("videoPathTypeDropdown.value", 0);
    preferences.SetInt("screenshotPathTypeDropdown.value", 0);
    Open("types");
    // Checks both the document and the rows, because a rebuild could show the right types and
    // still overwrite the stored ones. An assertion that fails in here leaves the lambda only, and
    // the text in `when` tells which call it was.
    auto expectTypes = [&](const char* when) {
        const std::vector<Tool::ToolVideoEntreeView*> rows = scene.videoEntries->Rows();
        ASSERT_GE(rows.size(), 3u) << when;
        for (int i = 0; i < 3; ++i) {
            const VideoSet& set = Current()->videoSets[static_cast<size_t>(i)];
            EXPECT_EQ(set.toolVideoPathType, types[i][0]) << when << ", set " << i + 1;
            EXPECT_EQ(set.toolScreenshotPathType, types[i][1]) << when << ", set " << i + 1;
            // The dropdown knows 0 and, for every other type, 1: the stored 4 is shown as 1 and
            // yet stays 4 in the document.
            EXPECT_EQ(rows[static_cast<size_t>(i)]->videoPathTypeDropdown->value(), types[i][0] == 0 ? 0 : 1) << when;
            EXPECT_EQ(rows[static_cast<size_t>(i)]->browseScreenshotButton->activeSelf(), types[i][1] == 0) << when;
        }
    };
    expectTypes("loaded");
    scene.videoEntries->Rows()[0]->OnNameChanged("Hall");
    scene.tool->OnClickUndo();
    engine.RunFrames(2);
    expectTypes("after an undo");
    scene.videoEntries->OnClickAddVideoSet();
    engine.RunFrames(2);
    ASSERT_EQ(Current()->videoSets.size(), 4u);
    // The new set takes the types from the preferences, and the check after it shows that the
    // three older sets did not.
    EXPECT_EQ(Current()->videoSets[3].toolVideoPathType, 0);
    EXPECT_EQ(Current()->videoSets[3].toolScreenshotPathType, 0);
    expectTypes("after a set was added");
    // Rebuilds once more, now with the added set among the rows and without an edit as the cause.
    scene.tool->RebuildEditor();
    engine.RunFrames(2);
    expectTypes("rebuilt after a set was added");
    EXPECT_TRUE(scene.videoEntries->Rows()[3]->browseVideoButton->activeSelf());
}

// Any rebuild of the pins closes the pin menu: its view is gone.
TEST_F(ToolTest, APinMenuOpenDuringARebuildCloses) {
    const Experience tour = TourOfAddressedSets("Tour", 2);
    dir.Write("work/two.lumo", IO::Json::Write(tour, IO::JsonStyle::Pretty));
    struct Case {
        const char* name;
        std::function<void()> rebuild;
    };
    // The lambdas look up the scene's objects when they are called, so they work on the scene
    // opened for the case at hand and not on one from an earlier round.
    const Case cases[] = {
        {"undo", [&] { scene.tool->OnClickUndo(); }},
        {"another set loaded", [&] { scene.videoEntries->Rows()[1]->OnClickLoad(); }},
        {"another set removed", [&] { scene.videoEntries->Rows()[1]->OnClickRemove(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("two");
        ClickAt(Centre());
        ClickAt({Centre().x + 200, Centre().y});  // a second pin, for the undo to take away
        // Hits the first pin and opens its menu. The undo then removes the other pin, so the menu
        // closes although its own pin is still in the document.
        ClickAt(Centre());
        ASSERT_EQ(Pins().size(), 2u);
        ASSERT_TRUE(scene.pinMenu->IsOpen());
        c.rebuild();
        engine.RunFrames(3);
        EXPECT_FALSE(scene.pinMenu->IsOpen());
        // Both the menu's state and its object are checked, as a menu that counts as closed could
        // still be drawn.
        EXPECT_FALSE(scene.pinMenu->gazableMenu->activeSelf());
    }
}

// The middle button or the navigation key turns the view by the mouse's motion: a move right
// lowers the yaw, a move up raises the pitch, each by sensitivity x pixels x frame time.
TEST_F(ToolTest, TheMiddleButtonOrTheNavigationKeyTurnsTheView) {
    struct Case {
        const char* name;
        bool key;
        bool invert;
        Vector2 move;
        float pitch, yaw;
    };
    // The sensitivity of 100 times the length of one frame: the degrees turned for each pixel
    // moved within a frame.
    const float step = 100 * static_cast<float>(kToolStep);
    // Pitch and yaw are the expected totals. Ten pixels right lower the yaw by 10 steps and six up
    // raise the pitch by 6; inverting the axes flips both signs.
    const Case cases[] = {
        {"middle button, right", false, false, {10, 0}, 0, -10 * step},
        {"middle button, up", false, false, {0, 6}, 6 * step, 0},
        {"navigation key, left and down", true, false, {-8, -4}, -4 * step, 8 * step},
        {"inverted axes", false, true, {10, 6}, -6 * step, 10 * step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTour();
        Open("tour");
        scene.input->navigationKey = Key::Space;
        scene.input->invertAxis = c.invert;
        // The pointer is brought to the centre a frame before the press, so that the way there
        // does not count as motion.
        input.SetMousePosition(Centre());
        engine.Frame();
        if (c.key) input.PressKey(Key::Space); else input.PressMouse(2);
        engine.Frame();
        // The whole move falls into a single frame, so it is multiplied by the frame time once and
        // the expected angle is exact.
        input.SetMousePosition(Centre() + c.move);
        engine.Frame();
        if (c.key) input.ReleaseKey(Key::Space); else input.ReleaseMouse(2);
        engine.RunFrames(2);
        input.SetMousePosition(Centre());  // a move without the button turns nothing
        engine.RunFrames(2);
        EXPECT_NEAR(scene.input->camEulers.x, c.pitch, 1e-3f);
        EXPECT_NEAR(scene.input->camEulers.y, c.yaw, 1e-3f);
        EXPECT_FLOAT_EQ(scene.input->camEulers.z, 0);
        const Vector3 forward = scene.camera->transform.Forward();
        // The angles alone are the input manager's record; the camera's own forward direction
        // shows that they were applied to it.
        ExpectNear(forward, Quaternion::Euler(c.pitch, c.yaw, 0).Rotate({0, 0, 1}), 1e-4f);
        EXPECT_TRUE(Pins().empty()) << "turning the view places no pin";
    }
}

// `lumo-tool FILE`: the file named on the command line is the first editor's document.
class ToolStartFileTest : public ToolTest {
protected:
    // The path goes into the options before the base SetUp runs, so that it is there when the tool
    // is set up. The file itself need not exist yet: the first test writes it later, the second
    // never does.
    void SetUp() override {
        options.openFile = dir.Str() + "/work/tour.lumo";
        ToolTest::SetUp();
    }
};

TEST_F(ToolStartFileTest, TheFirstEditorOpensTheFileAndALaterOneDoesNot) {
    WriteTour();
    Open();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->videoSets.size(), 3u);
    // The name keeps the extension it had on the command line, while a tour opened as "tour" keeps
    // the bare name.
    EXPECT_EQ(scene.tool->currentFileName, "tour.lumo");
    EXPECT_FALSE(scene.tool->IsDirty());
    EXPECT_FALSE(preferences.HasKey("LoadToolPreviewFileName")) << "the preview's return is not how it opens";

    // A second editor in the same run starts with an empty document, so the file from the command
    // line is used once and does not come back with each scene change.
    engine.LoadSceneImmediately("Tool");
    engine.RunFrames(4);
    EXPECT_TRUE(Current()->videoSets.empty());
    EXPECT_EQ(scene.tool->currentFileName, "autosave");
}

TEST_F(ToolStartFileTest, AFileThatCannotBeLoadedGivesANewExperience) {
    // The tour is not written here, so the path names a file that does not exist.
    Open();
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(Current()->videoSets.empty());
    // The failed file's name is dropped too, so a later save is not aimed at the path that could
    // not be read.
    EXPECT_EQ(scene.tool->currentFileName, "autosave");
    const std::string prefix = "Failed to load " + dir.Str() + "/work/tour.lumo: ";
    const auto messages = log.Messages(Log::Level::Error);
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [&](const std::string& m) { return m.rfind(prefix, 0) == 0; }));
}

}  // namespace
}  // namespace Lumo::Testing
