// How a URL appears in log lines and status messages: without what must not reach a log, its
// user name and password, query and fragment (signed URLs carry their tokens there).
#pragma once

#include <string>

namespace Lumo::Cache {

std::string UrlForLog(const std::string& url);

}  // namespace Lumo::Cache
