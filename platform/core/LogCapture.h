// Records every log message written while it is alive, so tests can compare them verbatim.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace Lumo::Log {

struct Entry {
    Level level;
    std::string message;
    bool operator==(const Entry&) const = default;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const;
    std::vector<std::string> Messages() const;
    std::vector<std::string> Messages(Level level) const;
    bool Contains(std::string_view message) const;
    bool Contains(Level level, std::string_view message) const;
    size_t Count(std::string_view message) const;
    void Clear();

    struct Sink;

private:
    std::shared_ptr<Sink> sink_;
};

}  // namespace Lumo::Log
