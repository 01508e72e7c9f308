#pragma once
// Queues every fatal message, logged exception and uncaught exception and shows them one at a
// time in the native alert dialog while the app has focus.
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/scene/component.h"
#include "foundation/log/kp_log.h"

namespace sol {

struct ST_DialogLog {
    int domain = 0;
    std::string msg;
    std::string trace;
};

class ErrorDialogLog : public ILog, public std::enable_shared_from_this<ErrorDialogLog> {
public:
    static constexpr const char* kTitle = "严重错误";
    static constexpr const char* kButton = "ok";

    // A persistent node "ErrorDialogLog" whose component checks the queue each frame; none when
    // that fails (written to the engine console).
    static std::shared_ptr<ErrorDialogLog> CreateDialogLog();
    static std::string DialogMessage(const ST_DialogLog& entry);

    ~ErrorDialogLog() override;

    void Log(const std::string&) override {}
    void LogInfo(const std::string&) override {}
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

    // The per-frame check (main thread): shows the oldest entry when the app has focus and no
    // dialog is up.
    void CheckQueue(bool hasFocus);
    bool isShown() const;
    size_t QueueSize() const;

private:
    void Enqueue(int domain, std::string msg, std::string trace);

    mutable std::mutex _writeLock;
    std::mutex _readLock;
    bool isShown_ = false;
    std::deque<ST_DialogLog> _msgQueue;
    int listener_ = 0;
};

class ErrorDialogLogBehaviour : public engine::Component {
public:
    std::shared_ptr<ErrorDialogLog> sink;
    void Update() override;
};

}  // namespace sol
