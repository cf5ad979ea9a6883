/*
 * Folds a run's findings into one exit status, keeping the worst whatever their order.
 */
#include "tool/check/Finding.h"

#include <algorithm>

namespace Lumo::Tool {

int ExitStatusOf(const std::vector<Finding>& findings) {
    int status = 0;
    for (const Finding& finding : findings) status = std::max(status, finding.code == FindingCode::kUnreadable ? 2 : 1);
    return status;
}

}  // namespace Lumo::Tool
