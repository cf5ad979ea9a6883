// The file browser on a real temporary folder tree, and the Linux places it offers as drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/tests/ToolTestScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tool/FileBrowser.h"
#include "tool/FileSystemRoots.h"
#include "tool/ToolConfirmDialog.h"

namespace Lumo::Testing {
namespace {

using Tool::FileBrowser;
using Tool::FileBrowserView;

// Drives the file browser inside the shared tool scene against folders written to a temporary
// tree, then reads the outcome from the view, the preferences and the disk. Rows are clicked by
// index, so an index is valid only for the folder shown just before it. RowNames turns the rows
// into strings such as "dir a" and "file m.txt", letting one comparison check kind, name and
// order. The last two tests need no scene and call the parser and the root lookup directly on
// prepared text and files.
std::vector<std::string> RowNames(const FileBrowserView& view) {
    std::vector<std::string> names;
    for (const auto& row : view.Rows()) names.push_back((row->isFile ? "file " : "dir ") + row->itemName);
    return names;
}

TEST_F(ToolTest, TheBrowserListsFoldersThenFilesAndHandsOverTheChosenFile) {
    // Written out of order (b before a, z before m), so the sorted rows expected below cannot
    // simply be the order of creation.
    dir.Write("tree/b/inner.txt", "x");
    dir.Write("tree/a/.keep", "");
    dir.Write("tree/z.lumo", "{}");
    dir.Write("tree/m.txt", "x");
    Open();
    std::string chosen;
    FileBrowser::OpenFileBrowser([&](const std::string& path) { chosen = path; });
    ASSERT_TRUE(FileBrowser::IsOpen());
    FileBrowserView& view = *scene.browser;
    // With no folder remembered it opens at the first drive.
    EXPECT_EQ(view.currentPath, dir.Str() + "/");
    view.ShowDirectory(dir.Str() + "/tree");
    EXPECT_EQ(RowNames(view), (std::vector<std::string>{"dir a", "dir b", "file m.txt", "file z.lumo"}));
    EXPECT_EQ(view.PathText->text, dir.Str() + "/tree/");
    EXPECT_FALSE(view.OpenFileButton->interactable);

    view.OpenFileButtonClick();  // nothing chosen: ignored
    EXPECT_TRUE(FileBrowser::IsOpen());
    // Row 1 is "dir b". Clicking a folder enters it at once, and the rows are replaced by that
    // folder's contents.
    view.Rows()[1]->ButtonClick();
    EXPECT_EQ(RowNames(view), (std::vector<std::string>{"file inner.txt"}));
    view.PreviousFolder();
    EXPECT_EQ(view.currentPath, dir.Str() + "/tree/");
    // Back in tree, row 3 is z.lumo. Clicking a file only selects it; the callback result and the
    // closing follow from the open button.
    view.Rows()[3]->ButtonClick();
    EXPECT_EQ(view.SelectedFileText->text, "Selected file: z.lumo");
    EXPECT_TRUE(view.OpenFileButton->interactable);
    view.OpenFileButtonClick();
    EXPECT_EQ(chosen, dir.Str() + "/tree/z.lumo");
    EXPECT_FALSE(FileBrowser::IsOpen());

    // It opens again in the folder it showed last.
    FileBrowser::OpenFileBrowser([](const std::string&) {});
    EXPECT_EQ(view.currentPath, dir.Str() + "/tree/");
    EXPECT_EQ(preferences.GetString("CurrentFileBrowserPath"), dir.Str() + "/tree/");
}

TEST_F(ToolTest, AnUnreadableFolderShowsNoRowsAndTheRootHasNoParent) {
    Open();
    FileBrowser::OpenFileBrowser([](const std::string&) {});
    FileBrowserView& view = *scene.browser;
    view.ShowDirectory(dir.Str() + "/does-not-exist");
    EXPECT_TRUE(view.Rows().empty());
    view.ShowDirectory("/");
    view.PreviousFolder();
    EXPECT_EQ(view.currentPath, "/");
}

TEST_F(ToolTest, SaveAsAsksBeforeItReplacesAnotherFile) {
    WriteTour();
    const std::string other = dir.Write("work/other.lumo", "{\"name\":\"Other\"}");
    Open("tour");
    scene.tool->OnClickSaveExperienceAs();
    FileBrowserView& view = *scene.browser;
    ASSERT_TRUE(view.saving);
    view.ShowDirectory(dir.Str() + "/work");
    view.saveNameField->SetText("other.lumo");
    view.OpenFileButtonClick();
    ASSERT_TRUE(scene.dialog->IsOpen());
    // Asking must not touch the disk: the old content stays until the dialog is confirmed.
    EXPECT_EQ(dir.Read("work/other.lumo"), "{\"name\":\"Other\"}");
    scene.dialog->Confirm();
    EXPECT_EQ(Experience::LoadExperienceFromLocalFile(other).name, "Tour");
    EXPECT_EQ(scene.tool->currentFileName, "other.lumo");
    // A new name needs no question.
    scene.tool->OnClickSaveExperienceAs();
    // The typed name has no extension, yet the file appears as fresh.lumo. It lands in work
    // without another ShowDirectory, since the browser reopens where it was.
    view.saveNameField->SetText("fresh");
    view.OpenFileButtonClick();
    EXPECT_FALSE(scene.dialog->IsOpen());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "work/fresh.lumo"));
}

TEST(FileSystemRoots, UserFoldersComeFromTheUserDirsFile) {
    const std::string text =
        "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"/data/music\"\n"
        "XDG_TEMPLATES_DIR=\"$HOME/\"\nnot a line\n";
    // $HOME becomes /home/me and a closing slash is added. The templates line names the home
    // folder itself and is dropped, as are the comment and the line without an assignment.
    EXPECT_EQ(Tool::ParseUserDirs(text, "/home/me"),
              (std::vector<std::string>{"/home/me/Desktop/", "/data/music/"}));
}

TEST(FileSystemRoots, RootsAreTheRootHomeUserFoldersAndMountedVolumes) {
    TempDir dir;
    dir.Write("home/Videos/.keep", "");
    dir.Write("media/usb stick/.keep", "");
    // The Gone folder is not created, so its line must yield no root: a user folder is listed only
    // if it exists.
    const std::string userDirs = dir.Write("user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Videos\"\nXDG_GONE_DIR=\"$HOME/Gone\"\n");
    // The mount table escapes the space.
    const std::string mounts = dir.Write(
        "mounts", "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + dir.Str() + "/media/usb\\040stick vfat rw 0 0\n");
    Tool::FileSystemRootsSource source{dir.Str() + "/home", userDirs, mounts};
    const std::vector<std::string> roots = Tool::FileSystemRoots(source);
    EXPECT_EQ(roots, (std::vector<std::string>{"/", dir.Str() + "/home/", dir.Str() + "/home/Videos/"}))
        << "mounted volumes outside /media, /run/media and /mnt are not listed";
}

}  // namespace
}  // namespace Lumo::Testing
