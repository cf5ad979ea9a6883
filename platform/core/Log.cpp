/*
 * Sends each message through one spdlog logger into a distributing sink, which passes it on to the
 * console and to the captures attached at that moment. Filtering happens at the console sink
 * alone, so quieting the console leaves captures complete. A LogCapture adds its own sink on
 * construction and removes it on destruction, and its queries read the entries that sink has
 * stored.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

#include "platform/core/LogCapture.h"

namespace Lumo::Log {

namespace {

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
        case Level::Info:
            return spdlog::level::info;
        case Level::Warning:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::err;
}

// Built on first use by Get(). The distributing sink lets captures come and go without rebuilding
// the logger.
struct Registry {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> dist = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<spdlog::logger> logger;

    Registry() {
        console->set_level(spdlog::level::info);
        dist->add_sink(console);
        logger = std::make_shared<spdlog::logger>("lumo", dist);
        // The logger itself must let everything through: a message dropped here would reach
        // neither console nor captures.
        logger->set_level(spdlog::level::trace);
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
};

Registry& Get() {
    static Registry registry;
    return registry;
}

}  // namespace

void Write(Level level, std::string_view message) {
    // The message is passed as an argument, not as the format string, so braces in it are written
    // literally.
    Get().logger->log(ToSpd(level), "{}", message);
}

void SetConsoleLevel(Level level) { Get().console->set_level(ToSpd(level)); }

void SetConsoleEnabled(bool enabled) {
    // Enabling sets the level to info, replacing one chosen earlier with SetConsoleLevel.
    Get().console->set_level(enabled ? spdlog::level::info : spdlog::level::off);
}

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<Entry> entries;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        Level level = Level::Info;
        // Folds spdlog's levels into three: critical counts as Error, trace and debug as Info.
        if (msg.level >= spdlog::level::err) {
            level = Level::Error;
        } else if (msg.level == spdlog::level::warn) {
            level = Level::Warning;
        }
        // Stores the raw payload, without the time and level that the pattern adds on the console.
        entries.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) { Get().dist->add_sink(sink_); }

LogCapture::~LogCapture() { Get().dist->remove_sink(sink_); }

// The reference is to the live list, so a later log message can invalidate iterators into it.
const std::vector<Entry>& LogCapture::Entries() const { return sink_->entries; }

std::vector<std::string> LogCapture::Messages() const {
    std::vector<std::string> out;
    for (const auto& e : sink_->entries) out.push_back(e.message);
    return out;
}

std::vector<std::string> LogCapture::Messages(Level level) const {
    std::vector<std::string> out;
    for (const auto& e : sink_->entries) {
        if (e.level == level) out.push_back(e.message);
    }
    return out;
}

bool LogCapture::Contains(std::string_view message) const { return Count(message) > 0; }

bool LogCapture::Contains(Level level, std::string_view message) const {
    return std::any_of(sink_->entries.begin(), sink_->entries.end(),
                       [&](const Entry& e) { return e.level == level && e.message == message; });
}

size_t LogCapture::Count(std::string_view message) const {
    return static_cast<size_t>(std::count_if(sink_->entries.begin(), sink_->entries.end(),
                                             [&](const Entry& e) { return e.message == message; }));
}

void LogCapture::Clear() { sink_->entries.clear(); }

}  // namespace Lumo::Log
