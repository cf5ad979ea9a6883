// AnalyticsDataClassesWrapper: the body of one analytics upload, a list of rows per table.
//
// Its compact JSON form (IO::Json::Write with JsonStyle::Compact) is what the analytics server
// receives: one object with the eight lists in the order below, each an array of row objects.
// The order differs from the order in which the tables are created; the server reads this one.
#pragma once

#include <cstddef>
#include <vector>

#include "analytics/AnalyticsRecords.h"

namespace Lumo::CustomAnalytics {

struct AnalyticsDataClassesWrapper {
    std::vector<CustomAnalytics::Session> Session;
    std::vector<CustomAnalytics::DeviceInfo> DeviceInfo;
    std::vector<CustomAnalytics::ExperienceSeen> ExperienceSeen;
    std::vector<CustomAnalytics::VideoSetSeen> VideoSetSeen;
    std::vector<CustomAnalytics::LikedExperienceVideoSet> LikedExperienceVideoSet;
    std::vector<CustomAnalytics::VideoSetHeatmapData> VideoSetHeatmapData;
    std::vector<CustomAnalytics::Experience> Experience;
    std::vector<CustomAnalytics::VideoSet> VideoSet;

    std::size_t RowCount() const {
        return Session.size() + DeviceInfo.size() + ExperienceSeen.size() + VideoSetSeen.size() +
               LikedExperienceVideoSet.size() + VideoSetHeatmapData.size() + Experience.size() + VideoSet.size();
    }

    bool operator==(const AnalyticsDataClassesWrapper&) const = default;
    template <class V>
    void Visit(V&& v) {
        v("Session", Session);
        v("DeviceInfo", DeviceInfo);
        v("ExperienceSeen", ExperienceSeen);
        v("VideoSetSeen", VideoSetSeen);
        v("LikedExperienceVideoSet", LikedExperienceVideoSet);
        v("VideoSetHeatmapData", VideoSetHeatmapData);
        v("Experience", Experience);
        v("VideoSet", VideoSet);
    }
};

}  // namespace Lumo::CustomAnalytics
