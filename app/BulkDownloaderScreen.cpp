/*
 * Builds the bulk download screen in code. Small helpers make the labels, boxes and buttons by
 * pixel position, MakeLine puts one line per URL together, and the builder lays them out and hands
 * the lines to the controller, whose methods the three buttons call. The root stays inactive until
 * all of that is in place, so the controller wakes with its URLs, lines and stop button set.
 */
#include "app/BulkDownloaderScreen.h"

#include <algorithm>

#include "app/UiLayout.h"
#include "delivery/DownloadLumoFilesAndVideosController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Lumo::App {

namespace {

constexpr float kLineHeight = 40;
constexpr float kMinLineHeight = 26;
constexpr float kMargin = 20;
const Color kPanel{0.08f, 0.09f, 0.11f, 0.92f};
const Color kButtonFace{0.22f, 0.42f, 0.75f, 1};

UI::Text& Label(Engine& engine, SceneObject& parent, const char* name, const std::string& text, Vector2 position,
                Vector2 size, UI::TextAnchor alignment = UI::TextAnchor::MiddleLeft) {
    SceneObject& object = engine.CreateObject(name, &parent);
    PlaceTopLeft(object, position, size);
    return AddLabel(object, text, 20, alignment);
}

// hitByRays decides whether the box takes pointer hits. Decoration drawn over a control passes
// false, so that clicks reach the control below.
UI::Image& Box(Engine& engine, SceneObject& parent, const char* name, Color color, Vector2 position, Vector2 size,
               bool hitByRays) {
    SceneObject& object = engine.CreateObject(name, &parent);
    PlaceTopLeft(object, position, size);
    auto& image = object.AddComponent<UI::Image>();
    image.color = color;
    image.raycastTarget = hitByRays;
    return image;
}

UI::Button& MakeButton(Engine& engine, SceneObject& parent, const char* name, const std::string& text,
                       Vector2 position, Vector2 size) {
    UI::Image& face = Box(engine, parent, name, kButtonFace, position, size, true);
    auto& button = face.gameObject().AddComponent<UI::Button>();
    button.targetGraphic = &face;
    Label(engine, face.gameObject(), "Label", text, {0, 0}, size, UI::TextAnchor::MiddleCenter);
    return button;
}

void MakeLine(Engine& engine, SceneObject& lines, size_t index, float width, float height) {
    SceneObject& line = engine.CreateObject("Line " + std::to_string(index + 1), &lines);
    PlaceTopLeft(line, {0, static_cast<float>(index) * height}, {width, height - 4});
    // The box shrinks with the line: a height of 40 gives min(28, 32) = 28, a height of 26 gives
    // 18. The 4 taken off the line height is the gap to the next line, and the box is centred in
    // what is left, at 4 and 2 pixels from the top.
    const float box = std::min(28.0f, height - 8);
    UI::Image& face = Box(engine, line, "Toggle", Color{0.9f, 0.9f, 0.9f, 1}, {0, (height - 4 - box) / 2}, {box, box}, true);
    // 0.18 + 0.64 + 0.18 = 1 centres the mark in the box.
    UI::Image& check = Box(engine, face.gameObject(), "Check", kButtonFace, {box * 0.18f, box * 0.18f},
                           {box * 0.64f, box * 0.64f}, false);
    auto& toggle = face.gameObject().AddComponent<UI::Toggle>();
    toggle.targetGraphic = &face;
    toggle.graphic = &check;
    check.gameObject().SetActive(false);
    UI::Image* shown = &check;
    // The mark is hidden to begin with and then follows the toggle. The captured pointer is to a
    // child of the toggle's own object, so it lives as long as the toggle does.
    toggle.onValueChanged.Add([shown](bool on) { shown->gameObject().SetActive(on); });
    Label(engine, line, "Url", "", {44, 0}, {width * 0.6f - 44, height - 4});
    Label(engine, line, "Status", "", {width * 0.6f, 0}, {width * 0.4f, height - 4});
}

}  // namespace

BulkDownloaderScreen BuildBulkDownloaderScreen(Engine& engine, SceneObject& parent,
                                               const std::vector<std::string>& lumoFileURLs, Vector2 size) {
    BulkDownloaderScreen screen;
    // Filled in before it wakes, as a saved scene would be.
    SceneObject& root = engine.CreateObject("Bulk downloads", &parent);
    root.SetActive(false);
    auto& rect = root.AddComponent<UI::RectTransform>();
    rect.sizeDelta = size;
    root.AddComponent<UI::Image>().color = kPanel;

    const float width = size.x - 2 * kMargin;
    Label(engine, root, "Title", "Bulk downloads", {kMargin, 10}, {width, 36});
    SceneObject& lines = engine.CreateObject("Lines", &root);
    // 56 pixels go to the title and 70 to the buttons, so the default height of 620 leaves 494.
    const float listHeight = std::max(kLineHeight, size.y - 56 - 70);
    PlaceTopLeft(lines, {kMargin, 56}, {width, listHeight});
    // Lines close up to keep a long pick above the buttons, down to what a toggle needs.
    const float lineHeight = lumoFileURLs.empty()
                                 ? kLineHeight
                                 : std::clamp(listHeight / static_cast<float>(lumoFileURLs.size()), kMinLineHeight, kLineHeight);
    // With those 494 pixels, 12 URLs get the full 40 each and 16 get 494 / 16, about 30.9.
    for (size_t i = 0; i < lumoFileURLs.size(); ++i) MakeLine(engine, lines, i, width, lineHeight);

    // Three buttons with two gaps between them: at a screen width of 900 each gets (860 - 40) / 3,
    // about 273.
    const float buttonWidth = (width - 2 * kMargin) / 3;
    const float buttonsTop = size.y - 60;
    screen.downloadButton = &MakeButton(engine, root, "Download", "Download selected", {kMargin, buttonsTop},
                                        {buttonWidth, 44});
    screen.stopButton = &MakeButton(engine, root, "Stop", "Stop", {2 * kMargin + buttonWidth, buttonsTop},
                                    {buttonWidth, 44});
    screen.deleteButton = &MakeButton(engine, root, "Delete", "Delete selected",
                                      {3 * kMargin + 2 * buttonWidth, buttonsTop}, {buttonWidth, 44});

    auto& controller = root.AddComponent<DownloadLumoFilesAndVideosController>();
    controller.lumoFileURLs = lumoFileURLs;
    controller.entreesParent = &lines;
    controller.stopButton = screen.stopButton;
    // The handlers hold a Ref and do nothing once the controller is gone; a plain pointer would
    // dangle if a button outlived it.
    const Ref<DownloadLumoFilesAndVideosController> bound(&controller);
    screen.downloadButton->onClick.Add([bound] {
        if (bound)
            bound->OnClickDownloadSelected();
    });
    screen.stopButton->onClick.Add([bound] {
        if (bound)
            bound->OnClickStopDownload();
    });
    screen.deleteButton->onClick.Add([bound] {
        if (bound)
            bound->OnClickDeleteSelected();
    });

    screen.root = &root;
    screen.controller = &controller;
    screen.lines = &lines;
    root.SetActive(true);
    return screen;
}

}  // namespace Lumo::App
