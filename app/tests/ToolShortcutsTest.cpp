// The editor's file commands and keyboard shortcuts on the virtual clock with injected input:
// opening with Ctrl+O and saving back where the file came from, Save As, the playlist editor's
// Ctrl+S, the unsaved-changes question before Open, the auto-save and quitting, and undo and
// redo pressed as keys.
#include <filesystem>
#include <functional>
#include <string>

#include "app/tests/ToolTestScene.h"
#include "content/Playlist.h"
#include "platform/io/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "tool/FileBrowser.h"
#include "tool/ToolConfirmDialog.h"
#include "tool/ToolMenus.h"
#include "tool/ToolPlayListEntrees.h"
#include "tool/ToolVideoEntrees.h"

namespace Lumo::Testing {
namespace {

namespace fs = std::filesystem;
using Tool::FileBrowser;

// Drives the editor through injected keys, clicks and direct calls, then judges each result from
// the document in memory, the views in the scene and the files on disk. The helpers build on each
// other: a chord is sent as real key events over several frames, the browser helper expects a
// browser that such a chord has already opened, and the JSON snapshot lets whole document states
// be compared as strings. Tours have to be written before the scene is opened by their name, and
// the scene has to be open before a helper is used, because `scene` is filled when it loads.
class ToolShortcutsTest : public ToolTest {
protected:
    // Presses `key` with the left Control key (and Shift) held, as the author does.
    void Shortcut(Key key, bool shift = false) {
        // The modifiers go down before the key is tapped and stay down for the three frames that
        // follow, so whichever of them handles the tap sees the whole chord and not a bare letter.
        input.PressKey(Key::LeftControl);
        if (shift)
            input.PressKey(Key::LeftShift);
        input.TapKey(key);
        engine.RunFrames(3);
        input.ReleaseKey(Key::LeftControl);
        // A Shift left down would leak into the next chord: after a redo with Ctrl+Shift+Z, the
        // next Ctrl+Z would arrive as another redo.
        if (shift)
            input.ReleaseKey(Key::LeftShift);
        engine.RunFrames(2);
    }

    // Chooses the file in the open browser, as a click on its row and on Open would.
    void ChooseInBrowser(const std::string& folder, const std::string& name) {
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // the loaded document afterwards.
        ASSERT_TRUE(FileBrowser::IsOpen());
        Tool::FileBrowserView& view = *scene.browser;
        view.ShowDirectory(folder);
        for (const auto& row : view.Rows()) {
            // The match is on the full name with its extension, "tour.lumo" and not "tour".
            if (row->itemName == name)
                row->ButtonClick();
        }
        // The loop is silent when no row matches, so the button's state is what shows that a row
        // was really selected.
        ASSERT_TRUE(view.OpenFileButton->interactable) << name << " is listed";
        view.OpenFileButtonClick();
        engine.RunFrames(2);
    }

    // Needs an open scene with a loaded experience, since `Current()` is dereferenced unchecked.
    // Two documents count as equal here when their serialised fields are equal.
    std::string DocumentJson() const { return IO::Json::Write(*Current(), IO::JsonStyle::Compact); }
};

TEST_F(ToolShortcutsTest, AFileOpenedFromAnotherFolderIsSavedThereAndANewNameBesideIt) {
    WriteTour();
    // Creates the folder first, as the rename fails when its target folder does not exist. Moving
    // the tour also leaves nothing in the working folder, so a file found there later can only
    // come from a save.
    dir.Write("elsewhere/.keep", "");
    fs::rename(dir.Path() / "work/tour.lumo", dir.Path() / "elsewhere/tour.lumo");
    Open();
    Shortcut(Key::O);
    ASSERT_TRUE(FileBrowser::IsOpen());
    EXPECT_FALSE(scene.browser->saving);
    ChooseInBrowser(dir.Str() + "/elsewhere", "tour.lumo");
    ASSERT_EQ(Current()->videoSets.size(), 3u);
    EXPECT_EQ(scene.tool->currentFileName, "tour.lumo");

    // The written tour has no pins, so the one pin added here is what proves, on reading the file
    // back, that Ctrl+S wrote the edited document.
    ClickAt(Centre());
    Shortcut(Key::S);
    EXPECT_FALSE(scene.tool->IsDirty());
    EXPECT_EQ(Experience::LoadExperienceFromLocalFile(dir.Str() + "/elsewhere/tour.lumo")
                  .videoSets[0]
                  .gazableModels.size(),
              1u);
    EXPECT_FALSE(IO::Files::FileExists(dir.Str() + "/work/tour.lumo")) << "not into the working folder";

    // A new name replaces only the file part of the target: the folder stays the one the tour was
    // opened from, and the extension is added, so "copy" becomes "elsewhere/copy.lumo".
    scene.tool->OnFileNameChanged("copy");
    Shortcut(Key::S);
    EXPECT_TRUE(IO::Files::FileExists(dir.Str() + "/elsewhere/copy.lumo"));
    EXPECT_FALSE(IO::Files::FileExists(dir.Str() + "/work/copy.lumo"));
    EXPECT_EQ(scene.tool->currentFileName, "copy.lumo");
}

TEST_F(ToolShortcutsTest, ControlShiftSOpensSaveAsWithTheFilesName) {
    WriteTour();
    Open("tour");
    Shortcut(Key::S, true);
    ASSERT_TRUE(FileBrowser::IsOpen());
    EXPECT_TRUE(scene.browser->saving);
    EXPECT_EQ(scene.browser->saveNameField->text(), "tour");
    // The folder is chosen explicitly, so the test does not depend on where the browser starts.
    scene.browser->ShowDirectory(dir.Str() + "/work");
    scene.browser->saveNameField->SetText("second");
    // The button that opens a file also confirms a save. No frame runs before the checks, so
    // closing the browser and writing the file must both happen within this call.
    scene.browser->OpenFileButtonClick();
    EXPECT_FALSE(FileBrowser::IsOpen());
    EXPECT_EQ(Experience::LoadExperienceFromLocalFile(dir.Str() + "/work/second.lumo").videoSets.size(), 3u);
    EXPECT_EQ(scene.tool->currentFileName, "second.lumo");
}

// Every command that would drop unsaved edits asks first: Cancel keeps them, Discard runs the
// command; with nothing to lose it runs at once.
TEST_F(ToolShortcutsTest, OpenAndTheAutosaveAskBeforeTheyDropUnsavedEdits) {
    WriteTour();
    WriteTour("autosave");
    // `done` tells whether the command has taken effect; it must stay false while the question is
    // open and after Cancel.
    struct Case {
        const char* name;
        std::function<void()> command;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"Ctrl+O", [&] { Shortcut(Key::O); }, [] { return FileBrowser::IsOpen(); }},
        {"Open button", [&] { scene.tool->OnClickLoadExperience(); }, [] { return FileBrowser::IsOpen(); }},
        {"Auto-save button", [&] { scene.tool->OnClickLoadExperienceFromAutosave(); },
         [&] { return scene.tool->currentFileName == "autosave"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading gives each case an unedited tour. It must also close the browser that a
        // previous case left open, or the next `done` would be true before its command ran.
        Open("tour");
        ClickAt(Centre());
        ASSERT_TRUE(scene.tool->IsDirty());
        c.command();
        ASSERT_TRUE(scene.dialog->IsOpen());
        EXPECT_FALSE(c.done());
        scene.dialog->Cancel();
        engine.RunFrames(2);
        EXPECT_FALSE(c.done());
        // The pin is still there, so Cancel neither reloaded the tour nor undid the edit.
        EXPECT_EQ(Pins().size(), 1u);
        EXPECT_TRUE(scene.tool->IsDirty());
        // Running the command again shows that an earlier Cancel does not silence the question.
        c.command();
        ASSERT_TRUE(scene.dialog->IsOpen());
        scene.dialog->Confirm();
        engine.RunFrames(2);
        EXPECT_TRUE(c.done());
    }
}

// Quitting (the window's close button, the Exit button) asks the same question.
TEST_F(ToolShortcutsTest, QuittingAsksBeforeItDropsUnsavedEdits) {
    WriteTour();
    Open("tour");
    ClickAt(Centre());
    auto* exit = engine.FindObjectOfType<Tool::ToolShowHideMenuController>();
    ASSERT_NE(exit, nullptr);
    exit->ExitAPP();
    ASSERT_TRUE(scene.dialog->IsOpen());
    scene.dialog->Cancel();
    engine.RunFrames(2);
    EXPECT_FALSE(engine.QuitRequested());
    // The second way to quit, tried after the first was cancelled, so one test covers both entry
    // points and both answers.
    scene.tool->OnClickQuit();
    ASSERT_TRUE(scene.dialog->IsOpen());
    EXPECT_FALSE(engine.QuitRequested());
    scene.dialog->Confirm();
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(ToolShortcutsTest, WithNothingToLoseOpenAndQuitDoNotAsk) {
    WriteTour();
    Open("tour");
    Shortcut(Key::O);
    EXPECT_FALSE(scene.dialog->IsOpen());
    EXPECT_TRUE(FileBrowser::IsOpen());
    input.TapKey(Key::Escape);
    engine.RunFrames(2);
    ASSERT_FALSE(FileBrowser::IsOpen());
    scene.tool->OnClickQuit();
    EXPECT_FALSE(scene.dialog->IsOpen());
    EXPECT_TRUE(engine.QuitRequested());
}

// Each edit is undone by Ctrl+Z and redone by Ctrl+Shift+Z or Ctrl+Y, and the views follow.
TEST_F(ToolShortcutsTest, UndoAndRedoKeysStepEachKindOfEdit) {
    WriteTour();
    // `setup` runs before the `before` snapshot, so a single undo must return to the state after
    // `setup` and not to the loaded file.
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void()> edit;
        bool redoWithY;
    };
    auto reorder = [&] {
        input.SetMousePosition({100, 500});
        // This frame lets the pointer arrive at y 500 before the row is grabbed; the drag then
        // covers 120 pixels, to y 380.
        engine.Frame();
        Tool::ToolVideoEntreeView* row = scene.videoEntries->Rows()[0];
        row->BeginReordering();
        input.SetMousePosition({100, 380});
        engine.RunFrames(10);
        row->EndReordering();
        engine.RunFrames(2);
    };
    // The two redo chords alternate over the cases. The moved pin travels 120 pixels in eight
    // steps of 15, yet one Ctrl+Z has to take back the whole drag.
    const Case cases[] = {
        {"a pin added", [] {}, [&] { ClickAt(Centre()); }, false},
        {"a pin moved", [&] { ClickAt(Centre()); }, [&] { DragFromTo(Centre(), {Centre().x + 120, Centre().y}); },
         true},
        {"a pin removed", [&] { ClickAt(Centre()); },
         [&] {
             // `setup` put a pin at this point, so the click hits that pin instead of adding
             // another, and Delete then acts on it.
             ClickAt(Centre());
             input.TapKey(Key::Delete);
             engine.RunFrames(3);
         },
         false},
        {"sets reordered", [] {}, reorder, true},
        {"a set added", [] {}, [&] { scene.videoEntries->OnClickAddVideoSet(); }, false},
        {"a set removed", [] {}, [&] { scene.videoEntries->Rows()[1]->OnClickRemove(); }, true},
    };
    // Compares counts only; the content itself is covered by the JSON snapshots.
    auto expectViewsFollow = [&](const char* when) {
        EXPECT_EQ(scene.videoEntries->Rows().size(), Current()->videoSets.size()) << when;
        EXPECT_EQ(scene.pins->Views().size(), Pins().size()) << when;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("tour");
        const std::string loaded = DocumentJson();
        c.setup();
        const std::string before = DocumentJson();
        c.edit();
        engine.RunFrames(2);
        const std::string after = DocumentJson();
        // Without a real change, the comparison after undo would pass even if undo did nothing.
        ASSERT_NE(after, before);

        Shortcut(Key::Z);
        EXPECT_EQ(DocumentJson(), before);
        expectViewsFollow("undone");
        if (c.redoWithY)
            Shortcut(Key::Y);
        else
            Shortcut(Key::Z, true);
        EXPECT_EQ(DocumentJson(), after);
        expectViewsFollow("redone");
        // Dirty means different from the loaded file, not that edits were made: when adding and
        // then removing a pin leads back to the loaded content, the flag must be false.
        EXPECT_EQ(scene.tool->IsDirty(), after != loaded);
    }
}

// The playlist editor saves its playlist with Ctrl+S (no experience file is written).
class ToolPlaylistShortcutsTest : public ToolShortcutsTest {
protected:
    void SetUp() override {
        // Has to precede the base SetUp, which passes the options on when it registers the scenes.
        options.isPlaylistTool = true;
        ToolShortcutsTest::SetUp();
    }
};

TEST_F(ToolPlaylistShortcutsTest, ControlSSavesThePlaylist) {
    Player::LumoPlayList playlist;
    playlist.experienceSets = {ExperienceSet("a", "", ""), ExperienceSet("b", "", "")};
    const std::string file = dir.Write("work/list.lumopl", IO::Json::Write(playlist, IO::JsonStyle::Pretty));
    Open("list");
    ASSERT_EQ(scene.playlistEntries->Rows().size(), 2u);
    // Row 1 stands for the second entry, so the new name is looked for at index 1 of the saved
    // file.
    scene.playlistEntries->Rows()[1]->OnNameChanged("harbour");
    ASSERT_TRUE(scene.tool->IsDirty());
    Shortcut(Key::S);
    EXPECT_FALSE(scene.tool->IsDirty());
    EXPECT_EQ(Player::LumoPlayList::LoadLumoPlayListFromLocalFile(file).experienceSets.at(1).name, "harbour");
    // The two names cover both ways an experience save could derive its file: replacing the
    // playlist's extension or appending to it.
    EXPECT_FALSE(IO::Files::FileExists(dir.Str() + "/work/list.lumo"));
    EXPECT_FALSE(IO::Files::FileExists(dir.Str() + "/work/list.lumopl.lumo"));
}

}  // namespace
}  // namespace Lumo::Testing
