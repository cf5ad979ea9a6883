// The e-mail entry of the interests in the player scene, in a window on a private X server: a
// like opens it, an address typed with gaze dwells and the desktop keyboard is drawn in the
// keyboard's line in front of the viewer, and the keys show their faces.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/PlayerEnvironment.h"
#include "app/PlayerScene.h"
#include "app/tests/VRKeyboardWindowHost.h"
#include "app/tests/WindowTestSupport.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "gaze_ui/GazeUIButton.h"
#include "gaze_ui/VRKeyboardController.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/backends/sdl_gl/testing/SdlInput.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichInputField.h"

namespace Lumo::Testing {
namespace {

// The screen rectangle of a world-space element, in pixels from the bottom left.
struct ScreenRect {
    // Y grows upwards, so bottom is the smaller value and top the larger.
    float left = 0, bottom = 0, right = 0, top = 0;
};

// Draws the same scene in a real window so that the result can be checked by its pixels. The host
// owns the window and the engine, and frames are stepped through it. Buttons are fired by direct
// calls, while desktop text goes in as window events.
class PlayerInterestsWindowTest : public XvfbTest {
protected:

    void SetUp() override {
        XvfbTest::SetUp();
        // A skip in the base SetUp() returns only from that function. Without this check the
        // set-up would go on to open a window.
        if (IsSkipped()) return;
        Headless::HeadlessMedia::Reset();
        settings = WindowTestSettings(dir);
        settings.uiTurnOnDelayTime = 0;
        settings.interestsMode = "panel";
        const std::string tourPath = CachedTourPath(settings);
        Experience tour("Tour");
        VideoSet set("Quay", "http://store.test/videos/quay.mp4");
        set.videoID = 1;
        tour.videoSets.push_back(set);
        tour.SaveExperience(tourPath);

        environment = std::make_unique<App::PlayerEnvironment>(settings);
        std::string error;
        host = SceneWindow::Open(kWindowWidth, kWindowHeight, error);
        // Open() reports failure through a null host and the error text, and the next line already
        // uses the host's engine.
        ASSERT_TRUE(host) << error;
        scene = App::BuildPlayerScene(host->engine(), settings);
        for (int frame = 0; frame < 600 && !scene.video->isPlaying(); ++frame) host->Frame();
        ASSERT_TRUE(scene.video->isPlaying());
        host->Frames(2);
    }

    void TearDown() override {
        // This also runs after a skipped or failed SetUp(), when the host and the environment may
        // be null; resetting an empty pointer does nothing. The scene goes first because it points
        // into the host's engine.
        scene = {};
        host.reset();
        environment.reset();
        IO::Application::Reset();
    }

    void Fire(GazeUIButton& button) {
        button.OnGazeEnter();
        button.OnGazeTrigger();
        host->Frames(2);
        button.OnGazeExit();
        host->Frame();
    }
    void Dwell(GazeUIButton& key) {
        key.OnGazeEnter();
        // The loop ends after 80 frames even if the key has not fired. A missed key then shows up
        // as a missing character in the typed text.
        for (int frame = 0; frame < 80 && !key.DidTrigger(); ++frame) host->Frame();
        key.OnGazeExit();
        host->Frame();
    }
    void TypeOnDesktop(const char* text) {
        // Sent to the window as a text event, so the text takes the way of real typing through the
        // window's event handling.
        SdlGl::Testing::PushText(host->window().handle(), text);
        host->Frames(2);
    }

    ScreenRect OnScreen(const SceneObject& element) const {
        const UI::Camera* camera = scene.camera->GetComponent<UI::Camera>();
        // Starts inside out, so the first corner replaces all four values. Corners at x 300 and
        // 900 give left 300 and right 900 in whatever order they come, and a tilted element gets
        // its enclosing box.
        ScreenRect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (const Vector3& corner : element.GetComponent<UI::RectTransform>()->GetWorldCorners()) {
            const Vector3 p = camera->WorldToScreenPoint(corner);
            r.left = std::min(r.left, p.x);
            r.right = std::max(r.right, p.x);
            r.bottom = std::min(r.bottom, p.y);
            r.top = std::max(r.top, p.y);
        }
        return r;
    }
    // Pixels inside the keyboard's light line that are much darker than it: the typed text.
    int DarkPixelsInLine(const Media::Texture& picture) const {
        const ScreenRect line = OnScreen(scene.interests.keyboard.input->gameObject());
        int dark = 0;
        // Two pixels are left out on each side, so the edge of the line, where it blends with its
        // surroundings, is not counted.
        for (int y = static_cast<int>(line.bottom) + 2; y < static_cast<int>(line.top) - 2; ++y) {
            for (int x = static_cast<int>(line.left) + 2; x < static_cast<int>(line.right) - 2; ++x) {
                const Rgb c = At(picture, x, y);
                // The sum runs from 0 to 765. A grey of 90 gives 270 and counts as dark, while a
                // grey of 100 gives 300 and does not.
                dark += c.r + c.g + c.b < 300 ? 1 : 0;
            }
        }
        return dark;
    }
    // The light pixels of the line: its background where nothing is typed.
    int LightPixelsInLine(const Media::Texture& picture) const {
        const ScreenRect line = OnScreen(scene.interests.keyboard.input->gameObject());
        int light = 0;
        for (int y = static_cast<int>(line.bottom) + 2; y < static_cast<int>(line.top) - 2; ++y) {
            for (int x = static_cast<int>(line.left) + 2; x < static_cast<int>(line.right) - 2; ++x) {
                const Rgb c = At(picture, x, y);
                // All three channels must be above 200. The soft edge of a letter, say a grey of
                // 150, therefore counts neither as light nor as dark.
                light += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
            }
        }
        return light;
    }

    // The environment is declared before the host and the host before the scene, so destruction
    // keeps the order that TearDown() uses.
    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings;
    std::unique_ptr<App::PlayerEnvironment> environment;
    std::unique_ptr<SceneWindow> host;
    App::PlayerScene scene;
};

TEST_F(PlayerInterestsWindowTest, AnAddressTypedOnTheKeyboardShowsInItsLineInFrontOfTheViewer) {
    Fire(*scene.interests.buttons.at("LikeButton"));
    Fire(*scene.interests.buttons.at("NoEmailEnterEmailButton"));
    ASSERT_TRUE(scene.interests.emailEntry->activeInHierarchy());

    // Taken before anything is typed, as the baseline for the comparison at the end.
    const Media::Texture empty = host->Capture();
    ASSERT_EQ(empty.width, kWindowWidth);
    const ScreenRect line = OnScreen(scene.interests.keyboard.input->gameObject());
    // These checks come before any pixel is read, so the counts below cover a line that lies
    // within the width of the picture.
    ASSERT_GT(line.right - line.left, 100) << "the line is in view";
    ASSERT_GE(line.left, 0);
    ASSERT_LE(line.right, kWindowWidth);
    // An empty line has no dark pixels at all, so the dark ones found later come from the typed
    // text.
    EXPECT_EQ(DarkPixelsInLine(empty), 0);
    const int lightWhenEmpty = LightPixelsInLine(empty);
    EXPECT_GT(lightWhenEmpty, 1000) << "the line is drawn light";
    // A letter key shows its blue face beside its label.
    const ScreenRect a = OnScreen(scene.interests.keyboard.buttons.at("Key a")->gameObject());
    // Samples 12 percent in from the lower left corner, clear of the label: on a key 50 pixels
    // wide that is 6 pixels from its left edge.
    const Rgb face = At(empty, static_cast<int>(a.left + (a.right - a.left) * 0.12f),
                        static_cast<int>(a.bottom + (a.top - a.bottom) * 0.12f));
    // Each channel may be off by 14, so red passes from 42 to 70, which leaves room for
    // differences in rendering.
    EXPECT_NEAR(face.r, 56, 14);
    EXPECT_NEAR(face.g, 107, 14);
    EXPECT_NEAR(face.b, 191, 14);

    // The prefix is made a std::string first, because two C strings cannot be joined with +.
    for (const char* key : {"m", "e", "@"}) Dwell(*scene.interests.keyboard.buttons.at(std::string("Key ") + key));
    TypeOnDesktop("harbour.org");
    EXPECT_EQ(scene.interests.keyboard.controller->ActiveInputText(), "me@harbour.org");

    const Media::Texture typed = host->Capture();
    // The variable names a folder where the picture outlasts the test. Unset, getenv() returns
    // null and the picture goes to the temporary folder.
    const char* artefacts = std::getenv("LUMO_TEST_ARTEFACTS");
    const std::string folder = artefacts ? artefacts : dir.Str();
    std::filesystem::create_directories(folder);
    std::string error;
    // Saved before the pixel checks, so a picture is there to look at when they fail. A failed
    // save does not stop the test.
    EXPECT_TRUE(SdlGl::SavePng(typed, folder + "/player-interests-keyboard.png", error)) << error;
    EXPECT_GT(DarkPixelsInLine(typed), 150) << "the address is drawn in the line";
    // The letters cover part of the background, so the light pixels must drop as the dark ones
    // appear.
    EXPECT_LT(LightPixelsInLine(typed), lightWhenEmpty);
}

}  // namespace
}  // namespace Lumo::Testing
