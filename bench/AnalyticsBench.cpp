// Analytics database benchmark, in-process, on real files in the benchmark data folder:
//
//   insert  one head sample as the recorder's frame takes it every 0.5 s (handed to the
//           HeadSampleWriter, whose thread inserts and commits it), next to an autocommitted insert
//           through the table mapping (Table<VideoSetHeatmapData>::Insert, what the writer's
//           thread does) and a bare prepared insert of the same row through the SQLite C API on a
//           connection with the same pragmas. Goal: under 40 us of the main thread per sample.
//   delete  the deletes after an accepted upload of 100 000 head samples
//           (ExperiencesAnalyticsModule::DeleteAccepted, one transaction), against one bare
//           transaction of the same prepared deletes. Goal: within 2x.
//   body    an upload body of 100 000 rows built from the database (CollectPage, then the
//           compact JSON form), in MB/s of JSON; also the JSON writing alone. Goal: >= 100 MB/s.
//
//     lumo_analytics_bench [--runs N]
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "analytics/ExperiencesAnalyticsModule.h"
#include "analytics/HeadSampleWriter.h"
#include "bench/harness/BenchCompare.h"
#include "bench/harness/BenchFiles.h"
#include "platform/io/Json.h"
#include "platform/sql/Table.h"

namespace {

using namespace Lumo;
using namespace Lumo::Bench;
using CustomAnalytics::VideoSetHeatmapData;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The timed loops divide by this count: 2000 inserts in 0.02 s come out as 0.02 * 1e6 / 2000 = 10
// us a sample.
constexpr int kInserts = 2000;
// Row count, highest id to delete and the page size asked of CollectPage are all this one number,
// and the checks on deleted and read rows compare against it.
constexpr int kRows = 100000;

// Reads the clock anew on every call, so two calls with one start give running totals, not
// separate laps.
double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// In WAL mode SQLite keeps a -wal and a -shm file beside the database. They go together with it,
// so a new database of the same name does not meet an old log. Failures to remove are ignored.
void RemoveDatabase(const fs::path& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix, ignored);
}

// The same index gives the same row, so all sides of a comparison store equal data. Sample 1999
// gets set 1 + 1999 / 1000 = 2, time 999.5, vertical 1999 % 360 = 199 and horizontal 13993 % 360 =
// 313. Both axes stay within 0 to 359 and so fit 16 bits.
VideoSetHeatmapData HeadSample(int i) {
    VideoSetHeatmapData s;
    s.videoSetId = 1 + i / 1000;
    s.timeStamp = static_cast<float>(i) * 0.5f;
    s.verticalAxis = static_cast<std::int16_t>(i % 360);
    s.horizontalAxis = static_cast<std::int16_t>((i * 7) % 360);
    return s;
}

// A bare connection with the pragmas the mapping's connections use.
sqlite3* BareOpen(const fs::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Waits up to 2 s for a lock held by another connection instead of returning busy at once.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_exec(db, "pragma journal_mode=WAL", nullptr, nullptr, nullptr);
    // With WAL, NORMAL leaves the sync to checkpoints rather than doing one per commit, which
    // weighs heavily on autocommitted inserts.
    sqlite3_exec(db, "pragma synchronous=NORMAL", nullptr, nullptr, nullptr);
    return db;
}

// Starts from a deleted file so that the ids run from 1 to rows again; the deletes below name
// exactly those ids.
void FillRows(const fs::path& path, int rows) {
    RemoveDatabase(path);
    auto db = Sql::Database::Open(path.string());
    Sql::Table<VideoSetHeatmapData>::CreateIfMissing(*db);
    // One transaction around the loop spares a commit per row while filling 100 000 of them.
    Sql::Transaction t(*db);
    for (int i = 0; i < rows; ++i) {
        VideoSetHeatmapData s = HeadSample(i);
        Sql::Table<VideoSetHeatmapData>::Insert(*db, s);
    }
    t.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    const BenchOptions options = ParseOptions(argc, argv, 7);
    const fs::path folder = DataDir() / "analytics";
    fs::create_directories(folder);
    // Each side of the insert comparison has its own file, so no side finds rows or a log left by
    // another. The first two are filled again for the deletes, and the mapping's file also for the
    // upload body.
    const fs::path ours = folder / "mapping.db", bare = folder / "bare.db", handed = folder / "writer.db";

    // 1. One head-sample insert.
    Comparison insert(
        "Head-sample insert, autocommitted, WAL + synchronous=NORMAL, " + std::to_string(kInserts) + " a sample",
        {{.label = "HeadSampleWriter::Submit",
          .measure =
              [&] {
                  // Built before the clock starts, so setting up the writer is not charged to the
                  // samples.
                  CustomAnalytics::HeadSampleWriter writer(handed.string());
                  const auto start = Clock::now();
                  for (int i = 0; i < kInserts; ++i) writer.Submit(HeadSample(i));
                  // Taken before Flush: this is what the calling thread alone spends on handing
                  // the samples over.
                  const double handedOver = Seconds(start);
                  writer.Flush();
                  // Counts from the same start, so it includes the hand-over and is never smaller
                  // than the figure above.
                  const double stored = Seconds(start);
                  // A run that stored too few rows reports a problem and no figures, so lost
                  // samples cannot pass for speed.
                  if (writer.Stored() != static_cast<std::size_t>(kInserts))
                      return Sample{.figures = {}, .problem = "the writer stored " + std::to_string(writer.Stored())};
                  return Sample{.figures = {{"insert_us", handedOver * 1e6 / kInserts},
                                            {"stored_us", stored * 1e6 / kInserts}},
                                .problem = {}};
              },
          .prepare = [&] { RemoveDatabase(handed); }},
         {.label = "Table<VideoSetHeatmapData>::Insert",
          .measure =
              [&] {
                  auto db = Sql::Database::Open(ours.string());
                  Sql::Table<VideoSetHeatmapData>::CreateIfMissing(*db);
                  const auto start = Clock::now();
                  for (int i = 0; i < kInserts; ++i) {
                      VideoSetHeatmapData s = HeadSample(i);
                      Sql::Table<VideoSetHeatmapData>::Insert(*db, s);
                  }
                  // The clock is read while the connection is still open; db closes after the
                  // figures are made, outside the measured time.
                  return Sample{.figures = {{"insert_us", Seconds(start) * 1e6 / kInserts}}, .problem = {}};
              },
          .prepare = [&] { RemoveDatabase(ours); }},
         {.label = "bare sqlite3 prepared insert",
          .measure =
              [&] {
                  sqlite3* db = BareOpen(bare);
                  // The table must exist before the insert is prepared, because SQLite resolves
                  // table and column names when it compiles a statement.
                  sqlite3_exec(db,
                               "create table if not exists \"VideoSetHeatmapData\" (\"id\" integer primary key "
                               "autoincrement, \"videoSetId\" integer, \"timeStamp\" float, \"verticalAxis\" integer, "
                               "\"horizontalAxis\" integer)",
                               nullptr, nullptr, nullptr);
                  sqlite3_stmt* st = nullptr;
                  // Compiled once, ahead of the clock. The id is not among the columns, so SQLite
                  // assigns it.
                  sqlite3_prepare_v2(db,
                                     "insert into \"VideoSetHeatmapData\" (\"videoSetId\", \"timeStamp\", "
                                     "\"verticalAxis\", \"horizontalAxis\") values (?, ?, ?, ?)",
                                     -1, &st, nullptr);
                  const auto start = Clock::now();
                  for (int i = 0; i < kInserts; ++i) {
                      const VideoSetHeatmapData s = HeadSample(i);
                      // Parameters count from 1 and follow the column order of the statement
                      // above.
                      sqlite3_bind_int64(st, 1, s.videoSetId);
                      sqlite3_bind_double(st, 2, s.timeStamp);
                      sqlite3_bind_int64(st, 3, s.verticalAxis);
                      sqlite3_bind_int64(st, 4, s.horizontalAxis);
                      // No transaction is open, so each step commits its own row, as the
                      // autocommitted insert through the mapping does.
                      sqlite3_step(st);
                      // A stepped statement refuses new bindings until it is reset; without this
                      // the next row's values would not be taken.
                      sqlite3_reset(st);
                  }
                  // Read before closing, since closing the last connection to a WAL database
                  // normally runs a checkpoint that would count as insert time.
                  const double seconds = Seconds(start);
                  // Has to precede the close: sqlite3_close refuses with busy while a statement is
                  // still alive.
                  sqlite3_finalize(st);
                  sqlite3_close(db);
                  return Sample{.figures = {{"insert_us", seconds * 1e6 / kInserts}}, .problem = {}};
              },
          .prepare = [&] { RemoveDatabase(bare); }}},
        options.runs);
    if (!insert.Run())
        return 1;
    insert.PrintFigure("insert_us", "caller per sample", "us");
    insert.PrintFigure("stored_us", "until stored, per sample", "us");
    insert.PrintRatio("mapping / bare", "Table<VideoSetHeatmapData>::Insert", "insert_us", "bare sqlite3 prepared insert",
                      "insert_us");
    // Judges the hand-over time, not the time until stored, because the main thread waits for the
    // former alone.
    insert.PrintLimit("main thread per head sample (us), worst sample", "HeadSampleWriter::Submit", "insert_us", "< 40");

    // 2. Deleting 100 000 uploaded rows.
    CustomAnalytics::AnalyticsDataClassesWrapper sent;
    for (int i = 0; i < kRows; ++i) {
        sent.VideoSetHeatmapData.push_back(HeadSample(i));
        // Ids start at 1 while the loop starts at 0, so these records name the rows FillRows
        // inserts: sample 0 is row 1, sample 99 999 is row 100 000.
        sent.VideoSetHeatmapData.back().id = i + 1;
    }
    Comparison remove(
        "Deleting " + std::to_string(kRows) + " uploaded head samples",
        {{.label = "DeleteAccepted",
          .measure =
              [&] {
                  auto db = Sql::Database::Open(ours.string());
                  const auto start = Clock::now();
                  const std::size_t deleted = CustomAnalytics::ExperiencesAnalyticsModule::DeleteAccepted(*db, sent);
                  const double seconds = Seconds(start);
                  // Fewer deletes would mean that the ids in sent and in the table no longer
                  // match, and the time would be for less work.
                  if (deleted != kRows)
                      return Sample{.figures = {}, .problem = "deleted " + std::to_string(deleted) + " rows"};
                  return Sample{.figures = {{"delete_s", seconds}}, .problem = {}};
              },
          .prepare = [&] { FillRows(ours, kRows); }},
         {.label = "bare transaction of prepared deletes",
          .measure =
              [&] {
                  sqlite3* db = BareOpen(bare);
                  sqlite3_stmt* st = nullptr;
                  sqlite3_prepare_v2(db, "delete from \"VideoSetHeatmapData\" where \"id\" = ?", -1, &st, nullptr);
                  const auto start = Clock::now();
                  // Takes the write lock at the start and puts all deletes under one commit, to
                  // match the single transaction of DeleteAccepted.
                  sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
                  for (int i = 1; i <= kRows; ++i) {
                      sqlite3_bind_int64(st, 1, i);
                      sqlite3_step(st);
                      sqlite3_reset(st);
                  }
                  // The commit belongs to the measured time, as it does on the other side.
                  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
                  const double seconds = Seconds(start);
                  sqlite3_finalize(st);
                  sqlite3_close(db);
                  return Sample{.figures = {{"delete_s", seconds}}, .problem = {}};
              },
          .prepare = [&] { FillRows(bare, kRows); }}},
        options.runs);
    if (!remove.Run())
        return 1;
    // The factor turns seconds into milliseconds: 0.05 s prints as 50 ms.
    remove.PrintFigure("delete_s", "time for all deletes", "ms", 1000);
    remove.PrintRatio("DeleteAccepted / bare", "DeleteAccepted", "delete_s", "bare transaction of prepared deletes",
                      "delete_s", "<= 2");

    // 3. The body of an upload of 100 000 rows.
    FillRows(ours, kRows);
    {
        using namespace CustomAnalytics;
        // FillRows made the head-sample table alone. The other tables are added empty, so they
        // contribute nothing to the row count checked below. The block ends the connection before
        // the measurements open theirs.
        auto db = Sql::Database::Open(ours.string());
        Sql::Table<Session>::CreateIfMissing(*db);
        Sql::Table<DeviceInfo>::CreateIfMissing(*db);
        Sql::Table<ExperienceSeen>::CreateIfMissing(*db);
        Sql::Table<CustomAnalytics::Experience>::CreateIfMissing(*db);
        Sql::Table<VideoSetSeen>::CreateIfMissing(*db);
        Sql::Table<CustomAnalytics::VideoSet>::CreateIfMissing(*db);
        Sql::Table<LikedExperienceVideoSet>::CreateIfMissing(*db);
    }
    CustomAnalytics::ExperiencesAnalyticsModule recorder;
    // Set by the measuring lambda through its reference capture and printed at the end, so it
    // holds the size from the last run.
    std::size_t bytes = 0;
    Comparison body(
        "Upload body of " + std::to_string(kRows) + " head samples",
        {{.label = "rows read + JSON written",
          .measure =
              [&] {
                  auto db = Sql::Database::Open(ours.string());
                  const auto start = Clock::now();
                  // Fresh cursors make each run read from the first row again; reading removes
                  // nothing, so this comparison needs no prepare step.
                  CustomAnalytics::ExperiencesAnalyticsModule::Cursors cursors;
                  const auto page = recorder.CollectPage(*db, cursors, kRows);
                  const std::string text = IO::Json::Write(page, IO::JsonStyle::Compact);
                  const double seconds = Seconds(start);
                  bytes = text.size();
                  if (page.RowCount() != kRows)
                      return Sample{.figures = {}, .problem = "read " + std::to_string(page.RowCount()) + " rows"};
                  // MB means a million bytes here: 12 000 000 bytes in 0.1 s are 120 MB/s.
                  return Sample{.figures = {{"MBps", static_cast<double>(text.size()) / 1e6 / seconds}}, .problem = {}};
              }},
         {.label = "JSON written alone",
          .measure =
              [&] {
                  const auto start = Clock::now();
                  // Writes the records already held in memory, with the same values as the stored
                  // rows, so the gap to the first side is the cost of reading the database.
                  const std::string text = IO::Json::Write(sent, IO::JsonStyle::Compact);
                  const double seconds = Seconds(start);
                  return Sample{.figures = {{"MBps", static_cast<double>(text.size()) / 1e6 / seconds}}, .problem = {}};
              }}},
        options.runs);
    if (!body.Run())
        return 1;
    body.PrintFigure("MBps", "body speed", "MB/s");
    std::printf("   body of %zu bytes; goal: rows read + JSON written >= 100 MB/s (median)\n", bytes);
    RemoveDatabase(ours);
    RemoveDatabase(bare);
    return 0;
}
