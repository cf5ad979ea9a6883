// The names the authoring tool shares with its preferences store and its scenes: preference
// keys, scene names and the default file names. Everything in tool/ and app/ reads them here.
#pragma once

namespace Lumo::Tool {

inline constexpr const char* kAutoSaveActiveKey = "AutoSaveActive";
inline constexpr const char* kLoadToolPreviewFileNameKey = "LoadToolPreviewFileName";
inline constexpr const char* kToolMouseSensitivityKey = "ToolMouseSensitivity";
inline constexpr const char* kToolScrollSensitivityKey = "ToolScrollSensitivity";
inline constexpr const char* kCurrentFileBrowserPathKey = "CurrentFileBrowserPath";
inline constexpr const char* kVideoPathTypeKey = "videoPathTypeDropdown.value";
inline constexpr const char* kScreenshotPathTypeKey = "screenshotPathTypeDropdown.value";
inline constexpr const char* kExperienceIconPathTypeKey = "experienceIconPathTypeDropdown.value";

inline constexpr const char* kToolSceneName = "Tool";
inline constexpr const char* kToolPreviewSceneName = "ToolPreview";
inline constexpr const char* kDefaultAutosaveFileName = "autosave";

}  // namespace Lumo::Tool
