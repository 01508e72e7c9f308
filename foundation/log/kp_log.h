#pragma once
// KPLog: the one logging entry point of the game. Messages go to the sinks given to Init, gated by
// the configured level; before Init they go to the engine console. Logging never throws: a sink
// that fails is skipped, and a composite format that does not fit its arguments logs its raw text.
#include <concepts>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

namespace sol {

// The kind of a message; as a threshold, the configured level (higher lets more through).
enum class KPLogType : int {
    UnhandledException = 0,
    Exception = 1,
    Fatal = 2,
    Error = 3,
    Assert = 4,
    Warning = 5,
    Trace = 6,
    Log = 7,
};

// Sink kinds the app configuration can list.
enum class KPLogImpl : int {
    ConsoleLog = 0,
    GUILog = 1,
    FileLog = 2,
    ErrorReportLog = 3,
    ErrorDialogLog = 4
};

// Error domains of fatal messages (a plain int: other values pass through unchanged).
struct KPErrorDomain {
    static constexpr int TestDomain_UTF8Encoding = -1001;
    static constexpr int HandledExeption = -2;
    static constexpr int UnhandledException = -1;
    static constexpr int KPErrorDomain_Lib = 1;
    static constexpr int KPErrorDomain_Network = 2;
    static constexpr int KPErrorDomain_QABTest = 3;
    static constexpr int KPErrorDomain_QRemoteConfig = 4;
    static constexpr int KPErrorDomain_Quillon = 5;
    static constexpr int KPErrorDomain_CorePlay = 6;
    static constexpr int KPErrorDomain_UI = 7;
    static constexpr int KPErrorDomain_MultiLanguage = 8;
    static constexpr int KPErrorDomain_SLLogger = 9;
    static constexpr int KPErrorDomain_Res = 10;
    static constexpr int KPErrorDomain_Json = 11;
    static constexpr int KPErrorDomain_Start = 12;
    static constexpr int KPErrorDomain_DB = 13;
    static constexpr int KPErrorDomain_AD = 14;
};

struct LogConstValue {
    static constexpr int LogCapacity = 2048;
};

// An exception as the log sees it.
struct KPException {
    std::string message;
    std::string stackTrace;
};

// The engine object a message concerns, if any (sinks may ignore it).
using LogContext = const void*;
using LogArgs = std::vector<std::string>;

// Fills a composite format ("{0}", "{1,-5}", "{0:F2}" with "{{" and "}}" escapes) with text
// arguments. Format items after ':' are accepted and ignored (the arguments are already text).
// Returns false, leaving `out` unspecified, when the format is malformed or names a missing
// argument.
bool TryFormatComposite(std::string_view format, const LogArgs& args, std::string& out);
// The filled text, or the raw format when it does not fit its arguments.
std::string FormatComposite(std::string_view format, const LogArgs& args);

// A log sink. The formatted overloads default to formatting and calling the plain ones.
class ILog {
public:
    virtual ~ILog() = default;
    virtual void Log(const std::string& message) = 0;
    virtual void Log(const std::string& message, LogContext) { Log(message); }
    virtual void LogInfo(const std::string& message) = 0;
    virtual void LogInfo(const std::string& message, LogContext) { LogInfo(message); }
    virtual void LogWarning(const std::string& message) = 0;
    virtual void LogWarning(const std::string& format, const LogArgs& args) {
        LogWarning(FormatComposite(format, args));
    }
    virtual void LogAssertion(const std::string& message) = 0;
    virtual void LogAssertion(const std::string& format, const LogArgs& args) {
        LogAssertion(FormatComposite(format, args));
    }
    virtual void LogError(const std::string& message) = 0;
    virtual void LogError(const std::string& format, const LogArgs& args) {
        LogError(FormatComposite(format, args));
    }
    virtual void LogFatal(int domain, const std::string& message) = 0;
    virtual void LogFatal(int domain, const std::string& format, const LogArgs& args) {
        LogFatal(domain, FormatComposite(format, args));
    }
    virtual void LogFatal(int domain, const std::string& message, const KPException& exception) {
        LogFatal(domain, message + " " + exception.message);
    }
    virtual void LogException(const KPException& exception) = 0;
    virtual void LogException(const KPException& exception, LogContext) { LogException(exception); }
    virtual void Open() {}
    virtual void Close() {}
};

// Provider of application metadata for error reports; none is installed by default.
class IKPMetaData {
public:
    virtual ~IKPMetaData() = default;
    virtual std::string ToString() const = 0;
};

class KPMetaData {
public:
    static void Init(std::shared_ptr<IKPMetaData> provider);
    static std::string ToString();
};

// Turns a log argument into text: strings as they are, booleans as "True"/"False", numbers and
// enums by value, anything else through operator<<.
template <class T>
std::string ToLogArg(const T& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_enum_v<D>) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (std::is_arithmetic_v<D>) {
        return fmt::format("{}", value);
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

class KPLog {
public:
    using SinkList = std::vector<std::shared_ptr<ILog>>;

    // Stores the sinks and the level, then opens each sink in order. A second Init replaces both
    // without closing the former sinks.
    static void Init(KPLogType logLevel, SinkList sinks);
    // Appends and opens a sink not yet in the list; false when it is there already, no list was
    // set, or opening failed (the sink then stays in the list).
    static bool RegisterLog(std::shared_ptr<ILog> sink);
    static void Close();
    // Back to the unset state (tests only).
    static void ResetForTests();
    static KPLogType Level();

    static void Log(std::string_view message);
    static void Log(std::string_view message, LogContext context);
    static void LogTrace(std::string_view message);
    static void LogTrace(std::string_view message, LogContext context);
    static void LogWarning(std::string_view message);
    static void LogWarning(std::string_view format, const LogArgs& args);
    static void LogAssertion(std::string_view message);
    static void LogAssertion(std::string_view format, const LogArgs& args);
    static void LogError(std::string_view message);
    static void LogError(std::string_view format, const LogArgs& args);
    static void LogFatal(int domain, std::string_view message);
    static void LogFatalFormat(int domain, std::string_view format, const LogArgs& args);
    static void LogFatal(int domain, std::string_view format, const LogArgs& args) {
        LogFatalFormat(domain, format, args);
    }
    static void LogException(const KPException& exception);
    static void LogException(const KPException& exception, LogContext context);

    // LogFatal(domain, "text {0} and {1}", a, b): the composite form.
    template <class A, class... Rest>
    static void LogFatal(int domain, std::string_view format, const A& first, const Rest&... rest) {
        LogFatalFormat(domain, format, LogArgs{ToLogArg(first), ToLogArg(rest)...});
    }
};

}  // namespace sol
