/*
 * Sends log messages to the engine console as rich text, with a colour chosen by message kind. The
 * writing methods hold the sink's mutex, put a domain or exception prefix in front where one
 * applies, and pass the result to Write for finished text or to WriteFormatted for a format with
 * arguments. Both helpers drop the colour tag when the tagged form is too long. Open has to run
 * first, because it fills in the colour names.
 */
#include "foundation/log/console_log.h"

#include "engine/core/log.h"

namespace sol {
namespace {

using engine::LogKind;

// The tag adds 16 bytes plus the colour name, so "hi" in green grows from 2 to 23 bytes. Callers
// compare that longer size with LogCapacity.
std::string Tagged(const std::string& colour, const std::string& text) {
    return "<color=" + colour + ">" + text + "</color>";
}

// Writes the tagged text when it fits the buffer, the fallback otherwise.
void Write(LogKind kind, const std::string& colour, const std::string& text, const std::string& fallback) {
    std::string tagged = Tagged(colour, text);
    if (static_cast<int>(tagged.size()) <= LogConstValue::LogCapacity) {
        engine::LogMessage(kind, tagged);
    } else {
        engine::LogMessage(kind, fallback);
    }
}

// Colours the format first and fills in the arguments afterwards, so LogCapacity is compared with
// the tagged format and not with the expanded text. A format that TryFormatComposite rejects takes
// the same untagged route as one that is too long.
void WriteFormatted(LogKind kind, const std::string& colour, const std::string& format, const LogArgs& args,
                    const std::string& fallbackFormat) {
    std::string tagged = Tagged(colour, format);
    std::string out;
    if (static_cast<int>(tagged.size()) <= LogConstValue::LogCapacity &&
        TryFormatComposite(tagged, args, out)) {
        engine::LogMessage(kind, out);
    } else {
        engine::LogMessage(kind, FormatComposite(fallbackFormat, args));
    }
}

}  // namespace

// Overwrites whatever was set on the public colour fields. Before the first call they are empty
// strings.
void ConsoleLog::Open() {
    std::lock_guard lock(mutex_);
    LogColor = "green";
    InfoColor = "cyan";
    WarningColor = "yellow";
    ErrorColor = "red";
    FatalColor = "magenta";
    AssertColor = "blue";
    ExceptionColor = "magenta";
}

void ConsoleLog::Log(const std::string& m) {
    std::lock_guard lock(mutex_);
    Write(LogKind::Log, LogColor, m, m);
}
// Takes no lock itself: Log locks mutex_, and a std::mutex must not be locked twice by one thread.
void ConsoleLog::Log(const std::string& m, LogContext) { Log(m); }
void ConsoleLog::LogInfo(const std::string& m) {
    std::lock_guard lock(mutex_);
    Write(LogKind::Log, InfoColor, m, m);
}
void ConsoleLog::LogInfo(const std::string& m, LogContext) { LogInfo(m); }
void ConsoleLog::LogWarning(const std::string& m) {
    std::lock_guard lock(mutex_);
    Write(LogKind::Warning, WarningColor, m, m);
}
void ConsoleLog::LogWarning(const std::string& f, const LogArgs& args) {
    std::lock_guard lock(mutex_);
    WriteFormatted(LogKind::Warning, WarningColor, f, args, f);
}
// Assertions leave no trace in the console; FileLog does write them.
void ConsoleLog::LogAssertion(const std::string&) {}
void ConsoleLog::LogAssertion(const std::string&, const LogArgs&) {}
void ConsoleLog::LogError(const std::string& m) {
    std::lock_guard lock(mutex_);
    Write(LogKind::Error, ErrorColor, m, m);
}
void ConsoleLog::LogError(const std::string& f, const LogArgs& args) {
    std::lock_guard lock(mutex_);
    WriteFormatted(LogKind::Error, ErrorColor, f, args, f);
}
void ConsoleLog::LogFatal(int domain, const std::string& m) {
    std::lock_guard lock(mutex_);
    std::string text = "[" + std::to_string(domain) + "]" + m;
    Write(LogKind::Error, FatalColor, text, text);
}
void ConsoleLog::LogFatal(int domain, const std::string& f, const LogArgs& args) {
    std::lock_guard lock(mutex_);
    std::string prefix = "[" + std::to_string(domain) + "]";
    // The fallback keeps the domain digits directly before the format, as the console always did.
    WriteFormatted(LogKind::Error, FatalColor, prefix + f, args, std::to_string(domain) + f);
}
// The joined text passes through the formatter with no arguments, so braces in a message can make
// it fail. The else branch then writes the parts unformatted, with separators and without colour.
void ConsoleLog::LogFatal(int domain, const std::string& m, const KPException& e) {
    std::lock_guard lock(mutex_);
    std::string text = "[" + std::to_string(domain) + "]" + m + e.message + e.stackTrace;
    std::string out;
    std::string tagged = Tagged(FatalColor, text);
    if (static_cast<int>(tagged.size()) <= LogConstValue::LogCapacity &&
        TryFormatComposite(tagged, {}, out)) {
        engine::LogMessage(LogKind::Error, out);
    } else {
        engine::LogMessage(LogKind::Error,
                           "[" + std::to_string(domain) + "] " + m + "; " + e.message + "; " + e.stackTrace);
    }
}
// Sent with kind Error. The engine listeners of the dialog, report and file sinks react to kind
// Exception, so this line does not come back to them as an uncaught exception.
void ConsoleLog::LogException(const KPException& e) {
    std::lock_guard lock(mutex_);
    std::string text = "[Exception]" + e.message + e.stackTrace;
    Write(LogKind::Error, ExceptionColor, text, e.message + "\n" + e.stackTrace);
}
void ConsoleLog::LogException(const KPException& e, LogContext) { LogException(e); }

}  // namespace sol
