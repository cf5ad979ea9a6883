// The bulk downloader's screen: one line per experience URL (a toggle, the "Status" and "Url"
// texts), and the buttons to download the ticked experiences, stop, and delete their content,
// all driven by a DownloadLumoFilesAndVideosController on the screen's root.
//
// The builder makes the screen under a given parent (a canvas, or an object below one) with the
// UI toolkit's own buttons and toggles, so the mouse and anything else the canvas's event
// system serves can use it:
//
//     auto screen = BuildBulkDownloaderScreen(engine, *canvasObject, {"http://store/experiences/A.lumo"});
//     screen.root->SetActive(false);  // e.g. until a menu state shows it
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Engine.h"

namespace Lumo {
class DownloadLumoFilesAndVideosController;
namespace UI {
class Button;
}
}  // namespace Lumo

namespace Lumo::App {

struct BulkDownloaderScreen {
    SceneObject* root = nullptr;
    DownloadLumoFilesAndVideosController* controller = nullptr;
    // The lines, one child per URL.
    SceneObject* lines = nullptr;
    UI::Button* downloadButton = nullptr;
    UI::Button* stopButton = nullptr;
    UI::Button* deleteButton = nullptr;
};

// Builds the screen under `parent`, `size` pixels large and centred on it, with a line for each
// URL. The screen is active when the builder returns (its controller wakes then).
BulkDownloaderScreen BuildBulkDownloaderScreen(Engine& engine, SceneObject& parent,
                                               const std::vector<std::string>& lumoFileURLs,
                                               Vector2 size = {900, 620});

}  // namespace Lumo::App
