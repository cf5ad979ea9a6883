/*
 * Counts the chunks of a response body and passes each one on through events, and turns download
 * results into printable names. The announced length becomes the divisor of the progress, which is
 * why progress stays 0 until a length arrives.
 */
#include "delivery/FileDownloadHandler.h"

#include <string>

#include "platform/core/Log.h"

namespace Lumo::Cache {

const char* DownloadResultName(DownloadResult result) {
    switch (result) {
        case DownloadResult::InProgress:
            return "InProgress";
        case DownloadResult::Success:
            return "Success";
        case DownloadResult::AlreadyCached:
            return "AlreadyCached";
        case DownloadResult::UserAborted:
            return "UserAborted";
        case DownloadResult::Error:
            return "Error";
    }
    // Reached only by a value that matches no case; it reads as a failure.
    return "Error";
}

float FileDownloadHandler::GetProgress() const {
    if (totalDownloadLength <= 0)
        return 0;
    // Divides as doubles, since integer division would give 0 until the end: 50000 of 200000 bytes
    // gives 0.25.
    return static_cast<float>(static_cast<double>(downloadedBytesLength) /
                              static_cast<double>(totalDownloadLength));
}

bool FileDownloadHandler::ReceiveData(const std::uint8_t* data, std::int32_t dataLength) {
    if (data == nullptr || dataLength < 1) {
        lastFrameDataLength = 0;
        Log::Info("LoggingDownloadHandler :: ReceiveData - received a null/empty buffer");
        return false;
    }
    // Both counts change before the event is raised, so a listener reads this chunk's size and not
    // the previous one's.
    lastFrameDataLength = dataLength;
    downloadedBytesLength += dataLength;
    receiveData.Raise();
    return true;
}

void FileDownloadHandler::CompleteContent() {
    Log::Info("LoggingDownloadHandler :: CompleteContent - DOWNLOAD COMPLETE!");
}

void FileDownloadHandler::ReceiveContentLength(std::int64_t contentLength) {
    totalDownloadLength = contentLength;
    receiveDownloadLength.Raise(contentLength);
    Log::Info("LoggingDownloadHandler :: ReceiveContentLength - length " + std::to_string(contentLength));
}

}  // namespace Lumo::Cache
