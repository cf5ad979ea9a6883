/*
 * Shows one folder of the local disks at a time as rows and passes the chosen path to a callback.
 * An open call stores the callback, sets the mode and switches the panel off and on, so that
 * OnEnable refills the drive list and ends in ShowDirectory, the step that every change of folder
 * goes through. Clicking a file row just marks a choice; OpenFileButtonClick turns that choice, or
 * the typed name when saving, into the answer. The shown folder is kept with a trailing slash and
 * written to the preferences, which is where the next opening starts.
 */
#include "tool/FileBrowser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "tool/FileSystemRoots.h"
#include "tool/ToolKeys.h"

namespace Lumo::Tool {

namespace {

namespace fs = std::filesystem;

// Folder paths are compared and joined as plain text, which works because they end in a slash. An
// empty path becomes "/".
std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// Walks the tree depth first without looking at active flags, since a closed browser is an
// inactive object and must still be found.
void FindViews(const SceneObject& object, std::vector<FileBrowserView*>& out) {
    if (auto* view = object.GetComponent<FileBrowserView>())
        out.push_back(view);
    for (const SceneObject* child : object.children()) FindViews(*child, out);
}

// Lives as long as the process, so it can outlast a scene; View checks it before each use.
Ref<FileBrowserView>& CachedView() {
    static Ref<FileBrowserView> view;
    return view;
}

}  // namespace

FileBrowserView* FileBrowser::View() {
    Ref<FileBrowserView>& cached = CachedView();
    // A view that is about to be destroyed still exists for the moment, so it is passed over and
    // the scene is searched again.
    if (cached && !cached->gameObject().IsMarkedForDestruction())
        return cached.Get();
    Engine* engine = Engine::Current();
    if (!engine)
        return nullptr;
    std::vector<FileBrowserView*> views;
    for (UI::Canvas* canvas : engine->FindObjectsOfType<UI::Canvas>()) FindViews(canvas->gameObject(), views);
    if (views.empty())
        return nullptr;
    if (views.size() > 1)
        Log::Warning("You have multiple file browser instances in your scene! You only need one");
    cached = views.front();
    return views.front();
}

// Replaces any callback still waiting from an earlier opening; that one is dropped without being
// called.
void FileBrowser::OpenFileBrowser(Callback callback) {
    BrowserCallback = std::move(callback);
    if (FileBrowserView* view = View()) {
        // The mode must be set before the panel is activated, because OnEnable reads it for the
        // name field and the button label.
        view->saving = false;
        // Switching off first makes the activation a real change even when the browser is already
        // showing, so its content is rebuilt.
        view->gameObject().SetActive(false);
        view->gameObject().SetActive(true);
    }
}

void FileBrowser::OpenFileBrowserForSave(Callback callback, const std::string& suggestedName) {
    BrowserCallback = std::move(callback);
    if (FileBrowserView* view = View()) {
        view->saving = true;
        view->gameObject().SetActive(false);
        view->gameObject().SetActive(true);
        if (view->saveNameField)
            view->saveNameField->SetTextWithoutNotify(suggestedName);
    }
}

bool FileBrowser::IsOpen() {
    const FileBrowserView* view = View();
    return view && view->gameObject().activeSelf();
}

void FileBrowser::Close() {
    if (FileBrowserView* view = View())
        view->CloseFileBrowser();
}

// A folder row opens at once, while a file row is merely selected and waits for the open button.
void DiskContentItemScript::ButtonClick() {
    FileBrowserView* browser = browserScript.Get();
    if (!browser)
        return;
    if (isFile)
        browser->SelectFile(itemPath, itemName);
    else
        browser->ShowDirectory(itemPath);
}

void FileBrowserView::Awake() {
    systemDrive = "/";
    // A list that was filled beforehand is kept, which lets a caller restrict the drives.
    if (drives.empty())
        drives = FileSystemRoots();
}

void FileBrowserView::OnEnable() {
    shownTime = engine().time().realtimeSinceStartup;
    FillDrives();
    if (saveNameField)
        saveNameField->gameObject().SetActive(saving);
    if (openButtonLabel)
        openButtonLabel->text = saving ? "Save" : "Open";
}

int FileBrowserView::DriveIndexOf(const std::string& path) const {
    // The longest drive the path lies in: "/home/me/Videos/" before "/home/me/" before "/".
    int best = -1;
    size_t bestLength = 0;
    // The added slash keeps "/home/me2" from matching the drive "/home/me/". The result is -1 when
    // no drive contains the path.
    const std::string folder = WithSlash(path);
    for (size_t i = 0; i < drives.size(); ++i) {
        if (folder.compare(0, drives[i].size(), drives[i]) == 0 && drives[i].size() >= bestLength) {
            best = static_cast<int>(i);
            bestLength = drives[i].size();
        }
    }
    return best;
}

void FileBrowserView::FillDrives() {
    const IO::Preferences& preferences = IO::Preferences::Current();
    currentPath = preferences.HasKey(kCurrentFileBrowserPathKey) ? preferences.GetString(kCurrentFileBrowserPathKey)
                                                                 : std::string();
    // The remembered folder may have been deleted or unmounted since; the selected drive is shown
    // instead.
    if (!currentPath.empty() && !fs::is_directory(currentPath))
        currentPath.clear();
    // Without a match the index -1 becomes 0, the first entry.
    const int selected = std::max(0, DriveIndexOf(currentPath.empty() ? systemDrive : currentPath));
    if (UI::Dropdown* list = DriveListDropdown.Get()) {
        list->ClearOptions();
        list->AddOptions(drives);
        // Set silently, so that a change handler leading to DriveChanged cannot replace the
        // remembered folder with the top of its drive.
        list->SetValueWithoutNotify(selected);
        list->RefreshShownValue();
    }
    if (!currentPath.empty())
        ShowDirectory(currentPath);
    else if (!drives.empty())
        ShowDirectory(drives[static_cast<size_t>(selected)]);
}

void FileBrowserView::ClearRows() {
    for (Ref<DiskContentItemScript>& row : rows_) {
        // A row may already be gone together with its parent, in which case its reference is
        // empty.
        if (row)
            row->gameObject().Destroy();
    }
    rows_.clear();
}

void FileBrowserView::AddRow(const std::string& path, const std::string& name, bool file) {
    if (!itemTemplate || !DiskContentPlace)
        return;
    DiskContentItemScript* row = itemTemplate(*DiskContentPlace);
    if (!row)
        return;
    row->itemPath = path;
    row->itemName = name;
    row->isFile = file;
    row->browserScript = this;
    row->gameObject().SetName(name);
    if (row->NameField)
        row->NameField->text = name;
    if (row->FolderIcon)
        row->FolderIcon->gameObject().SetActive(!file);
    if (row->FileIcon)
        row->FileIcon->gameObject().SetActive(file);
    row->gameObject().SetActive(true);
    rows_.emplace_back(row);
}

void FileBrowserView::ShowDirectory(const std::string& path) {
    // This copy is needed: the argument can be currentPath itself or the itemPath of a row that
    // ClearRows destroys below.
    const std::string folder = WithSlash(path);
    currentPath = folder;
    IO::Preferences::Current().SetString(kCurrentFileBrowserPathKey, folder);
    if (SelectedFileText)
        SelectedFileText->text.clear();
    OpenFilePath.clear();
    if (OpenFileButton)
        OpenFileButton->interactable = saving;
    ClearRows();

    std::vector<std::string> folders, files;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // A separate error code keeps one entry with an unreadable type, such as a broken link,
        // from ending the listing; it is listed as a file.
        std::error_code typeError;
        const bool isFolder = it->is_directory(typeError);
        (isFolder ? folders : files).push_back(it->path().filename().string());
    }
    // The order is by byte value, so "Zoo" comes before "apple".
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    // Folder paths get their slash here, file paths do not: "/home/me/" gives "/home/me/Videos/"
    // and "/home/me/a.json".
    for (const std::string& name : folders) AddRow(folder + name + "/", name, false);
    for (const std::string& name : files) AddRow(folder + name, name, true);

    if (PathText)
        PathText->text = folder;
    if (ContentScrollrect)
        ContentScrollrect->SetVerticalNormalizedPosition(1);
}

void FileBrowserView::SelectFile(const std::string& path, const std::string& name) {
    if (SelectedFileText)
        SelectedFileText->text = "Selected file: " + name;
    OpenFilePath = path;
    // When saving, picking an existing file takes over its name; the answer is then built from
    // this field, not from OpenFilePath.
    if (saveNameField)
        saveNameField->SetTextWithoutNotify(name);
    if (OpenFileButton)
        OpenFileButton->interactable = true;
}

void FileBrowserView::DriveChanged(int dropdownIndex) {
    if (dropdownIndex < 0 || dropdownIndex >= static_cast<int>(drives.size()))
        return;
    ShowDirectory(drives[static_cast<size_t>(dropdownIndex)]);
    // Needed when the call did not come from the list itself, as with OpenRootDirectory.
    if (DriveListDropdown)
        DriveListDropdown->SetValueWithoutNotify(dropdownIndex);
}

void FileBrowserView::PreviousFolder() {
    // The first parent_path just removes the trailing slash: "/home/me/" becomes "/home/me", and
    // the second one gives "/home". For "/" the result is the root itself and nothing happens.
    const fs::path folder = fs::path(WithSlash(currentPath)).parent_path();
    if (folder == folder.root_path())
        return;
    ShowDirectory(folder.parent_path().string());
}

void FileBrowserView::OpenRootDirectory() {
    auto it = std::find(drives.begin(), drives.end(), systemDrive);
    // Falls back to the first drive; with no drives at all, DriveChanged rejects index 0.
    DriveChanged(it == drives.end() ? 0 : static_cast<int>(it - drives.begin()));
}

void FileBrowserView::OpenStreamingAssetsDirectory() {
    OpenRootDirectory();
}

void FileBrowserView::OpenFileButtonClick() {
    std::string chosen = OpenFilePath;
    if (saving) {
        const std::string name = saveNameField ? saveNameField->text() : std::string();
        // A name, not a path: the file goes into the folder shown.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
            return;
        chosen = WithSlash(currentPath) + name;
    }
    if (chosen.empty())
        return;
    // The callback is taken out before anything else runs, so it is called at most once and may
    // open the browser again, storing a new callback, without disturbing the one in progress.
    FileBrowser::Callback callback = std::exchange(FileBrowser::BrowserCallback, nullptr);
    CloseFileBrowser();
    if (callback)
        callback(chosen);
}

void FileBrowserView::CloseFileBrowser() {
    // Closing this way does not call the callback, which stays stored until the next opening
    // replaces it.
    gameObject().SetActive(false);
}

}  // namespace Lumo::Tool
