#pragma once
// What the game-level benchmarks share: a log that drops every line, and a fresh process on an
// empty data folder.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/platform/paths.h"
#include "foundation/log/kp_log.h"

namespace bench {

class QuietLog : public sol::ILog {
public:
    void Log(const std::string&) override {}
    void LogInfo(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogAssertion(const std::string&) override {}
    void LogError(const std::string&) override {}
    void LogFatal(int, const std::string&) override {}
    void LogException(const sol::KPException&) override {}
};

// Every process-wide store reset, `dir` empty and the data folder, nothing printed or logged.
inline void FreshProcess(const std::filesystem::path& dir) {
    engine::ProcessState::ResetAll();
    engine::SetConsoleOutputEnabled(false);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::platform::SetDataDir(dir);
    sol::KPLog::Init(sol::KPLogType::Log, {std::make_shared<QuietLog>()});
}

}  // namespace bench
