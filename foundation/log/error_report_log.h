#pragma once
// Turns every fatal message, logged exception and uncaught engine exception into a report
// (reason, call stack, metadata, the last trace lines) and hands it to the report handlers.
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "foundation/log/kp_log.h"

namespace sol {

using ErrorReport = std::map<std::string, std::string>;
using ReportHandlerFn = std::function<void(int domain, const ErrorReport& report)>;

class ErrorReportLog : public ILog {
public:
    static constexpr int MAX_LOGS = 10;

    // Attached handlers are called with each report, in attach order.
    static int AddReportHandler(ReportHandlerFn handler);
    static void RemoveReportHandler(int token);
    static void ClearReportHandlers();

    ~ErrorReportLog() override;

    void Log(const std::string&) override {}
    void LogInfo(const std::string& message) override;
    void LogWarning(const std::string&) override {}
    void LogWarning(const std::string&, const LogArgs&) override {}
    void LogAssertion(const std::string&) override {}
    void LogAssertion(const std::string&, const LogArgs&) override {}
    void LogError(const std::string&) override {}
    void LogError(const std::string&, const LogArgs&) override {}
    void LogFatal(int domain, const std::string& message) override;
    void LogFatal(int domain, const std::string& format, const LogArgs& args) override;
    void LogFatal(int domain, const std::string& message, const KPException& exception) override;
    void LogException(const KPException& exception) override;
    void Open() override;
    void Close() override;

private:
    void Report(int domain, const std::string& reason, const std::string& callstack);

    std::mutex writeLock_;  // the recent trace lines
    std::deque<std::string> logs_;
    int listener_ = 0;
};

}  // namespace sol
