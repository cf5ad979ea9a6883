// The log types that status messages are written with; they pick the colour and log level.
#pragma once

namespace Lumo {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

}  // namespace Lumo
