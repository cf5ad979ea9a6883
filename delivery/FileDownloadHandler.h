// FileDownloadHandler: receives the body of one download request in chunks, into the buffer its
// FileDownload supplies, and tells the download through two events.
//
// The HTTP layer copies each chunk (at most the buffer's size) to the start of the buffer and
// calls ReceiveData on the main thread; the handler counts it and raises receiveData, on which
// the download writes the new bytes to its file. Counts are 64-bit.
#pragma once

#include <cstdint>
#include <span>

#include "delivery/FileDownloadEvents.h"
#include "platform/io/Http.h"

namespace Lumo::Cache {

class FileDownloadHandler : public IO::HttpReceiveHandler {
public:
    explicit FileDownloadHandler(std::span<std::uint8_t> buffer) : downloadedBytes(buffer) {}

    std::span<std::uint8_t> downloadedBytes;
    std::int32_t lastFrameDataLength = 0;
    std::int64_t downloadedBytesLength = 0;
    std::int64_t totalDownloadLength = 0;
    Event<> receiveData;
    ReceiveDownloadLength receiveDownloadLength;

    std::span<std::uint8_t> GetData() override { return downloadedBytes; }
    // downloadedBytesLength / totalDownloadLength; 0 while the length is unknown.
    float GetProgress() const;
    bool ReceiveData(const std::uint8_t* data, std::int32_t dataLength) override;
    void CompleteContent() override;
    void ReceiveContentLength(std::int64_t contentLength) override;
};

}  // namespace Lumo::Cache
