/*
 * Writes the report as one indented JSON document, ended by a newline.
 */
#include "tool/check/Reports.h"

#include "platform/io/Json.h"

namespace Lumo::Tool {

void WriteJsonReport(const TourCheckReport& report, std::ostream& out) {
    out << IO::Json::Write(report, IO::JsonStyle::Pretty) << "\n";
}

}  // namespace Lumo::Tool
