// ProgressNotification: the device's progress notification for downloads (a notification with a
// progress bar on Android), as the downloads use it, and a logging stand-in for other platforms.
//
// Fire shows or replaces a notification and returns the id to use from then on (a new one when
// asked with id 0); Increment moves its bar; Remove takes it away. Current() is the one the
// downloads use: the logging implementation unless the platform installs its own.
#pragma once

#include <map>
#include <string>

namespace Lumo::Cache {

// Bit set of what accompanies a notification.
enum NotificationKind : int { NotificationNone = 0, NotificationSound = 1, NotificationVibration = 2 };

class ProgressNotification {
public:
    virtual ~ProgressNotification() = default;
    // progress is 0 to 100; kind is a NotificationKind bit set.
    virtual int Fire(const std::string& title, const std::string& text, const std::string& tickerText,
                     int progress, int id, int kind) = 0;
    virtual void Increment(int id, int progress) = 0;
    virtual void Remove(int id) = 0;

    static ProgressNotification& Current();
    // Installs the platform's implementation; null brings the logging one back.
    static void SetCurrent(ProgressNotification* notification);
};

// Writes each notification to the log; an increment only when the percentage changes.
class LoggingProgressNotification : public ProgressNotification {
public:
    int Fire(const std::string& title, const std::string& text, const std::string& tickerText, int progress,
             int id, int kind) override;
    void Increment(int id, int progress) override;
    void Remove(int id) override;

private:
    int lastId_ = 0;
    std::map<int, int> progress_;
};

}  // namespace Lumo::Cache
