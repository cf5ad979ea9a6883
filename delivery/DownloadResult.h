// How a download ended, and the callback that hears it with the cache path of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Lumo::Cache {

enum class DownloadResult : std::int32_t { InProgress = 0, Success = 1, AlreadyCached = 2, UserAborted = 3, Error = 4 };

using DownloadCallback = std::function<void(DownloadResult result, const std::string& localPath)>;

}  // namespace Lumo::Cache
