// The one text form of analytics time stamps: UTC, month/day/year then 24-hour time to the
// second ("07/04/2024 14:05:09"), the invariant culture's general date and time, no zone.
#pragma once

#include <chrono>
#include <string>

namespace Lumo::CustomAnalytics {

std::string AnalyticsTimeText(std::chrono::system_clock::time_point utc);

}  // namespace Lumo::CustomAnalytics
