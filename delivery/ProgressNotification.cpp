/*
 * Chooses which notification the downloads talk to and supplies one that writes to the log. The
 * logging one remembers the last percentage per id, which lets Increment skip repeats.
 */
#include "delivery/ProgressNotification.h"

#include "platform/core/Log.h"

namespace Lumo::Cache {

namespace {
ProgressNotification* gCurrent = nullptr;
}

ProgressNotification& ProgressNotification::Current() {
    static LoggingProgressNotification logging;
    return gCurrent ? *gCurrent : logging;
}

void ProgressNotification::SetCurrent(ProgressNotification* notification) {
    // Only the pointer is kept, so the caller must keep the object alive until another is set.
    gCurrent = notification;
}

int LoggingProgressNotification::Fire(const std::string& title, const std::string& text,
                                      const std::string& tickerText, int progress, int id, int kind) {
    // Ids handed out start at 1, because 0 asks for a new one.
    if (id == 0)
        id = ++lastId_;
    progress_[id] = progress;
    Log::Info("Notification " + std::to_string(id) + ": " + title + " - " + text + " [" + tickerText + "] " +
              std::to_string(progress) + "% kind " + std::to_string(kind));
    return id;
}

void LoggingProgressNotification::Increment(int id, int progress) {
    // An id not seen before is added and logged, even at 0%.
    auto [it, added] = progress_.try_emplace(id, -1);
    if (!added && it->second == progress)
        return;
    it->second = progress;
    Log::Info("Notification " + std::to_string(id) + ": " + std::to_string(progress) + "%");
}

void LoggingProgressNotification::Remove(int id) {
    progress_.erase(id);
    Log::Info("Notification " + std::to_string(id) + " removed");
}

}  // namespace Lumo::Cache
