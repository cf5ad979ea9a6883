/*
 * Turns a wall-clock time point into UTC text; the offsets are needed because std::tm counts
 * months from 0 and years from 1900.
 */
#include "analytics/AnalyticsTime.h"

#include <cstdio>
#include <ctime>

namespace Lumo::CustomAnalytics {

std::string AnalyticsTimeText(std::chrono::system_clock::time_point utc) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(utc);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[80];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

}  // namespace Lumo::CustomAnalytics
