/*
 * Prints the findings in the order the report holds them, then one summary line that is written
 * even when there are none.
 */
#include "tool/check/Reports.h"

namespace Lumo::Tool {

namespace {

std::string Counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void WriteTextReport(const TourCheckReport& report, std::ostream& out) {
    for (const Finding& finding : report.findings) {
        out << finding.file;
        // A line of 0 stands for no known position, so neither number is printed; 3 and 14 give
        // "FILE:3:14: ".
        if (finding.line > 0)
            out << ":" << finding.line << ":" << finding.column;
        out << ": ";
        if (!finding.member.empty())
            out << finding.member << ": ";
        out << finding.message << "\n";
    }
    out << "checked " << Counted(report.files.size(), "file", "files") << ": "
        << (report.findings.empty() ? std::string("no problems") : Counted(report.findings.size(), "problem", "problems"))
        << "\n";
}

}  // namespace Lumo::Tool
