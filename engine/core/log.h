#pragma once
// The engine console: the lowest log layer. Game code logs through sol::KPLog, which falls back to
// this console before its sinks are set. Safe from any thread.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogKind { Log, Warning, Error, Exception, Assert };

void LogMessage(LogKind kind, std::string_view message);
inline void LogInfo(std::string_view m) { LogMessage(LogKind::Log, m); }
inline void LogWarning(std::string_view m) { LogMessage(LogKind::Warning, m); }
inline void LogError(std::string_view m) { LogMessage(LogKind::Error, m); }

// Listeners see every console message, from whichever thread logged it (error reports hook here).
using LogListener = std::function<void(LogKind, std::string_view message, std::string_view stack)>;
int AddLogListener(LogListener listener);
void RemoveLogListener(int token);

// Whether console messages of a kind carry a stack trace (they never do on desktop; kept so the
// log facade can switch it off as it does on the phone).
void SetStackTraceEnabled(LogKind kind, bool enabled);

// Mutes the console's own output (stderr); listeners still run. Tests use it to keep output clean.
void SetConsoleOutputEnabled(bool enabled);

}  // namespace engine
