// The two reports of a tour check: lines for people and one JSON object for machines, both made
// from the same findings.
//
// Text: one line per finding, "FILE: MEMBER: MESSAGE" ("FILE:LINE:COLUMN: MESSAGE" for a placed
// syntax error, "FILE: MESSAGE" for the whole file), then a summary line.
// JSON: {"files": [...], "findings": [{"file", "member", "code", "message", "line", "column"}],
// "exitStatus": n}, written by the project's one JSON mapping.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tool/check/Finding.h"

namespace Lumo::Tool {

struct TourCheckReport {
    std::vector<std::string> files;
    std::vector<Finding> findings;
    std::int32_t exitStatus = 0;

    template <class V>
    void Visit(V&& v) {
        v("files", files);
        v("findings", findings);
        v("exitStatus", exitStatus);
    }
};

void WriteTextReport(const TourCheckReport& report, std::ostream& out);
void WriteJsonReport(const TourCheckReport& report, std::ostream& out);

}  // namespace Lumo::Tool
