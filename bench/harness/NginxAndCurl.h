// The downloads benchmarks compare our transfers from nginx with curl's: whether both are on
// this machine, with the benchmark reported as skipped and why when they are not.
#pragma once

#include <string>

#include "bench/harness/BenchCompare.h"
#include "platform/testing/ContentStoreNginx.h"
#include "platform/testing/Process.h"

namespace Lumo::Bench {

inline bool HaveNginxAndCurl(const std::string& benchmark) {
    if (!Testing::NginxContentStore::Available()) {
        PrintSkipped(benchmark, "nginx is not installed (" + std::string(Testing::NginxContentStore::kBinary) + ")");
        return false;
    }
    if (!Testing::HaveProgram("curl")) {
        PrintSkipped(benchmark, "curl is not installed");
        return false;
    }
    return true;
}

}  // namespace Lumo::Bench
