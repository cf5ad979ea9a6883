// The tool's file browser: a panel inside the window that lists the folders and files of the
// local disks and hands the chosen file's path to a callback. Its "drives" are the places of
// FileSystemRoots (the root, the home folder, the XDG user folders, the mounted volumes);
// paths are joined with "/". It opens in the folder it showed last ("CurrentFileBrowserPath").
// For Save As it also has a name field: the answer is the shown folder plus that name.
//
// FileBrowser finds the one view among the children (active or not) of every canvas of the
// scene on first use. FileBrowserView shows one folder as rows (folders first, then files, each
// sorted by name); DiskContentItemScript is one row. A folder that cannot be listed shows the
// rows made before the error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Button;
class Dropdown;
class Image;
class InputField;
class ScrollRect;
class Text;
}  // namespace Lumo::UI

namespace Lumo::Tool {

class FileBrowserView;

class FileBrowser {
public:
    using Callback = std::function<void(const std::string& path)>;
    static inline Callback BrowserCallback;

    static void OpenFileBrowser(Callback callback);
    // The browser with a name field, for saving: the callback hears the folder plus the name.
    static void OpenFileBrowserForSave(Callback callback, const std::string& suggestedName);
    static bool IsOpen();
    static void Close();
    // The scene's view; null when there is none.
    static FileBrowserView* View();
};

class DiskContentItemScript : public Component {
public:
    Ref<UI::Image> IconField;
    Ref<UI::Text> NameField;
    Ref<UI::Image> FolderIcon;
    Ref<UI::Image> FileIcon;
    std::string itemPath;
    std::string itemName;
    bool isFile = false;
    Ref<FileBrowserView> browserScript;

    void ButtonClick();
};

class FileBrowserView : public Component {
public:
    Ref<UI::Dropdown> DriveListDropdown;
    Ref<UI::Text> PathText;
    Ref<UI::ScrollRect> ContentScrollrect;
    Ref<UI::Text> SelectedFileText;
    Ref<UI::Button> OpenFileButton;
    Ref<SceneObject> DiskContentPlace;
    // Builds one row under the content place (the engine has no cloning).
    std::function<DiskContentItemScript*(SceneObject& place)> itemTemplate;
    // The save mode's name field and the label of the open button.
    Ref<UI::InputField> saveNameField;
    Ref<UI::Text> openButtonLabel;
    std::string SelectEventName;
    std::string OpenFilePath;
    std::string systemDrive;
    std::string currentPath;
    double shownTime = -1;

    // The drives are read once when the view is created; tests may set them before it shows.
    std::vector<std::string> drives;
    bool saving = false;

    void Awake() override;
    void OnEnable() override;

    void ShowDirectory(const std::string& path);
    void DriveChanged(int dropdownIndex);
    void PreviousFolder();
    void OpenRootDirectory();
    void OpenStreamingAssetsDirectory();
    void OpenFileButtonClick();
    void CloseFileBrowser();
    void SelectFile(const std::string& path, const std::string& name);

    const std::vector<Ref<DiskContentItemScript>>& Rows() const { return rows_; }

private:
    void FillDrives();
    int DriveIndexOf(const std::string& path) const;
    void ClearRows();
    void AddRow(const std::string& path, const std::string& name, bool file);

    std::vector<Ref<DiskContentItemScript>> rows_;
};

}  // namespace Lumo::Tool
