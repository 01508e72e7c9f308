/*
 * Declares a log sink that holds no file and no engine listener, just the colour names and a mutex
 * that keeps messages from different threads apart.
 */
#pragma once
// Writes every message to the engine console, in a colour per kind (rich-text colour tags).
#include <mutex>

#include "foundation/log/kp_log.h"

namespace sol {

class ConsoleLog : public ILog {
public:
    // Each name goes unchanged into the colour tag. Open assigns the whole set, so a custom colour
    // has to be set after Open to last.
    std::string LogColor, InfoColor, WarningColor, ErrorColor, FatalColor, AssertColor, ExceptionColor;

    void Log(const std::string& message) override;
    void Log(const std::string& message, LogContext context) override;
    void LogInfo(const std::string& message) override;
    void LogInfo(const std::string& message, LogContext context) override;
    void LogWarning(const std::string& message) override;
    void LogWarning(const std::string& format, const LogArgs& args) override;
    void LogAssertion(const std::string& message) override;
    void LogAssertion(const std::string& format, const LogArgs& args) override;
    void LogError(const std::string& message) override;
    void LogError(const std::string& format, const LogArgs& args) override;
    void LogFatal(int domain, const std::string& message) override;
    void LogFatal(int domain, const std::string& format, const LogArgs& args) override;
    void LogFatal(int domain, const std::string& message, const KPException& exception) override;
    void LogException(const KPException& exception) override;
    void LogException(const KPException& exception, LogContext context) override;
    void Open() override;
    // Nothing is held that needs releasing, and messages logged after Close are still written.
    void Close() override {}

private:
    // Not recursive: a method that holds it must not call another public method that locks it too.
    std::mutex mutex_;
};

}  // namespace sol
