/*
 * Checks the heat map from the mapping of a single head direction to a pixel, through drawing many
 * samples, to the command that reads a recorded run and writes a PNG. The drawing tests need no
 * files. The command test first plays a cached tour headless so that head samples reach the
 * analytics database, then draws them and looks for the hottest pixel where the camera was turned.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "analytics/AnalyticsRecords.h"
#include "app/HeadlessRun.h"
#include "app/HeatmapCommand.h"
#include "content/Experience.h"
#include "delivery/CacheUtils.h"
#include "platform/backends/headless/HeadlessMedia.h"
#include "platform/backends/sdl_gl/Screenshot.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/sql/Table.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {
namespace {

// The column of the reddest pixel of the picture's frame part (above the legend).
int HottestColumn(const Media::Texture& picture, int frameHeight, int& row) {
    // Redness is red minus green minus blue: pure red scores 255, white -255. Starting at -1 means
    // pixels below zero never count; if there are no others, the result is -1 and row keeps its
    // old value. On a tie the first pixel from the top left wins.
    int best = -1, column = -1;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)) * 4];
            const int redness = p[0] - p[1] - p[2];
            if (redness > best) {
                best = redness;
                column = x;
                row = y;
            }
        }
    return column;
}

TEST(HeatmapDrawing, DirectionsMapOntoTheEquirectangularFrame) {
    struct Case {
        App::HeadDirection d;
        int column, row;
    };
    // Angles above 180 count as negative. At width 1024, 90 degrees right is 512 + 256 = 768, 270
    // is 90 left and gives 256, and 180 wraps round to column 0. Vertical 315 is 45 up, row 256 -
    // 128 = 128; 90 down would be row 512 and is held at the last row, 511.
    const Case cases[] = {{{0, 0}, 512, 256}, {{0, 90}, 768, 256}, {{0, 270}, 256, 256}, {{0, 180}, 0, 256},
                          {{315, 0}, 512, 128}, {{45, 0}, 512, 384}, {{90, 0}, 512, 511}};
    for (const Case& c : cases) {
        int column = 0, row = 0;
        App::DirectionToPixel(c.d, 1024, column, row);
        EXPECT_EQ(column, c.column) << c.d.vertical << " " << c.d.horizontal;
        EXPECT_EQ(row, c.row) << c.d.vertical << " " << c.d.horizontal;
    }
}

TEST(HeatmapDrawing, TheHotSpotIsWhereMostSamplesLookedOverAGridWithALegend) {
    // 350 is 10 degrees up and 300 is 60 to the left, so the peak belongs at column 240 and row
    // 160. The five samples 30 degrees to the right must not outweigh the fifty.
    std::vector<App::HeadDirection> samples(50, {350, 300});  // up and to the left
    samples.insert(samples.end(), 5, {0, 30});
    const Media::Texture picture = App::DrawHeatmap(samples, {}, 720);
    EXPECT_EQ(picture.width, 720);
    EXPECT_GT(picture.height, 360) << "the legend lies below the frame";
    int row = 0;
    const int column = HottestColumn(picture, 360, row);
    EXPECT_NEAR(column, 720 * (0.5 - 60.0 / 360), 4);
    EXPECT_NEAR(row, 360 * (0.5 - 10.0 / 180), 4);
}

// A headless run of a tour whose first set faces 90 degrees to the right records head samples;
// the heat map of that set, asked for by its videoID, is hot 90 degrees right of the middle.
TEST(HeatmapCommand, TheHeatMapOfARecordedHeadlessRunIsHotWhereTheRunLooked) {
    Headless::HeadlessMedia::Reset();
    TempDir dir;
    App::PlayerSettings settings;
    settings.persistentDataPath = dir.Str() + "/cache";
    settings.configPath = dir.Str() + "/config";
    settings.experiencesOnlineFolder = "http://store.test/experiences/";
    settings.experiencePath = "Tour";
    settings.forceDownloadExperiences = false;
    IO::Application::SetPersistentDataPath(settings.persistentDataPath);
    Experience tour("Tour");
    VideoSet set("Quay", "http://store.test/videos/quay.mp4");
    set.videoID = 4711;
    set.cameraRotation = Quaternion::Euler(0, 90, 0);
    tour.videoSets.push_back(set);
    tour.toolVersion = 4.1f;
    const std::string path = Cache::CacheUtils::OnlineUrlToCachePath("http://store.test/experiences/Tour.lumo", false);
    IO::Files::CreateDirectories(std::filesystem::path(path).parent_path().string());
    tour.SaveExperience(path);

    App::HeadlessRunOptions options;
    options.steps = {"wait:5"};
    ASSERT_EQ(App::RunHeadless(settings, options), 0);
    {
        // The inner scope closes the database before the heat map command runs.
        auto db = Sql::Database::Open(settings.persistentDataPath + "/analytics.db");
        ASSERT_GE(Sql::Table<CustomAnalytics::VideoSetHeatmapData>::All(*db).size(), 8u);
    }

    App::HeatmapOptions heatmap{.set = "4711", .experience = "Tour", .outPath = dir.Str() + "/map.png", .width = 512};
    ASSERT_EQ(App::RunHeatmap(settings, heatmap), 0);
    Media::Texture picture;
    std::string error;
    ASSERT_TRUE(SdlGl::LoadPng(heatmap.outPath, picture, error)) << error;
    ASSERT_EQ(picture.width, 512);
    int row = 0;
    // The set faces 90 degrees right, so the peak lies at 512 * (0.5 + 90 / 360) = 384, on the
    // horizon at row 128.
    EXPECT_NEAR(HottestColumn(picture, 256, row), 384, 6);
    EXPECT_NEAR(row, 128, 6);

    // Only the experience name changes, so the failure shows that viewings are filtered by
    // experience as well as by set.
    heatmap.experience = "Another tour";
    EXPECT_EQ(App::RunHeatmap(settings, heatmap), 1) << "no viewings of the set in that experience";
    IO::Application::Reset();
}

}  // namespace
}  // namespace Lumo::Testing
