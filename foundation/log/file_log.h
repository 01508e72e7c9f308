#pragma once
// One log file per run, named by the run's start as a UTC file time with ".log". The folder keeps
// the files of the last MaxLogFiles runs.
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "foundation/log/kp_log.h"

namespace sol {

class FileLog : public ILog {
public:
    static constexpr const char* LogPrefix = "[Info]";
    static constexpr const char* WarningPrefix = "[Warning]";
    static constexpr const char* ErrorPrefix = "[Error]";
    static constexpr const char* FatalPrefix = "[Fatal]";
    static constexpr const char* AssertPrefix = "[Assert]";
    static constexpr const char* ExceptionPrefix = "[Exception]";
    static constexpr const char* UnHandledExceptionPrefix = "[UnhandledException]";
    static constexpr int MaxLogFiles = 20;

    explicit FileLog(std::filesystem::path path);
    ~FileLog() override;

    void Log(const std::string& message) override;
    void LogInfo(const std::string& message) override;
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
    void Open() override;
    void Close() override;

    // The file of this run, empty before Open or when it could not be created.
    std::filesystem::path CurrentFile() const;

private:
    void WriteLine(const char* prefix, const std::string& text);
    void WriteFormatted(const char* prefix, const std::string& format, const LogArgs& args);

    std::filesystem::path _Path;
    std::filesystem::path file_;
    std::FILE* logFile = nullptr;
    int listener_ = 0;
    mutable std::mutex mutex_;
};

// 100-nanosecond intervals since 1601-01-01 UTC for a Unix time in milliseconds.
long long UnixMsToFileTime(long long unixMs);

}  // namespace sol
