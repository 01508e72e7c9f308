#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, LogListener> listeners;
    int nextToken = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

std::atomic<bool> g_consoleOutput{true};

const char* Prefix(LogKind kind) {
    switch (kind) {
        case LogKind::Log: return "";
        case LogKind::Warning: return "[warning] ";
        case LogKind::Error: return "[error] ";
        case LogKind::Exception: return "[exception] ";
        case LogKind::Assert: return "[assert] ";
    }
    return "";
}

}  // namespace

void LogMessage(LogKind kind, std::string_view message) {
    if (g_consoleOutput.load(std::memory_order_relaxed)) {
        std::string line = Prefix(kind);
        line.append(message);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // Copy under the lock, call outside it: a listener may log again.
    std::map<int, LogListener> listeners;
    {
        std::lock_guard lock(State().mutex);
        if (State().listeners.empty()) return;
        listeners = State().listeners;
    }
    for (auto& [token, listener] : listeners) listener(kind, message, {});
}

int AddLogListener(LogListener listener) {
    std::lock_guard lock(State().mutex);
    int token = State().nextToken++;
    State().listeners.emplace(token, std::move(listener));
    return token;
}

void RemoveLogListener(int token) {
    std::lock_guard lock(State().mutex);
    State().listeners.erase(token);
}

void SetStackTraceEnabled(LogKind, bool) {}

void SetConsoleOutputEnabled(bool enabled) { g_consoleOutput.store(enabled); }

}  // namespace engine
