// The home menu in a window on a private X server: the sphere shows its material's picture
// (a green "video"), opening the menu puts the still picture there and shows a page of three
// experience cards with their previews and numbered page buttons; a mouse click on the third
// page button turns to the last card, the thumbnail shows the sphere's picture through its
// material, and closing gives the sphere its video back. Checked by pixels; the screenshot is
// also saved beside the test program as "home-menu.png".
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HomeMenu.h"
#include "app/tests/VRKeyboardWindowHost.h"
#include "app/tests/WindowTestSupport.h"
#include "gaze_ui/GazeUIButtonWithStates.h"
#include "gaze_ui/GazeUIManager.h"
#include "menus/ExperiencesListPagingController.h"
#include "menus/HomeMenuController.h"
#include "platform/backends/sdl_gl/ViewProjection.h"
#include "platform/backends/sdl_gl/testing/SdlInput.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModules.h"
#include "platform/ui/Material.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Sprite.h"

namespace Lumo::Testing {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 450;

std::shared_ptr<Media::Texture> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, int w = 8, int h = 8) {
    auto texture = std::make_shared<Media::Texture>();
    texture->width = w;
    texture->height = h;
    for (int i = 0; i < w * h; ++i) texture->rgba.insert(texture->rgba.end(), {r, g, b, 255});
    return texture;
}

bool Near(Rgb a, Rgb b, int tolerance = 24) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class HomeMenuWindowTest : public XvfbTest {
protected:

    void SetUp() override {
        XvfbTest::SetUp();
        if (IsSkipped()) return;
        std::string error;
        host = SceneWindow::Open(kWidth, kHeight, error);
        ASSERT_TRUE(host) << error;
        Engine& engine = host->engine();
        SceneObject& gaze = engine.CreateObject("GazeUIManager");
        gaze.SetActive(false);
        gaze.AddComponent<GazeUIManager>().settings = std::make_shared<GazeUISettings>();
        gaze.SetActive(true);
        SceneObject& events = engine.CreateObject("EventSystem");
        events.AddComponent<UI::EventSystem>();
        events.AddComponent<UI::StandaloneInputModule>();

        rig = &engine.CreateObject("CameraRig");
        camera = &engine.CreateObject("Main Camera", rig);
        camera->AddComponent<UI::Camera>();

        // The sphere with a green picture standing for the video.
        SceneObject& sphere = engine.CreateObject("VideoSphere");
        sphere.SetActive(false);
        auto& video = sphere.AddComponent<Media::VideoPlayer>();
        video.targetTexture = Solid(20, 200, 40);
        material = std::make_shared<UI::Material>();
        material->SetColor("_Color", Color::White());
        material->SetTexture(UI::Material::kMainTextureName, video.targetTexture);
        sphere.AddComponent<UI::Renderer>().sharedMaterial = material;
        sphere.SetActive(true);

        App::HomeMenuParts parts;
        parts.cameraRig = rig;
        parts.camera = camera;
        parts.sphereMaterial = material;
        const struct {
            const char* name;
            Rgb colour;
        } cards[] = {{"Gorge", {200, 30, 30}}, {"Bay", {230, 200, 30}}, {"Fjord", {30, 200, 220}},
                     {"Dune", {200, 120, 30}}, {"Cove", {150, 40, 200}}, {"Alps", {230, 40, 140}},
                     {"Reef", {240, 240, 240}}};
        for (const auto& card : cards) {
            parts.experiences.push_back(
                {.fileName = card.name,
                 .displayName = card.name,
                 .shortDescription = "A tour. ",
                 .status = UI::ExperiencesListElementStatus::Downloaded,
                 .preview = UI::Sprite::Create(Solid(static_cast<std::uint8_t>(card.colour.r),
                                                     static_cast<std::uint8_t>(card.colour.g),
                                                     static_cast<std::uint8_t>(card.colour.b), 16, 9))});
            colours[card.name] = card.colour;
        }
        menu = App::BuildHomeMenu(engine, parts);
        host->Frames(2);
    }

    void TearDown() override { host.reset(); }

    // Where a point of an element appears on screen, in pixels from the bottom left.
    Vector2 OnScreen(const SceneObject& element, float fx = 0.5f, float fy = 0.5f) {
        const auto corners = element.GetComponent<UI::RectTransform>()->GetWorldCorners();
        const Vector3 point = corners[0] + (corners[3] - corners[0]) * fx + (corners[1] - corners[0]) * fy;
        const auto view = SdlGl::ViewProjection::FromCamera(camera->GetComponent<UI::Camera>(),
                                                            static_cast<float>(kWidth) / kHeight);
        const auto clip = view.ToClip(point);
        return {(clip[0] / clip[3] + 1) * 0.5f * kWidth, (clip[1] / clip[3] + 1) * 0.5f * kHeight};
    }
    Rgb PixelOf(const Media::Texture& shot, const SceneObject& element, float fx = 0.5f, float fy = 0.5f) {
        const Vector2 p = OnScreen(element, fx, fy);
        return At(shot, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // The preview image of the card shown at `slot` of the page.
    const SceneObject& PreviewAt(size_t slot) {
        const SceneObject& list = *menu.experiences->ExperiencesListParent;
        for (const SceneObject* child : list.children()[slot]->children()) {
            if (child->name() == "Preview")
                return *child;
        }
        throw std::runtime_error("card without a preview");
    }
    const std::string& NameAt(size_t slot) {
        return menu.experiences->ExperiencesListParent->children()[slot]->GetComponent<UI::ExperiencesListElement>()
            ->ExperienceDisplayName;
    }

    void Click(Vector2 at) {
        SDL_Window* window = host->window().handle();
        const int x = static_cast<int>(at.x);
        const int y = kHeight - 1 - static_cast<int>(at.y);
        SdlGl::Testing::PushMouseMotion(window, x, y);
        host->Frame();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SdlGl::Testing::PushMouseButton(window, type, x, y);
            host->Frame();
        }
    }

    std::unique_ptr<SceneWindow> host;
    SceneObject* rig = nullptr;
    SceneObject* camera = nullptr;
    std::shared_ptr<UI::Material> material;
    App::HomeMenu menu;
    std::map<std::string, Rgb> colours;
};


TEST_F(HomeMenuWindowTest, APageOfCardsOverTheStillPictureAndBackToTheVideo) {
    const Rgb green{20, 200, 40};
    const Media::Texture before = host->Capture();
    EXPECT_TRUE(Near(At(before, 10, kHeight - 10), green)) << Show(At(before, 10, kHeight - 10));
    EXPECT_TRUE(Near(At(before, kWidth / 2, kHeight / 2), green)) << "the menu is closed at first";

    menu.controller->TurnOnMenu();
    host->Frames(90);  // the panel's fade-in
    const Media::Texture shot = host->Capture();
    std::string error;
    EXPECT_TRUE(SdlGl::SavePng(shot, "home-menu.png", error)) << error;

    // Beside the menu the sphere shows the still: a blue sky above, no video green.
    const Rgb corner = At(shot, 10, kHeight - 10);
    EXPECT_FALSE(Near(corner, green)) << Show(corner);
    EXPECT_GT(corner.b, corner.r + 40) << Show(corner);
    EXPECT_GT(corner.b, corner.g) << Show(corner);

    // A page of three cards in order, each with its own preview.
    ASSERT_EQ(menu.experiences->ExperiencesListParent->children().size(), 3u);
    EXPECT_EQ(NameAt(0), "Alps");
    EXPECT_EQ(NameAt(1), "Bay");
    EXPECT_EQ(NameAt(2), "Cove");
    for (size_t slot = 0; slot < 3; ++slot) {
        const Rgb seen = PixelOf(shot, PreviewAt(slot));
        EXPECT_TRUE(Near(seen, colours[NameAt(slot)])) << NameAt(slot) << " " << Show(seen);
    }
    // The first page's button is marked, the others are not.
    const auto& buttons = menu.experiences->PagingButtons();
    ASSERT_EQ(buttons.size(), 3u);
    const Rgb amber{242, 178, 51}, blue{56, 107, 178};
    EXPECT_TRUE(Near(PixelOf(shot, buttons[0]->gameObject(), 0.15f, 0.15f), amber))
        << Show(PixelOf(shot, buttons[0]->gameObject(), 0.15f, 0.15f));
    EXPECT_TRUE(Near(PixelOf(shot, buttons[1]->gameObject(), 0.15f, 0.15f), blue))
        << Show(PixelOf(shot, buttons[1]->gameObject(), 0.15f, 0.15f));
    // The thumbnail shows the sphere's picture through the material: the still's sky.
    const Rgb thumbnail = PixelOf(shot, menu.thumbnail->gameObject(), 0.5f, 0.9f);
    EXPECT_GT(thumbnail.b, thumbnail.r + 40) << Show(thumbnail);

    // A mouse click on the third page's button turns to the last card.
    Click(OnScreen(buttons[2]->gameObject(), 0.15f, 0.15f));
    host->Frames(4);
    // The pointer leaves, and the dwell ring drains.
    SdlGl::Testing::PushMouseMotion(host->window().handle(), 5, 5);
    host->Frames(90);
    ASSERT_EQ(menu.experiences->ShownPage(), 2);
    const Media::Texture last = host->Capture();
    EXPECT_EQ(NameAt(0), "Reef");
    EXPECT_TRUE(Near(PixelOf(last, PreviewAt(0)), colours["Reef"])) << Show(PixelOf(last, PreviewAt(0)));
    EXPECT_TRUE(Near(PixelOf(last, buttons[2]->gameObject(), 0.15f, 0.15f), amber))
        << Show(PixelOf(last, buttons[2]->gameObject(), 0.15f, 0.15f));

    menu.controller->TurnOffMenu();
    host->Frames(2);
    const Media::Texture after = host->Capture();
    EXPECT_TRUE(Near(At(after, 10, kHeight - 10), green)) << Show(At(after, 10, kHeight - 10));
    EXPECT_TRUE(Near(At(after, kWidth / 2, kHeight / 2), green)) << Show(At(after, kWidth / 2, kHeight / 2));
}

}  // namespace
}  // namespace Lumo::Testing
