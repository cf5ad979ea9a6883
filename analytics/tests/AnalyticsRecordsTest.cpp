/*
 * Pins the exact text and numbers that the analytics records produce: the JSON of the wrapper, the
 * SQL schema of its eight tables, the time stamps, the rounded angles and the device identifier.
 * The JSON and schema tests compare whole strings, so a renamed, reordered or retyped column fails
 * here. The tests share no state; the schema test works on a database file in its own temporary
 * folder and reads the result back through CreatedSchema.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "analytics/AnalyticsDataClassesWrapper.h"
#include "analytics/AnalyticsTime.h"
#include "analytics/DeviceDescription.h"
#include "analytics/ExperiencesAnalyticsModule.h"
#include "platform/io/Json.h"
#include "platform/sql/Table.h"
#include "platform/testing/TempDir.h"

namespace Lumo::CustomAnalytics {
namespace {

using IO::JsonStyle;

// A list without rows is written as [] rather than left out, so a reader finds all eight keys even
// when nothing was recorded.
TEST(AnalyticsWrapperJson, AnEmptyWrapperHasTheEightListsInOrder) {
    EXPECT_EQ(IO::Json::Write(AnalyticsDataClassesWrapper{}, JsonStyle::Compact),
              R"({"Session":[],"DeviceInfo":[],"ExperienceSeen":[],"VideoSetSeen":[],"LikedExperienceVideoSet":[],)"
              R"("VideoSetHeatmapData":[],"Experience":[],"VideoSet":[]})");
}

TEST(AnalyticsWrapperJson, EveryRowKeepsItsBackingFieldNamesInColumnOrder) {
    // One row per list, with a different value in most integer columns, so that two swapped
    // columns show up in the text. JSON keys carry a leading underscore that the C++ fields and
    // the SQL columns don't have.
    AnalyticsDataClassesWrapper w;
    w.Session.push_back({.id = 1, .deviceId = 7, .email = "", .timeStamp = "07/04/2024 14:05:09", .sessionDurationMinutes = 1.5f, .appName = "A"});
    w.DeviceInfo.push_back({.id = 2, .sessionId = 1, .deviceModel = "M", .deviceUniqueIdentifier = "U", .graphicsDeviceName = "", .deviceLocation = "L"});
    w.ExperienceSeen.push_back({.id = 3, .sessionId = 1, .experienceName = "Tour", .timeStamp = "t", .totalMinutes = 0.25f, .experienceId = 4});
    w.VideoSetSeen.push_back({.id = 5, .experienceSeenId = 3, .videoSetName = "Hall", .timeStamp = "t", .totalSeconds = 12, .videoSetURLEndpoint = "http://s/v.mp4", .videoSetId = -1});
    w.LikedExperienceVideoSet.push_back({.id = 6, .videoSetId = 5, .videoSetLikedDate = "t"});
    w.VideoSetHeatmapData.push_back({.id = 8, .videoSetId = 5, .timeStamp = -1, .verticalAxis = 360, .horizontalAxis = 0});
    w.Experience.push_back({.id = 4, .experienceName = "Tour", .totalTimesSeen = 2, .totalMinutes = 0.5f});
    // 0.2f has no exact binary form, yet the text below expects 0.2, so the writer must print a
    // float in short form and not widen it to a double with all its digits. Whole floats lose
    // their fraction in the same way: 12 seconds is written as 12.
    w.VideoSet.push_back({.id = 9, .videoSetName = "Hall", .totalTimesSeen = 1, .totalMinutes = 0.2f, .experienceId = 4, .videoSetURLEndpoint = "u"});
    EXPECT_EQ(IO::Json::Write(w, JsonStyle::Compact),
              R"({"Session":[{"_id":1,"_deviceId":7,"_email":"","_timeStamp":"07/04/2024 14:05:09","_sessionDurationMinutes":1.5,"_appName":"A"}],)"
              R"("DeviceInfo":[{"_id":2,"_sessionId":1,"_deviceModel":"M","_deviceUniqueIdentifier":"U","_graphicsDeviceName":"","_deviceLocation":"L"}],)"
              R"("ExperienceSeen":[{"_id":3,"_sessionId":1,"_experienceName":"Tour","_timeStamp":"t","_totalMinutes":0.25,"_experienceId":4}],)"
              R"("VideoSetSeen":[{"_id":5,"_experienceSeenId":3,"_videoSetName":"Hall","_timeStamp":"t","_totalSeconds":12,"_videoSetURLEndpoint":"http://s/v.mp4","_videoSetId":-1}],)"
              R"("LikedExperienceVideoSet":[{"_id":6,"_videoSetId":5,"_videoSetLikedDate":"t"}],)"
              R"("VideoSetHeatmapData":[{"_id":8,"_videoSetId":5,"_timeStamp":-1,"_verticalAxis":360,"_horizontalAxis":0}],)"
              R"("Experience":[{"_id":4,"_experienceName":"Tour","_totalTimesSeen":2,"_totalMinutes":0.5}],)"
              R"("VideoSet":[{"_id":9,"_videoSetName":"Hall","_totalTimesSeen":1,"_totalMinutes":0.2,"_experienceId":4,"_videoSetURLEndpoint":"u"}]})");
    // Reading the text back must give equal rows, which also proves that the short float text
    // loses nothing: 0.2 parses to the same float that was written.
    EXPECT_EQ(IO::Json::Parse<AnalyticsDataClassesWrapper>(IO::Json::Write(w, JsonStyle::Compact)), w);
}

// Creates the table for T, then returns the CREATE statement that SQLite keeps in sqlite_master. A
// table that isn't found gives an empty string, which fails the caller's comparison instead of
// raising. Bind counts parameters from 1, while Text counts columns from 0.
template <class T>
std::string CreatedSchema(Sql::Database& db) {
    Sql::Table<T>::CreateIfMissing(db);
    Sql::Query q = db.Prepare("select sql from sqlite_master where type = 'table' and name = ?");
    q.Bind(1, std::string_view(T::kTableName));
    return q.Step() ? q.Text(0) : std::string();
}

TEST(AnalyticsTables, TheEightTablesOnARealFile) {
    Testing::TempDir dir;
    // Declared after dir, so the connection closes before the temporary folder object is
    // destroyed.
    auto db = Sql::Database::Open(dir.Str() + "/a.db");
    const std::pair<std::string, std::string> cases[] = {
        {CreatedSchema<Session>(*db), R"(CREATE TABLE "Session" ("id" integer primary key autoincrement, "deviceId" integer, "email" varchar, "timeStamp" varchar, "sessionDurationMinutes" float, "appName" varchar))"},
        {CreatedSchema<DeviceInfo>(*db), R"(CREATE TABLE "DeviceInfo" ("id" integer primary key autoincrement, "sessionId" integer, "deviceModel" varchar, "deviceUniqueIdentifier" varchar, "graphicsDeviceName" varchar, "deviceLocation" varchar))"},
        {CreatedSchema<ExperienceSeen>(*db), R"(CREATE TABLE "ExperienceSeen" ("id" integer primary key autoincrement, "sessionId" integer, "experienceName" varchar, "timeStamp" varchar, "totalMinutes" float, "experienceId" integer))"},
        {CreatedSchema<Experience>(*db), R"(CREATE TABLE "Experience" ("id" integer primary key autoincrement, "experienceName" varchar, "totalTimesSeen" integer, "totalMinutes" float))"},
        {CreatedSchema<VideoSetSeen>(*db), R"(CREATE TABLE "VideoSetSeen" ("id" integer primary key autoincrement, "experienceSeenId" integer, "videoSetName" varchar, "timeStamp" varchar, "totalSeconds" float, "videoSetURLEndpoint" varchar, "videoSetId" integer))"},
        {CreatedSchema<VideoSet>(*db), R"(CREATE TABLE "VideoSet" ("id" integer primary key autoincrement, "videoSetName" varchar, "totalTimesSeen" integer, "totalMinutes" float, "experienceId" integer, "videoSetURLEndpoint" varchar))"},
        {CreatedSchema<LikedExperienceVideoSet>(*db), R"(CREATE TABLE "LikedExperienceVideoSet" ("id" integer primary key autoincrement, "videoSetId" integer, "videoSetLikedDate" varchar))"},
        {CreatedSchema<VideoSetHeatmapData>(*db), R"(CREATE TABLE "VideoSetHeatmapData" ("id" integer primary key autoincrement, "videoSetId" integer, "timeStamp" float, "verticalAxis" integer, "horizontalAxis" integer))"},
    };
    // The statements are compared character by character, so quoting, spacing and the type names
    // count as well as the column order.
    for (const auto& [created, expected] : cases) EXPECT_EQ(created, expected);
}

TEST(AnalyticsTime, TimeStampsAreUtcMonthDayYearAndTwentyFourHourTime) {
    using namespace std::chrono;
    const sys_seconds t = sys_days{year{2024} / 7 / 4} + hours{14} + minutes{5} + seconds{9};
    EXPECT_EQ(AnalyticsTimeText(t), "07/04/2024 14:05:09");
    // Fractions of a second are cut off, not rounded: 23:59:59.999 stays on 12/31/1999, where
    // rounding up would move it into the next day and year.
    EXPECT_EQ(AnalyticsTimeText(sys_days{year{1999} / 12 / 31} + hours{23} + minutes{59} + seconds{59} + milliseconds{999}),
              "12/31/1999 23:59:59");
}

TEST(AnalyticsAngles, HalvesRoundToEven) {
    // A tie goes to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. 359.5
    // becomes 360 and isn't wrapped to 0, so code that reads stored angles must accept both 0 and
    // 360.
    const std::pair<float, int> cases[] = {{359.5f, 360}, {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {359.4f, 359}, {90.6f, 91}};
    for (auto [degrees, whole] : cases) EXPECT_EQ(RoundDegrees(degrees), whole) << degrees;
}

TEST(AnalyticsDevice, TheIdentifierIsDerivedNeverTheMachineIdItself) {
    const std::string machine = "0123456789abcdef0123456789abcdef";
    const std::string id = DeviceIdentifierFor(machine, "org.lumo.player");
    EXPECT_EQ(id.size(), 64u);
    // The raw machine id must not appear anywhere inside the identifier, so adding a prefix or
    // suffix to it would fail here.
    EXPECT_EQ(id.find(machine), std::string::npos);
    EXPECT_EQ(id, DeviceIdentifierFor(machine, "org.lumo.player")) << "stable across runs";
    // The application name takes part in the result, so two applications on one machine get
    // identifiers that differ.
    EXPECT_NE(id, DeviceIdentifierFor(machine, "org.other.app"));
    EXPECT_EQ(DeviceIdentifierFor("", "org.lumo.player"), "");
}

}  // namespace
}  // namespace Lumo::CustomAnalytics
