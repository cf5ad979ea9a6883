// The authoring tool in a window on a private X server: the video with its pins, the playback
// bar, a text field's selection (and its copy on the system clipboard), a pin's edit menu, the
// list of sets and the file browser, each checked by the pixels of a screenshot
// (also saved as PNG beside the test program, "tool-*.png", for a look by eye).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/ToolScene.h"
#include "app/WindowRun.h"
#include "app/tests/WindowTestSupport.h"
#include "platform/backends/sdl_gl/testing/SdlInput.h"
#include "platform/ui/Image.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/backends/sdl_gl/SdlClipboard.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/core/LogCapture.h"
#include "platform/input/Clipboard.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/io/Preferences.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/VideoPlayer.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"
#include "player/MultiMediaController.h"
#include "tool/FileBrowser.h"
#include "tool/ToolController.h"
#include "tool/ToolGazableViews.h"
#include "tool/ToolMenus.h"
#include "tool/ToolPinsController.h"
#include "tool/ToolPlaybackController.h"
#include "tool/ToolVideoEntrees.h"
#ifdef LUMO_HAVE_MPV
#include "platform/backends/mpv/MpvVideoBackend.h"
#endif

namespace Lumo::Testing {
namespace {

// Renders the editor in a real window and compares single pixels of its screenshots with expected
// colours, at points worked out from the positions of the scene's own objects. The fixture writes
// a tour whose sets share one clip, and the clip is generated straight into the cache path that
// its URL maps to. The order matters: the clip is made first, then the window is opened, which
// fills `scene` as the editor loads, then frames are run until a condition holds, and only then is
// a picture taken. Where the video backend or the clip cannot be had, the test skips instead of
// failing.
constexpr const char* kClipUrl = "http://store.test/videos/red.mp4";

class ToolWindowTest : public XvfbTest {
protected:

    void SetUp() override {
        XvfbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before more is set up.
        if (IsSkipped()) return;
        Headless::HeadlessMedia::Reset();
        settings = WindowTestSettings(dir);
        settings.windowWidth = 1280;
        settings.windowHeight = 720;
        // With neither dragging nor keys turning the view, the camera keeps its direction and the
        // sampled points stay valid.
        settings.dragTurnsView = false;
        settings.keyTurnSpeed = 0;
        IO::Application::SetPersistentDataPath(settings.persistentDataPath);
        clipPath = Cache::CacheUtils::OnlineUrlToCachePath(kClipUrl, false);
        // ffmpeg does not create missing folders for its output.
        IO::Files::CreateDirectories(std::filesystem::path(clipPath).parent_path());
        Experience tour("Tour");
        for (int i = 1; i <= 3; ++i) {
            VideoSet set("Room " + std::to_string(i), kClipUrl);
            set.videoID = i;
            set.toolVideoPath = kClipUrl;
            set.toolVideoPathType = 1;
            tour.videoSets.push_back(set);
        }
        // Straight ahead at distance 100, so the pin is in view without turning. Only the first
        // set gets one, which is why the test waits for exactly one pin view.
        GazableModel pin;
        pin.pinID = 7;
        pin.transitionToID = 2;
        pin.initialPosition = {0, 0, 100};
        pin.toolVersion = 4.1f;
        tour.videoSets[0].gazableModels = {pin};
        dir.Write("work/tour.lumo", IO::Json::Write(tour, IO::JsonStyle::Pretty));
        options.workingFolder = dir.Str() + "/work";
        options.drives = {dir.Str() + "/"};
    }

    void TearDown() override {
        // The factory is registered process-wide; an empty one keeps later tests from creating
        // players through it.
        Media::MediaBackends::SetVideoFactory({});
        IO::Application::Reset();
    }

    bool MakeClip() {
        // Three seconds at 25 frames a second give 75 frames of one flat colour, 0xA02020, which
        // is the {160, 32, 32} expected in the screenshots.
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i \"color=c=0xA02020:s=512x256:r=25:d=3\" -c:v mpeg4 -q:v 2 "
            "-pix_fmt yuv420p '" + clipPath + "' >/dev/null 2>&1";
        // The size is asked for only after ffmpeg succeeded, because `file_size` throws when the
        // file does not exist.
        return std::system(command.c_str()) == 0 && std::filesystem::file_size(clipPath) > 10;
    }

    std::unique_ptr<App::WindowedPlayer> Open() {
#ifdef LUMO_HAVE_MPV
        // Set before the window opens, and kept because the run options below turn off the
        // window's own choice of media backends. The null audio output lets the clip play without
        // a sound device.
        Media::MediaBackends::SetVideoFactory([] {
            return std::make_unique<Mpv::MpvVideoBackend>(Mpv::MpvOptions{.output = Mpv::MpvOutput::OpenGL,
                                                                          .audioOutput = "null",
                                                                          .gl = {.lookup = &SdlGl::Window::LookUpGlFunction},
                                                                          .wakeup = &SdlGl::Window::Wake});
        });
#endif
        App::WindowRunOptions run{.installMediaBackends = false};
        run.firstScene = "Tool";
        // The callback captures the fixture, which must therefore outlive the window. The
        // preference names the tour that the editor opens when it loads, "tour" for
        // "work/tour.lumo".
        run.registerScenes = [this](Engine& engine, const App::PlayerSettings&) {
            App::RegisterToolScenes(engine, settings, options, [this](const App::ToolScene& s) { scene = s; });
            IO::Preferences::Current().SetString("LoadToolPreviewFileName", "tour");
        };
        std::string error;
        auto window = App::WindowedPlayer::Open(settings, run, error);
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and the caller has to check for null.
        EXPECT_TRUE(window) << error;
        return window;
    }

    bool WaitFor(App::WindowedPlayer& window, const std::function<bool()>& done) {
        // The limit counts frames, not time: 1800 are 30 seconds at 60 frames a second. A window
        // that stops running ends the wait early.
        for (int i = 0; i < 1800; ++i) {
            if (done())
                return true;
            if (!window.Frame())
                return false;
        }
        // The loop tests the condition before each frame, so the state after the last frame still
        // has to be looked at.
        return done();
    }

    Media::Texture Shoot(App::WindowedPlayer& window, const std::string& name) {
        // The first three frames let a change just made reach the screen; the capture is then
        // requested before the one frame it records.
        for (int i = 0; i < 3; ++i) window.Frame();
        window.CaptureNextFrame();
        window.Frame();
        // Without a capture the picture is empty, which the test notices by its width. The PNG is
        // only for viewing, so an error in saving it does not fail the test.
        Media::Texture picture = window.captured() ? *window.captured() : Media::Texture{};
        std::string error;
        SdlGl::SavePng(picture, "tool-" + name + ".png", error);
        return picture;
    }

    static Vector2 OnScreen(Vector3 world) {
        // For objects in the world, such as pins and their menu, which reach the screen through
        // the camera. Elements of the screen canvas go through `CentreOf` instead.
        const Vector3 p = UI::Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // The middle of a screen-space element, in pixels from the lower left.
    static Vector2 CentreOf(const SceneObject& object) {
        // Corners 0 and 2 are diagonal, so their mean is the centre. The canvas has its origin
        // mid-screen, hence the shift by half of 1280 by 720: a centre at {0, -300} becomes {640,
        // 60}. Another window size would need other numbers.
        const auto corners = UI::RectOf(&object)->GetWorldCorners();
        const Vector3 mid = (corners[0] + corners[2]) * 0.5f;
        return {mid.x + 640, mid.y + 360};
    }

    static void ExpectColour(const Media::Texture& picture, Vector2 at, Rgb expected, int tolerance,
                             const char* what) {
        // Positions are cut to whole pixels. Each channel is judged by itself: 160 with a
        // tolerance of 40 accepts 120 to 200.
        const Rgb got = At(picture, static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_NEAR(got.r, expected.r, tolerance) << what;
        EXPECT_NEAR(got.g, expected.g, tolerance) << what;
        EXPECT_NEAR(got.b, expected.b, tolerance) << what;
    }

    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings;
    App::ToolSceneOptions options;
    App::ToolScene scene;
    std::string clipPath;
};

TEST_F(ToolWindowTest, TheVideoPinsMenuSetListAndFileBrowserAreDrawn) {
#ifndef LUMO_HAVE_MPV
    GTEST_SKIP() << "this build has no video backend";
#else
    if (!MakeClip())
        GTEST_SKIP() << "ffmpeg could not make the test clip";
#endif
    auto window = Open();
    ASSERT_TRUE(window);
    // The tool holds the video still once it shows; the bar's mark follows within its refresh.
    ASSERT_TRUE(WaitFor(*window, [&] {
        // The pointers are tested first because early frames can run before the scene is filled.
        // Waiting for the play mark means waiting until the video is paused, so the screenshots
        // show a still picture.
        return window->renderer().videoFramesDrawn() > 0 && scene.pins && scene.pins->Views().size() == 1 &&
               scene.playback && scene.playback->playPauseImage &&
               scene.playback->playPauseImage->sprite == scene.playback->playSprite;
    }));

    const Media::Texture video = Shoot(*window, "video");
    // Also guards the half sizes built into `CentreOf`, which hold only for this width.
    ASSERT_EQ(video.width, 1280);
    Tool::ToolGazableBase* pin = scene.pins->Views()[0];
    const Vector2 pinAt = OnScreen(pin->transform().Position());
    ExpectColour(video, pinAt, {64, 153, 255}, 30, "the pin's face");
    // The wide tolerance leaves room for what lossy encoding and the conversion from YUV do to the
    // clip's flat colour.
    ExpectColour(video, {1000, 200}, {160, 32, 32}, 40, "the video around the pins");
    // The side panel lists the three sets; the first, being shown, in the loaded colour.
    ASSERT_EQ(scene.videoEntries->Rows().size(), 3u);
    // Left of the row's name field, beside its number.
    ExpectColour(video, CentreOf(scene.videoEntries->Rows()[0]->gameObject()) + Vector2{-150, 12}, {51, 153, 77}, 40,
                 "the row of the set being shown");

    // The playback bar under the list: its panel, the play mark of the paused video, the
    // slider's track, and after a seek to the middle the slider's fill up to there.
    ASSERT_NE(scene.playback, nullptr);
    SceneObject& bar = scene.playback->gameObject();
    ExpectColour(video, CentreOf(bar) + Vector2{0, 19}, {41, 43, 51}, 20, "the playback bar");
    ExpectColour(video, CentreOf(scene.playback->playPauseButton->gameObject()) + Vector2{-2, 0}, {235, 237, 242}, 40,
                 "the play mark");
    SceneObject& slider = scene.playback->playbackSlider->gameObject();
    // The same point, 60 pixels right of the middle, is sampled again after the seek and must
    // still be track, while its mirror point on the left must have turned to fill.
    ExpectColour(video, CentreOf(slider) + Vector2{60, 0}, {61, 66, 77}, 20, "the slider's track");
    // Half of three seconds is 1.5, which puts the slider near 0.5; waiting for more than 0.4
    // tolerates a seek that lands a little early. As the video is paused, the time does not run on
    // before it is read.
    scene.video->SetTime(scene.video->length() / 2);
    ASSERT_TRUE(WaitFor(*window, [&] { return scene.playback->playbackSlider->value() > 0.4f; }));
    const Media::Texture seeked = Shoot(*window, "playback-bar");
    ExpectColour(seeked, CentreOf(slider) + Vector2{-60, 0}, {51, 128, 230}, 30, "the slider's fill");
    ExpectColour(seeked, CentreOf(slider) + Vector2{60, 0}, {61, 66, 77}, 20, "the track past the fill");
    EXPECT_EQ(scene.playback->playbackTimeText->text, "02") << "1.5 s of the 3 s clip, rounded";

    // A focused field with a selection: the band of the selection colour over the field.
    UI::InputField& name = *scene.videoEntries->Rows()[1]->nameInput;
    name.ActivateInputField();
    name.SelectAll();
    const Media::Texture selected = Shoot(*window, "selection");
    const Vector2 fieldLeft = CentreOf(name.gameObject()) - Vector2{static_cast<float>(UI::RectOf(&name.gameObject())->size().x) / 2, 0};
    // The two samples, 7 and 3 pixels from the field's left edge, enclose the start of the band,
    // so a band that filled the whole field would fail the second one.
    ExpectColour(selected, fieldLeft + Vector2{7, 8}, {40, 84, 156}, 30, "the selection's band");
    ExpectColour(selected, fieldLeft + Vector2{3, 8}, {13, 13, 15}, 20, "the field left of its text");
    // Control+C puts the selection on the system clipboard, where other programs read it.
    name.SetText("Hafen \xE2\x82\xAC");
    // The three escaped bytes are the UTF-8 form of the euro sign, so the copy is also checked for
    // text beyond ASCII.
    name.SelectAll();
    ASSERT_NE(dynamic_cast<SdlGl::SdlClipboard*>(&Clipboard::Current()), nullptr);
    // Puts a different text on the clipboard first, so a match afterwards can only come from the
    // copy.
    SDL_SetClipboardText("before");
    window->Frame();
    // Each event gets a frame of its own, so Control is already held when C arrives, as with real
    // typing.
    auto key = [&](Uint32 type, SDL_Scancode scancode) {
        SdlGl::Testing::PushKey(SDL_GL_GetCurrentWindow(), type, scancode, KMOD_LCTRL);
        window->Frame();
    };
    key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
    key(SDL_KEYDOWN, SDL_SCANCODE_C);
    key(SDL_KEYUP, SDL_SCANCODE_C);
    key(SDL_KEYUP, SDL_SCANCODE_LCTRL);
    // SDL hands over an allocated string that the caller has to release with `SDL_free`.
    char* system = SDL_GetClipboardText();
    ASSERT_NE(system, nullptr);
    EXPECT_STREQ(system, "Hafen \xE2\x82\xAC");
    SDL_free(system);
    // Ends the editing before the pin is used, so the field no longer holds the keyboard.
    name.DeactivateInputField();

    pin->OnPinClick();
    ASSERT_TRUE(scene.pinMenu->IsOpen());
    const Media::Texture menu = Shoot(*window, "pin-menu");
    // The menu's panel sits to the right of the pin.
    const auto corners =
        UI::RectOf(scene.pinMenu->gazableMenu->children().front()->children().front())->GetWorldCorners();
    // Near its lower left corner, below the buttons.
    const Vector2 panelAt = OnScreen(corners[0] + (corners[3] - corners[0]) * 0.05f + (corners[1] - corners[0]) * 0.05f);
    // The point lies five per cent of the panel's width and height in from corner 0. The panel is
    // placed in the world beside its pin, so the point goes through the camera.
    ExpectColour(menu, panelAt, {31, 33, 38}, 25, "the pin menu's panel");
    // Closed first, so the menu cannot cover the points sampled in the browser's picture.
    scene.pinMenu->HideMenu();

    Tool::FileBrowser::OpenFileBrowser([](const std::string&) {});
    ASSERT_TRUE(Tool::FileBrowser::IsOpen());
    const Media::Texture browser = Shoot(*window, "file-browser");
    // Checked before the first row is indexed, since an empty list would make that access invalid.
    ASSERT_FALSE(scene.browser->Rows().empty());
    ExpectColour(browser, CentreOf(scene.browser->Rows()[0]->gameObject()) + Vector2{200, 0}, {36, 38, 46}, 25,
                 "a row of the browser");
    // The blocker dims the video behind the browser.
    const Rgb dimmed = At(browser, 1000, 40);
    // The undimmed video was accepted down to 120 in red (160 less the tolerance of 40), so a
    // value below that cannot pass for the plain picture.
    EXPECT_LT(dimmed.r, 120);
}

}  // namespace
}  // namespace Lumo::Testing
