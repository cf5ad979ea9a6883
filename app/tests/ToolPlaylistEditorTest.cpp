// The playlist editor's rows on the virtual clock with injected input: their entry's icon and
// screenshot (pictures fetched from a real content store on loopback or read from "file://"
// URLs, the "no picture" marks for empty addresses, the warnings for a failed request and for
// a file that is no picture), and reordering by dragging a row's handle.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/tests/ToolTestScene.h"
#include "content/Playlist.h"
#include "delivery/CacheUtils.h"
#include "platform/io/FileUrl.h"
#include "platform/media/Texture.h"
#include "platform/testing/ContentStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/InputField.h"
#include "tool/FileBrowser.h"
#include "tool/ToolPlayListEntrees.h"

namespace Lumo::Testing {
namespace {

namespace fs = std::filesystem;

// Each test writes a playlist file, opens it in the tool, acts on the rows and then checks the
// pictures shown, the rows or the list the tool holds. The tool runs on virtual frames while the
// store answers in real time, so waits for downloads mix frames with short sleeps and stop at a
// limit. Rows mirror the list at one moment: an edit, undo, redo or explicit update may rebuild
// them, so most checks fetch them again afterwards.
const fs::path kSampleTour = fs::path(LUMO_SAMPLE_STORE) / "videos" / "Sample Tour";

class ToolPlaylistEditorTest : public ToolTest {
protected:
    void SetUp() override {
        options.isPlaylistTool = true;
        ToolTest::SetUp();
        fs::create_directories(storeRoot);
        fs::copy_file(kSampleTour / "icon.png", storeRoot / "icon.png");
        fs::copy_file(kSampleTour / "screenshot.png", storeRoot / "screenshot.png");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file. The .png name leaves the content as the reason for a rejection.
        std::ofstream(storeRoot / "notes.png") << "these are words, not a picture";
    }

    // Opens a playlist of the given entries.
    void OpenPlaylist(const std::vector<ExperienceSet>& entries) {
        Player::LumoPlayList playlist;
        playlist.experienceSets = entries;
        // The same file is overwritten on each call, so one test can open several playlists in
        // turn, as the edit cases do.
        dir.Write("work/list.lumopl", IO::Json::Write(playlist, IO::JsonStyle::Pretty));
        Open("list");
        ASSERT_NE(scene.playlistEntries, nullptr);
        ASSERT_EQ(scene.playlistEntries->Rows().size(), entries.size());
    }

    // Runs frames until the row's pictures have had time to arrive over loopback.
    void LoadAndWait(Tool::ToolPlayListEntreeView& row, const std::function<bool()>& done) {
        row.OnClickLoad();
        // The condition is tested before each frame, so one that already holds costs no frames
        // here. One that stays false ends the loop after 2000 rounds, at least two seconds of
        // sleep, and the caller's assertions then report what is missing.
        for (int i = 0; i < 2000 && !done(); ++i) {
            engine.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine.RunFrames(10);  // the 0.1 s after arrival, and no more
    }

    static bool ShowsPicture(const UI::Image& image, int width, int height) {
        // The null checks come first, so an image without a sprite or texture counts as showing no
        // picture. The match is by size, not by pixels.
        return image.sprite && image.sprite->texture && image.sprite->texture->width == width &&
               image.sprite->texture->height == height;
    }

    // Members are built in this order after the base class, so storeRoot may use dir and store may
    // use storeRoot. Swapping the two would hand the store a path not yet constructed.
    fs::path storeRoot = dir.Path() / "store";
    ContentStore store{storeRoot};
};

TEST_F(ToolPlaylistEditorTest, ShowShowsTheIconInTheRowAndTheScreenshotInTheSharedViewer) {
    // The screenshot address comes before the icon address. The two use different schemes, so one
    // click exercises both the download and the reading of a local file.
    OpenPlaylist({ExperienceSet("harbour", store.Url("/screenshot.png"), IO::PathToFileUrl((storeRoot / "icon.png").string()))});
    Tool::ToolPlayListEntreeView& row = *scene.playlistEntries->Rows()[0];
    UI::Image& screenshot = *scene.playlistEntries->screenshotViewer;
    EXPECT_EQ(row.iconViewer->sprite, row.noIconSprite) << "nothing is shown before Show";
    LoadAndWait(row, [&] { return ShowsPicture(screenshot, 512, 256); });
    EXPECT_TRUE(ShowsPicture(*row.iconViewer, 512, 256)) << "the icon from its file:// URL";
    EXPECT_TRUE(ShowsPicture(screenshot, 512, 256)) << "the screenshot from the store";
    EXPECT_FALSE(log.Contains("Error"));
}

TEST_F(ToolPlaylistEditorTest, EmptyAddressesShowTheNoPictureMarksAndFailuresAreWarnings) {
    // Row 0 has no addresses, row 1 fails in both ways (a missing download and a file of words),
    // and row 2 has a good screenshot but no icon.
    OpenPlaylist({ExperienceSet("a", "", ""),
                  ExperienceSet("b", store.Url("/missing.png"), IO::PathToFileUrl((storeRoot / "notes.png").string())),
                  ExperienceSet("c", store.Url("/screenshot.png"), "")});
    auto rows = scene.playlistEntries->Rows();
    UI::Image& screenshot = *scene.playlistEntries->screenshotViewer;

    // The third row's screenshot first, so that the first row's empty one visibly replaces it.
    LoadAndWait(*rows[2], [&] { return ShowsPicture(screenshot, 512, 256); });
    ASSERT_TRUE(ShowsPicture(screenshot, 512, 256));
    LoadAndWait(*rows[0], [] { return true; });  // nothing to fetch
    EXPECT_EQ(rows[0]->iconViewer->sprite, rows[0]->noIconSprite);
    EXPECT_EQ(screenshot.sprite, rows[0]->noScreenShotIconSprite);

    LoadAndWait(*rows[1], [&] { return log.Contains(Log::Level::Warning, "Error loading www: download failed"); });
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "Error loading www: download failed"));
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "Error: this file is not an image"));
    EXPECT_EQ(rows[1]->iconViewer->sprite, rows[1]->noIconSprite) << "a failed picture leaves what was shown";
    // The viewer is shared between rows: it still holds the mark put there by row 0, so the failed
    // screenshot replaced nothing.
    EXPECT_EQ(screenshot.sprite, rows[0]->noScreenShotIconSprite);
}

TEST_F(ToolPlaylistEditorTest, ARowRemovedWhileItsPictureIsOnTheWayIsNoHarm) {
    OpenPlaylist({ExperienceSet("a", store.Url("/screenshot.png"), store.Url("/icon.png"))});
    // Holding the answers keeps both requests open until the row is removed. Without it a fast
    // reply could finish first and the case would go untested.
    store.HoldResponses();
    scene.playlistEntries->Rows()[0]->OnClickLoad();
    engine.RunFrames(3);
    scene.playlistEntries->UpdatePlayListEntrees();  // the row and its routines go
    engine.RunFrames(3);
    store.ReleaseResponses();
    // The answers arrive and are stored for routines that are gone.
    for (int i = 0; i < 2000 && !(Cache::CacheUtils::IsFileFromUrlCached(store.Url("/icon.png")) &&
                                  Cache::CacheUtils::IsFileFromUrlCached(store.Url("/screenshot.png")));
         ++i) {
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Cache::CacheUtils::IsFileFromUrlCached(store.Url("/icon.png")));
    engine.RunFrames(10);
    ASSERT_EQ(scene.playlistEntries->Rows().size(), 1u);
    EXPECT_EQ(scene.playlistEntries->Rows()[0]->iconViewer->sprite, scene.playlistEntries->Rows()[0]->noIconSprite);
}

TEST_F(ToolPlaylistEditorTest, DraggingARowByItsHandleSwapsItsEntry) {
    OpenPlaylist({ExperienceSet("a", "", ""), ExperienceSet("b", "", ""), ExperienceSet("c", "", "")});
    SceneObject* handle = nullptr;
    for (SceneObject* child : scene.playlistEntries->Rows()[0]->gameObject().children())
        if (child->name() == "Handle") handle = child;
    ASSERT_NE(handle, nullptr);
    const Vector2 from = PointIn(*handle);
    // The drag ends at the third row. The result c, b, a is a swap of the two ends; moving the row
    // and shifting the others would give b, c, a.
    DragFromTo(from, {from.x, from.y - 110}, 12);
    std::vector<std::string> names;
    for (const ExperienceSet& entry : scene.tool->currentLumoPlayList->experienceSets) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"c", "b", "a"}));
    ASSERT_EQ(scene.playlistEntries->Rows().size(), 3u);
    EXPECT_TRUE(scene.tool->IsDirty());
}

// A hand-written list leaves every ID at 0: each row still edits its own entry, and the
// opened list counts as unchanged.
TEST_F(ToolPlaylistEditorTest, RowsOfAListWhoseEntriesShareAnIdEditTheirOwnEntries) {
    dir.Write("work/list.lumopl",
              R"({"name":"Hand made","experienceSets":[{"name":"a"},{"name":"b"},{"name":"c"}]})");
    Open("list");
    ASSERT_NE(scene.playlistEntries, nullptr);
    const auto& rows = scene.playlistEntries->Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(scene.tool->IsDirty());
    // Finding the entry by ID 0 could hit the first match and rename a; the checks below expect
    // only the second entry to change.
    rows[1]->OnNameChanged("garden");
    Player::LumoPlayList& list = *scene.tool->currentLumoPlayList;
    EXPECT_EQ(list.experienceSets[0].name, "a");
    EXPECT_EQ(list.experienceSets[1].name, "garden");
    rows[2]->OnClickRemove();
    engine.RunFrames(2);
    ASSERT_EQ(list.experienceSets.size(), 2u);
    EXPECT_EQ(list.experienceSets[0].name, "a");
    EXPECT_EQ(list.experienceSets[1].name, "garden");
}

// Each edit of the playlist changes the entries and their rows, and is undone and redone.
TEST_F(ToolPlaylistEditorTest, EachEntryEditChangesTheListAndUndoes) {
    Experience harbour("Harbour");
    harbour.screenshotURL = "http://store.test/harbour-shot.png";
    harbour.iconURL = "http://store.test/harbour-icon.png";
    dir.Write("picks/harbour.lumo", IO::Json::Write(harbour, IO::JsonStyle::Pretty));
    dir.Write("picks/notes.txt", "not an experience");
    auto choose = [&](const std::string& name) {
        scene.playlistEntries->OnClickAddPlayListSet();
        ASSERT_TRUE(Tool::FileBrowser::IsOpen());
        scene.browser->ShowDirectory(dir.Str() + "/picks");
        for (const auto& item : scene.browser->Rows())
            if (item->itemName == name) item->ButtonClick();
        scene.browser->OpenFileButtonClick();
        engine.RunFrames(2);
    };
    // Looked up on every call, so no reference is kept to a playlist object that reopening, undo
    // or redo may replace.
    auto list = [&]() -> Player::LumoPlayList& { return *scene.tool->currentLumoPlayList; };
    // The check runs twice, after the edit and again after redo, so it may rely only on what holds
    // at both moments.
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::function<void()> check;
        // Rows shown right after the edit (an entry that is no experience file waits for a rebuild).
        size_t rows;
    };
    const Case cases[] = {
        {"an experience file added", [&] { choose("harbour.lumo"); },
         [&] {
             ASSERT_EQ(list().experienceSets.size(), 3u);
             const ExperienceSet& added = list().experienceSets[2];
             // The name comes from the file, harbour.lumo without its extension, not from the
             // experience, whose name is "Harbour".
             EXPECT_EQ(added.name, "harbour");
             EXPECT_EQ(added.screenshotURL, harbour.screenshotURL);
             EXPECT_EQ(added.iconURL, harbour.iconURL);
             EXPECT_EQ(scene.playlistEntries->Rows()[2]->ExperienceID(), added.experienceID);
         },
         3},
        {"another file added", [&] { choose("notes.txt"); },
         [&] {
             ASSERT_EQ(list().experienceSets.size(), 3u);
             EXPECT_EQ(list().experienceSets[2].name, "experience");
             // Looking up the new ID must lead back to index 2; an ID shared with a or b could
             // lead to theirs.
             EXPECT_EQ(list().GetExperienceIndexWithID(list().experienceSets[2].experienceID), 2)
                 << "an ID of its own";
         },
         2},
        {"an entry removed", [&] { scene.playlistEntries->Rows()[0]->OnClickRemove(); },
         [&] {
             ASSERT_EQ(list().experienceSets.size(), 1u);
             EXPECT_EQ(list().experienceSets[0].name, "b");
         },
         1},
        {"an entry made the main one", [&] { scene.playlistEntries->Rows()[1]->OnClickMakeHomeExp(); },
         [&] { EXPECT_EQ(list().mainExperience, "b"); }, 2},
        {"an entry renamed", [&] { scene.playlistEntries->Rows()[1]->OnNameChanged("garden"); },
         [&] {
             EXPECT_EQ(list().experienceSets[1].name, "garden");
             EXPECT_EQ(scene.playlistEntries->Rows()[1]->experienceNameField->text(), "garden");
         },
         2},
    };
    auto json = [&] { return IO::Json::Write(list(), IO::JsonStyle::Compact); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPlaylist({ExperienceSet("a", "", ""), ExperienceSet("b", "", "")});
        // Taken after opening, so anything that opening itself changes in the list is part of the
        // baseline.
        const std::string before = json();
        c.edit();
        engine.RunFrames(2);
        c.check();
        EXPECT_EQ(scene.playlistEntries->Rows().size(), c.rows);
        EXPECT_TRUE(scene.tool->IsDirty());
        const std::string after = json();
        // One undo must take back the whole edit: the list matches its snapshot, two rows are
        // shown again and the tool is no longer dirty.
        scene.tool->OnClickUndo();
        engine.RunFrames(2);
        EXPECT_EQ(json(), before);
        EXPECT_EQ(scene.playlistEntries->Rows().size(), 2u);
        EXPECT_FALSE(scene.tool->IsDirty());
        scene.tool->OnClickRedo();
        engine.RunFrames(2);
        EXPECT_EQ(json(), after);
        c.check();
        // After redo the rows match the list again, so the entry added from notes.txt now has its
        // row: three, where c.rows was 2 right after the edit.
        EXPECT_EQ(scene.playlistEntries->Rows().size(), list().experienceSets.size()) << "rebuilt";
    }
}

}  // namespace
}  // namespace Lumo::Testing
