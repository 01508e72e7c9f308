/*
 * Writes log lines to a file created by Open and named after the current time. The log methods
 * choose a prefix and end in WriteLine, which stamps, writes and flushes one line under the mutex;
 * formats go through WriteFormatted first. A null logFile means closed, and lines are then
 * dropped. Open also prunes old files and adds an engine listener for uncaught exceptions, which
 * Close removes before it closes the file.
 */
#include "foundation/log/file_log.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>
#include <ctime>

#include "engine/core/log.h"
#include "foundation/log/stack_trace.h"
#include "foundation/time/kp_clock.h"

namespace sol {
namespace {

// The text is 19 characters long, so it fits the buffer. localtime_r fills a local struct, which
// keeps threads from sharing a result.
std::string LocalGeneralDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M:%S", &local);
    return buf;
}

// Removes the oldest run logs (named by their start time) beyond `keep`.
void PruneOldLogs(const std::filesystem::path& folder, int keep) {
    std::vector<std::pair<long long, std::filesystem::path>> logs;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty loop and
    // nothing is removed.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const auto& p = e.path();
        const std::string stem = p.stem().string();
        // Just files with a purely numeric name are candidates, so other files in the folder stay.
        // At most 18 digits always fit a long long, so stoll cannot overflow.
        if (p.extension() != ".log" || stem.empty() || stem.size() > 18 ||
            stem.find_first_not_of("0123456789") != std::string::npos || !e.is_regular_file(ec))
            continue;
        logs.emplace_back(std::stoll(stem), p);
    }
    if (static_cast<int>(logs.size()) <= keep) return;
    std::sort(logs.begin(), logs.end());
    // Sorted oldest first: with 23 logs and keep at 20, indexes 0 to 2 are removed.
    for (size_t i = 0; i + static_cast<size_t>(keep) < logs.size(); ++i)
        std::filesystem::remove(logs[i].second, ec);
}

}  // namespace

// Unix time 0 gives 116444736000000000, and each millisecond adds 10000. The names therefore have
// 18 digits and sort by start time.
long long UnixMsToFileTime(long long unixMs) { return UtcMsToFileTime(unixMs); }

FileLog::FileLog(std::filesystem::path path) : _Path(std::move(path)) {}

FileLog::~FileLog() { Close(); }

void FileLog::Open() {
    std::lock_guard lock(mutex_);
    // Opening again while a file is open keeps that file and its listener.
    if (logFile != nullptr) return;
    try {
        std::filesystem::create_directories(_Path);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
        file_ = _Path / (std::to_string(UnixMsToFileTime(ms)) + ".log");
        logFile = std::fopen(file_.c_str(), "w");
        if (logFile == nullptr) {
            file_.clear();
            return;
        }
        // Runs once the new file exists, so that file counts towards the limit: 20 older logs plus
        // this one make 21, and the oldest goes.
        PruneOldLogs(_Path, MaxLogFiles);
    } catch (...) {
        file_.clear();
        return;
    }
    listener_ = engine::AddLogListener(
        [this](engine::LogKind kind, std::string_view message, std::string_view stack) {
            if (kind != engine::LogKind::Exception) return;
            // Message and stack are passed as arguments, not joined into the format, so braces in
            // them are not taken for placeholders.
            WriteFormatted(UnHandledExceptionPrefix, "Message: {0}; Trace: {1}",
                           {std::string(message), std::string(stack)});
        });
}

void FileLog::Close() {
    int listener = 0;
    {
        std::lock_guard lock(mutex_);
        listener = listener_;
        listener_ = 0;
    }
    // Done without the lock, because the listener itself needs mutex_ in WriteLine. Lines logged
    // before the second lock below still reach the file.
    if (listener != 0) engine::RemoveLogListener(listener);
    std::lock_guard lock(mutex_);
    if (logFile != nullptr) {
        std::fflush(logFile);
        std::fclose(logFile);
        logFile = nullptr;
    }
}

// Still names the last file after Close, which leaves file_ as it is.
std::filesystem::path FileLog::CurrentFile() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void FileLog::WriteLine(const char* prefix, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (logFile == nullptr) return;
    std::string line = LocalGeneralDateTime() + " " + prefix + ": " + text;
    // An overlong line is dropped whole, not cut. The limit includes the time and prefix: an
    // "[Info]" line uses 28 bytes before its text.
    if (static_cast<int>(line.size()) > LogConstValue::LogCapacity) return;
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), logFile);
    // Flushed line by line, so what was logged before a crash of the process is already with the
    // system.
    std::fflush(logFile);
}

void FileLog::WriteFormatted(const char* prefix, const std::string& format, const LogArgs& args) {
    std::string text;
    // A format that does not fit its arguments writes nothing here; callers that want the raw text
    // use FormatComposite.
    if (!TryFormatComposite(format, args, text)) return;
    WriteLine(prefix, text);
}

void FileLog::Log(const std::string& m) { WriteLine(LogPrefix, m); }
void FileLog::LogInfo(const std::string& m) { WriteLine(LogPrefix, m); }
void FileLog::LogWarning(const std::string& m) { WriteLine(WarningPrefix, m); }
void FileLog::LogWarning(const std::string& f, const LogArgs& a) { WriteFormatted(WarningPrefix, f, a); }
void FileLog::LogAssertion(const std::string& m) { WriteLine(AssertPrefix, m); }
void FileLog::LogAssertion(const std::string& f, const LogArgs& a) { WriteFormatted(AssertPrefix, f, a); }
void FileLog::LogError(const std::string& m) { WriteLine(ErrorPrefix, m); }
void FileLog::LogError(const std::string& f, const LogArgs& a) { WriteFormatted(ErrorPrefix, f, a); }

void FileLog::LogFatal(int domain, const std::string& m) {
    WriteFormatted(FatalPrefix, "[{0}]: Message: {1}; Trace: {2}",
                   {std::to_string(domain), m, CurrentStackTrace(1)});
}

void FileLog::LogFatal(int domain, const std::string& f, const LogArgs& a) {
    // A format that does not fit its arguments is logged as its raw text.
    std::string message = FormatComposite(f, a);
    // The message also gets a line of its own without the trace, so it is still recorded when the
    // trace makes the fatal line too long.
    WriteLine(ErrorPrefix, message);
    WriteFormatted(FatalPrefix, "[{0}]: Message: {1}; Trace: {2}",
                   {std::to_string(domain), message, CurrentStackTrace(1)});
}

void FileLog::LogFatal(int domain, const std::string& m, const KPException& e) {
    WriteFormatted(FatalPrefix, "[{0}]: Message: {1}; Trace: {2}",
                   {std::to_string(domain), m, e.message + e.stackTrace});
}

// This prefix marks exceptions that code passed to the log; those reported by the engine arrive
// through the listener with UnHandledExceptionPrefix.
void FileLog::LogException(const KPException& e) {
    WriteFormatted(ExceptionPrefix, "Message: {0}; Trace: {1}", {e.message, e.stackTrace});
}

}  // namespace sol
