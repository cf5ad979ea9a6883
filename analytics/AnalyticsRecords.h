// The rows of the analytics database: what the viewer watched, for how long, what was liked and
// where the head pointed. One struct per table, named like its table.
//
// Each record lists its fields once, in column order, under the keys of its JSON form (the
// column name with a leading underscore); that one list serves the table (platform/sql/Table.h)
// and the upload body (platform/io/Json.h). `Experience` and `VideoSet` here are the analytics
// aggregates per experience name and per video, not the content records of the same names in
// namespace Lumo.
#pragma once

#include <cstdint>
#include <string>

namespace Lumo::CustomAnalytics {

// One viewing session.
struct Session {
    static constexpr const char* kTableName = "Session";
    std::int32_t id = 0;
    std::int32_t deviceId = 0;
    std::string email;
    std::string timeStamp;  // start, UTC text (AnalyticsTime.h)
    float sessionDurationMinutes = 0;  // 0 while open
    std::string appName;

    bool operator==(const Session&) const = default;
    template <class V>
    void Visit(V&& v) {
        v("_id", id);
        v("_deviceId", deviceId);
        v("_email", email);
        v("_timeStamp", timeStamp);
        v("_sessionDurationMinutes", sessionDurationMinutes);
        v("_appName", appName);
    }
};

// The device a session ran on, written together with the session.
struct DeviceInfo {
    static constexpr const char* kTableName = "DeviceInfo";
    std::int32_t id = 0;
    std::int32_t sessionId = 0;
    std::string deviceModel;
    std::string deviceUniqueIdentifier;
    std::string graphicsDeviceName;
    std::string deviceLocation;

    bool operator==(const DeviceInfo&) const = default;
    template <class V>
    void Visit(V&& v) {
        v("_id", id);
        v("_sessionId", sessionId);
        v("_deviceModel", deviceModel);
        v("_deviceUniqueIdentifier", deviceUniqueIdentifier);
        v("_graphicsDeviceName", graphicsDeviceName);
        v("_deviceLocation", deviceLocation);
    }
};

// One opened experience.
struct ExperienceSeen {
    static constexpr const char* kTableName = "ExperienceSeen";
    std::int32_t id = 0;
    std::int32_t sessionId = 0;
    std::string experienceName;
    std::string timeStamp;
    float totalMinutes = 0;  // 0 while open
    std::int32_t experienceId = 0;  // the Experience aggregate

    bool operator==(const ExperienceSeen&) const = default;
    template <class V>
    void Visit(V&& v) {
        v("_id", id);
        v("_sessionId", sessionId);
        v("_experienceName", experienceName);
        v("_timeStamp", timeStamp);
        v("_totalMinutes", totalMinutes);
        v("_experienceId", experienceId);
    }
};

// Openings and minutes of one experience name, gathered since the last accepted upload.
struct Experience {
    static constexpr const char* kTableName = "Experience";
    std::int32_t id = 0;
    std::string experienceName;
    std::int32_t totalTimesSeen = 0;
    float totalMinutes = 0;

    bool operator==(const Experience&) const = default;
    template <class V>
    void Visit(V&& v) {
        v("_id", id);
        v("_experienceName", experienceName);
        v("_totalTimesSeen", totalTimesSeen);
        v("_totalMinutes", totalMinutes);
    }
};

// One started video set.
struct VideoSetSeen {
    static constexpr const char* kTableName = "VideoSetSeen";
    std::int32_t id = 0;
    std::int32_t experienceSeenId = 0;
    std::string videoSetName;
    std::string timeStamp;
    float totalSeconds = 0;  // 0 while open
    std::string videoSetURLEndpoint;
    std::int32_t videoSetId = -1;  // the VideoSet aggregate; -1 until linked

    bool operator==(const VideoSetSeen&) const = default;
    template <class V>
    void Visit(V&& v) {
        v("_id", id);
        v("_experienceSeenId", experienceSeenId);
        v("_videoSetName", videoSetName);
        v("_timeStamp", timeStamp);
        v("_totalSeconds", totalSeconds);
        v("_videoSetURLEndpoint", videoSetURLEndpoint);
        v("_videoSetId", videoSetId);
    }
};

// Starts and minutes of one video under one Experience aggregate.
struct VideoSet {
    static constexpr const char* kTableName = "VideoSet";
    std::int32_t id = 0;
    std::string videoSetName;
    std::int32_t totalTimesSeen = 0;
    float totalMinutes = 0;
    std::int32_t experienceId = 0;
    std::string videoSetURLEndpoint;

    bool operator==(const VideoSet&) const = default;
    template <class V>
    void Visit(V&& v) {
        v("_id", id);
        v("_videoSetName", videoSetName);
        v("_totalTimesSeen", totalTimesSeen);
        v("_totalMinutes", totalMinutes);
        v("_experienceId", experienceId);
        v("_videoSetURLEndpoint", videoSetURLEndpoint);
    }
};

// A like of one video-set viewing (VideoSetSeen.id).
struct LikedExperienceVideoSet {
    static constexpr const char* kTableName = "LikedExperienceVideoSet";
    std::int32_t id = 0;
    std::int32_t videoSetId = 0;
    std::string videoSetLikedDate;

    bool operator==(const LikedExperienceVideoSet&) const = default;
    template <class V>
    void Visit(V&& v) {
        v("_id", id);
        v("_videoSetId", videoSetId);
        v("_videoSetLikedDate", videoSetLikedDate);
    }
};

// One head-direction sample of a video-set viewing (VideoSetSeen.id).
struct VideoSetHeatmapData {
    static constexpr const char* kTableName = "VideoSetHeatmapData";
    std::int32_t id = 0;
    std::int32_t videoSetId = 0;
    float timeStamp = 0;  // playback position in seconds; -1 without a video player
    std::int16_t verticalAxis = 0;    // pitch, whole degrees 0..360 (looking up: just below 360)
    std::int16_t horizontalAxis = 0;  // yaw, whole degrees 0..360 (turning right: growing)

    bool operator==(const VideoSetHeatmapData&) const = default;
    template <class V>
    void Visit(V&& v) {
        v("_id", id);
        v("_videoSetId", videoSetId);
        v("_timeStamp", timeStamp);
        v("_verticalAxis", verticalAxis);
        v("_horizontalAxis", horizontalAxis);
    }
};

}  // namespace Lumo::CustomAnalytics
