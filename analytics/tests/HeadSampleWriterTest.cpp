/*
 * Tests the writer that stores head samples away from the caller: samples handed over with Submit
 * reach the table in order, at the latest when the writer is destroyed, and a failing insert loses
 * just that sample.
 */
#include "analytics/HeadSampleWriter.h"

#include <gtest/gtest.h>

#include "platform/core/LogCapture.h"
#include "platform/sql/Database.h"
#include "platform/sql/Table.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {
namespace {

using CustomAnalytics::HeadSampleWriter;
using CustomAnalytics::VideoSetHeatmapData;
using Sql::Table;

// The angles wrap at 360, so i = 100 gives 700 % 360 = 340 for the horizontal one.
VideoSetHeatmapData Sample(int i) {
    return {.id = 0,
            .videoSetId = 3,
            .timeStamp = static_cast<float>(i) * 0.5f,
            .verticalAxis = static_cast<std::int16_t>(i % 360),
            .horizontalAxis = static_cast<std::int16_t>((i * 7) % 360)};
}

TEST(HeadSampleWriter, EverySampleHandedOverIsStoredInOrderOnceTheWriterGoes) {
    TempDir dir;
    const std::string path = (dir.Path() / "analytics.db").string();
    constexpr int kSamples = 500;
    {
        // The inner scope destroys the writer before the file is read; without that the last
        // samples could still be waiting.
        HeadSampleWriter writer(path);
        for (int i = 0; i < kSamples; ++i) writer.Submit(Sample(i));
    }
    auto db = Sql::Database::Open(path);
    const auto rows = Table<VideoSetHeatmapData>::All(*db);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kSamples));
    for (int i = 0; i < kSamples; ++i) {
        VideoSetHeatmapData expected = Sample(i);
        // The id of 0 is replaced on insert by the row number, counted from 1.
        expected.id = i + 1;
        EXPECT_EQ(rows[i], expected) << "row " << i;
    }
}

TEST(HeadSampleWriter, ASampleThatCannotBeStoredIsLoggedAndTheNextOnesStillGoIn) {
    TempDir dir;
    const std::string path = (dir.Path() / "analytics.db").string();
    Log::LogCapture log;
    HeadSampleWriter writer(path);
    auto other = Sql::Database::Open(path);
    other->Exec("drop table \"VideoSetHeatmapData\"");
    writer.Submit(Sample(1));
    writer.Flush();
    const auto errors = log.Messages(Log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("A head sample could not be stored")) << errors[0];
    Table<VideoSetHeatmapData>::CreateIfMissing(*other);
    writer.Submit(Sample(2));
    writer.Flush();
    EXPECT_EQ(writer.Stored(), 1u);
    const auto rows = Table<VideoSetHeatmapData>::All(*other);
    ASSERT_EQ(rows.size(), 1u);
    // 2 * 0.5, so it is the second sample; the first is not tried again.
    EXPECT_EQ(rows[0].timeStamp, 1.0f);
}

}  // namespace
}  // namespace Lumo::Testing
