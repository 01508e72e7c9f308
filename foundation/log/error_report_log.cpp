/*
 * Builds a report from each fatal message or exception and passes it to handlers registered for
 * the whole process. LogInfo keeps a short trail of recent lines, which Report adds to the reason,
 * call stack and metadata. The handler list is shared by all sinks, while the trail and the engine
 * listener belong to one sink between its Open and Close.
 */
#include "foundation/log/error_report_log.h"

#include "engine/core/log.h"
#include "foundation/log/stack_trace.h"

namespace sol {
namespace {

// Tokens count up from 1 and are not reused, even after a clear. Since the map is sorted by token,
// handlers run in attach order: after removing 2 from 1, 2, 3, the next handler gets 4 and runs
// last.
struct Handlers {
    std::mutex mutex;
    std::map<int, ReportHandlerFn> list;
    int next = 1;
};

Handlers& GetHandlers() {
    static auto* handlers = new Handlers;  // never destroyed: sinks may report during exit
    return *handlers;
}

}  // namespace

int ErrorReportLog::AddReportHandler(ReportHandlerFn handler) {
    auto& h = GetHandlers();
    std::lock_guard lock(h.mutex);
    int token = h.next++;
    h.list.emplace(token, std::move(handler));
    return token;
}

// A report already under way works on its own copy of the list, so the removed handler may still
// be called once more.
void ErrorReportLog::RemoveReportHandler(int token) {
    auto& h = GetHandlers();
    std::lock_guard lock(h.mutex);
    h.list.erase(token);
}

void ErrorReportLog::ClearReportHandlers() {
    auto& h = GetHandlers();
    std::lock_guard lock(h.mutex);
    h.list.clear();
}

ErrorReportLog::~ErrorReportLog() { Close(); }

// Each Open empties the trail, but the listener is added once. listener_ is not guarded by
// writeLock_, so Open and Close must not run at the same time.
void ErrorReportLog::Open() {
    {
        std::lock_guard lock(writeLock_);
        logs_.clear();
    }
    if (listener_ == 0) {
        listener_ = engine::AddLogListener(
            [this](engine::LogKind kind, std::string_view message, std::string_view stack) {
                if (kind == engine::LogKind::Exception) Report(-1, std::string(message), std::string(stack));
            });
    }
}

void ErrorReportLog::Close() {
    // The listener holds a plain pointer to this sink and must be gone before the sink is; the
    // destructor calls Close for that reason.
    if (listener_ != 0) {
        engine::RemoveLogListener(listener_);
        listener_ = 0;
    }
    std::lock_guard lock(writeLock_);
    logs_.clear();
}

void ErrorReportLog::LogInfo(const std::string& message) {
    std::string line = message;
    // Report ends each entry with a newline, so breaks inside a message become spaces to keep one
    // entry per line.
    for (char& c : line)
        if (c == '\n') c = ' ';
    std::lock_guard lock(writeLock_);
    // With MAX_LOGS at 10, the eleventh line pushes out the first.
    if (static_cast<int>(logs_.size()) >= MAX_LOGS) logs_.pop_front();
    logs_.push_back(std::move(line));
}

void ErrorReportLog::LogFatal(int domain, const std::string& message) {
    Report(domain, message, CurrentStackTrace(1));
}

void ErrorReportLog::LogFatal(int domain, const std::string& format, const LogArgs& args) {
    Report(domain, FormatComposite(format, args), CurrentStackTrace(1));
}

void ErrorReportLog::LogFatal(int domain, const std::string& message, const KPException& e) {
    Report(domain, message, e.message + e.stackTrace);
}

void ErrorReportLog::LogException(const KPException& e) { Report(-2, e.message, e.stackTrace); }

void ErrorReportLog::Report(int domain, const std::string& reason, const std::string& callstack) {
    // A handler that itself logs a failure would report again, endlessly.
    thread_local bool reporting = false;
    if (reporting) return;
    reporting = true;
    try {
        ErrorReport report;
        report["reason"] = reason;
        report["callstack"] = callstack;
        report["metadata"] = KPMetaData::ToString();
        std::string logs;
        {
            // The trail is copied and not emptied, so two reports in a row can carry the same
            // lines.
            std::lock_guard lock(writeLock_);
            for (const auto& line : logs_) logs += line + "\n";
        }
        report["logs"] = std::move(logs);
        // Handlers run outside every lock of this sink, so a handler that logs cannot deadlock.
        std::map<int, ReportHandlerFn> handlers;
        {
            std::lock_guard lock(GetHandlers().mutex);
            handlers = GetHandlers().list;
        }
        for (auto& [token, handler] : handlers) handler(domain, report);
    } catch (...) {
        // A report that cannot be built or delivered is lost; logging goes on.
    }
    // Reached on failure too, since the catch above swallows everything; otherwise this thread
    // would never report again.
    reporting = false;
}

}  // namespace sol
