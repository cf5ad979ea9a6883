// The log every part of the system writes to: three levels over spdlog.
//
// Messages go to one shared spdlog logger named "lumo". Tests attach a LogCapture
// (LogCapture.h) to read back exactly what was written.
#pragma once

#include <string_view>

namespace Lumo::Log {

enum class Level { Info, Warning, Error };

void Write(Level level, std::string_view message);

inline void Info(std::string_view message) { Write(Level::Info, message); }
inline void Warning(std::string_view message) { Write(Level::Warning, message); }
inline void Error(std::string_view message) { Write(Level::Error, message); }

// Lowers or raises what reaches the console sink; captures always see everything.
void SetConsoleLevel(Level level);
void SetConsoleEnabled(bool enabled);

}  // namespace Lumo::Log
