// The authoring tool's scenes: "Tool", the editor (the video around the camera, the pins and
// their menus, the top bar with the file commands, the side panel with the video sets or the
// playlist entries, the settings panels, the question dialog and the file browser), and
// "ToolPreview", the player scene showing the experience the editor saved for the preview,
// with a button back to the editor. Tests and the program build the same scenes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/PlayerSettings.h"

namespace Lumo {
class Engine;
class MultiMediaController;
class SceneObject;
class StatusTextView;
}  // namespace Lumo
namespace Lumo::Media {
class VideoPlayer;
}
namespace Lumo::Tool {
class FileBrowserView;
class ToolConfirmDialog;
class ToolController;
class ToolEditorSettingsView;
class ToolExperienceSettingsView;
class ToolInputManager;
class ToolLeftClickExperienceMenuController;
class ToolLeftClickInfoMenuController;
class ToolLeftClickPinMenuController;
class ToolPinsController;
class ToolPlaybackController;
class ToolPlayListEntreesController;
class ToolPreviewController;
class ToolRightClickMenuController;
class ToolVideoEntreesController;
}  // namespace Lumo::Tool

namespace Lumo::App {

struct ToolSceneOptions {
    // The content store's base URL the preview reads from; its "Experiences/" folder holds the
    // saved preview.
    std::string previewFolderUrl = "http://localhost/lumo-preview/";
    // Where bare file names resolve (the working folder when empty).
    std::string workingFolder;
    bool isPlaylistTool = false;
    // The file the first editor scene opens (later ones start from the preview's return or
    // a new document).
    std::string openFile;
    // The file browser's drives; the machine's roots when empty.
    std::vector<std::string> drives;
};

struct ToolScene {
    Tool::ToolController* tool = nullptr;
    Tool::ToolInputManager* input = nullptr;
    Tool::ToolPinsController* pins = nullptr;
    Tool::ToolRightClickMenuController* rightMenu = nullptr;
    Tool::ToolLeftClickPinMenuController* pinMenu = nullptr;
    Tool::ToolLeftClickInfoMenuController* infoMenu = nullptr;
    Tool::ToolLeftClickExperienceMenuController* experienceMenu = nullptr;
    Tool::ToolVideoEntreesController* videoEntries = nullptr;
    Tool::ToolPlayListEntreesController* playlistEntries = nullptr;
    // The playback bar of the experience editor (none in the playlist editor).
    Tool::ToolPlaybackController* playback = nullptr;
    Tool::ToolExperienceSettingsView* experienceSettings = nullptr;
    Tool::ToolEditorSettingsView* editorSettings = nullptr;
    Tool::ToolConfirmDialog* dialog = nullptr;
    Tool::FileBrowserView* browser = nullptr;
    MultiMediaController* media = nullptr;
    Media::VideoPlayer* video = nullptr;
    StatusTextView* status = nullptr;
    SceneObject* camera = nullptr;
    SceneObject* pinsParent = nullptr;
};

inline constexpr int kToolCanvasSortingOrder = 10;

// Builds the editor into the engine's active scene.
ToolScene BuildToolScene(Engine& engine, const PlayerSettings& settings, const ToolSceneOptions& options);
// Builds the preview: the player scene set to read the preview folder, and the way back.
Tool::ToolPreviewController* BuildToolPreviewScene(Engine& engine, const PlayerSettings& settings,
                                                   const ToolSceneOptions& options);
// Registers both scenes; `onTool` hears each editor scene built (tests keep its parts).
void RegisterToolScenes(Engine& engine, const PlayerSettings& settings, const ToolSceneOptions& options,
                        std::function<void(const ToolScene&)> onTool = {});

}  // namespace Lumo::App
