// The events of a file download: its completion, carrying how it ended and the cache path of
// the file, and the announcement of the body's length.
#pragma once

#include <cstdint>
#include <string>

#include "delivery/DownloadResult.h"
#include "platform/core/Event.h"

namespace Lumo::Cache {

using OnDoneEvent = Event<DownloadResult, const std::string&>;
// Carries the announced content length. 64-bit, so bodies past 2 GiB are counted correctly.
using ReceiveDownloadLength = Event<std::int64_t>;

// "InProgress", "Success", "AlreadyCached", "UserAborted" or "Error".
const char* DownloadResultName(DownloadResult result);

}  // namespace Lumo::Cache
