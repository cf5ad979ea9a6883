// What a viewer sees in the window when the tour cannot be read: not a black window, but the
// error on the status line, drawn in red over the empty view while the player UI stays faded.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/WindowRun.h"
#include "delivery/CacheUtils.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/backends/sdl_gl/testing/XvfbServer.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/media/Texture.h"
#include "app/tests/WindowTestSupport.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "player/StatusTextView.h"

namespace Lumo::Testing {
namespace {

constexpr int kWidth = kWindowWidth;
constexpr int kHeight = kWindowHeight;

bool IsRed(const Rgb& p) { return p.r > 150 && p.g < 90 && p.b < 90; }
bool IsBlack(const Rgb& p) { return p.r < 8 && p.g < 8 && p.b < 8; }

TEST(WindowErrorTest, ATourThatCannotBeReadShowsItsErrorOnScreen) {
    SdlGl::Testing::XvfbServer server("1280x720x24");
    if (!server.Running())
        GTEST_SKIP() << server.Problem();
    Headless::HeadlessMedia::Reset();
    TempDir dir;
    Log::LogCapture log;
    App::PlayerSettings settings = WindowTestSettings(dir);

    // A cached tour cut off in the middle of its first set.
    const std::string tourPath = CachedTourPath(settings);
    IO::Files::WriteAllText(tourPath, "{\"name\": \"Tour\", \"videoSets\": [{\"videoName\": \"First\", ");

    std::string error;
    auto player = App::WindowedPlayer::Open(settings, {.installMediaBackends = false}, error);
    ASSERT_TRUE(player) << error;
    StatusTextView* status = player->scene().status;
    ASSERT_NE(status, nullptr);
    const UI::Text* label = status->GetComponent<UI::Text>();
    ASSERT_NE(label, nullptr);
    for (int i = 0; i < 120 && label->text.empty(); ++i) ASSERT_TRUE(player->Frame());
    ASSERT_EQ(label->text, "failed to read experience");
    EXPECT_EQ(player->scene().playerUi->alpha, 0.0f) << "the player UI is faded while nothing plays";

    // A few frames on, as a viewer would look; the message lasts five seconds.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(player->Frame());
    player->CaptureNextFrame();
    ASSERT_TRUE(player->Frame());
    ASSERT_TRUE(player->captured());
    const Media::Texture shot = *player->captured();
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);

    // The picture goes through a PNG file, as a screenshot would.
    const std::string path = dir.Str() + "/error.png";
    ASSERT_TRUE(SdlGl::SavePng(shot, path, error)) << error;
    Media::Texture saved;
    ASSERT_TRUE(SdlGl::LoadPng(path, saved, error)) << error;
    ASSERT_EQ(saved.rgba, shot.rgba);

    // The status line lies at the bottom centre, 56 px up, 60 px high: red text there, and the
    // rest of the picture is what it would be without a message.
    int redInLine = 0, redElsewhere = 0, notBlack = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = At(saved, x, y);
            if (!IsBlack(p))
                ++notBlack;
            if (!IsRed(p))
                continue;
            if (y >= 56 && y < 116)
                ++redInLine;
            else
                ++redElsewhere;
        }
    }
    EXPECT_GT(notBlack, 0) << "the window is black";
    // "failed to read experience" at 22 px covers well over a few hundred pixels.
    EXPECT_GT(redInLine, 300) << "the error text is not on the status line";
    EXPECT_EQ(redElsewhere, 0);

    // Once its time is up the message goes, and the line is empty again.
    for (int i = 0; i < 60 * 6 && !label->text.empty(); ++i) ASSERT_TRUE(player->Frame());
    EXPECT_TRUE(label->text.empty());
    player->CaptureNextFrame();
    ASSERT_TRUE(player->Frame());
    ASSERT_TRUE(player->captured());
    int redAfter = 0;
    for (int y = 56; y < 116; ++y) {
        for (int x = 0; x < kWidth; ++x) redAfter += IsRed(At(*player->captured(), x, y)) ? 1 : 0;
    }
    EXPECT_EQ(redAfter, 0);

    player.reset();
    IO::Application::Reset();
}

}  // namespace
}  // namespace Lumo::Testing
