/*
 * Writes each message to stderr with a prefix for its kind, then passes it to the registered
 * listeners. Listeners get the message as it was logged, colour tags included and without the
 * prefix, and an empty stack. The console switch is an atomic read without the lock, while the
 * mutex guards the listener map and its token counter. Tokens rise and the map is ordered by them,
 * so listeners run in the order they were added.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <unistd.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, LogListener> listeners;
    int nextToken = 1;
};

// Never destroyed: sinks held by other statics unsubscribe during exit, after this file's
// statics would otherwise be gone.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

std::atomic<bool> g_consoleOutput{true};

const char* Prefix(LogKind kind) {
    switch (kind) {
        case LogKind::Log:
            return "";
        case LogKind::Warning:
            return "[warning] ";
        case LogKind::Error:
            return "[error] ";
        case LogKind::Exception:
            return "[exception] ";
        case LogKind::Assert:
            return "[assert] ";
    }
    return "";
}

const char* Ansi(std::string_view colour) {
    if (colour == "red") return "\x1b[31m";
    if (colour == "green") return "\x1b[32m";
    if (colour == "yellow") return "\x1b[33m";
    if (colour == "blue") return "\x1b[34m";
    if (colour == "magenta") return "\x1b[35m";
    if (colour == "cyan") return "\x1b[36m";
    // An unknown colour adds no escape code, but its tags are still removed from the text.
    return "";
}

// The console understands the rich-text colour tags: a terminal shows them in colour, anything
// else gets the plain text.
std::string RenderColourTags(std::string_view text, bool ansi) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 7, "<color=") == 0) {
            // For "<color=red>" at i = 0 the '>' is at 10, so the name is the 3 characters from 7.
            // Without a '>' the text falls through and is copied as it stands.
            size_t end = text.find('>', i);
            if (end != std::string_view::npos) {
                if (ansi) out += Ansi(text.substr(i + 7, end - i - 7));
                i = end + 1;
                continue;
            }
        } else if (text.compare(i, 8, "</color>") == 0) {
            if (ansi) out += "\x1b[0m";
            i += 8;
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

}  // namespace

void LogMessage(LogKind kind, std::string_view message) {
    if (g_consoleOutput.load(std::memory_order_relaxed)) {
        // Asked once, at the first message printed; redirecting stderr later does not change the
        // choice.
        static const bool ansi = ::isatty(2) == 1;
        std::string line = Prefix(kind);
        line.append(message.find("color") == std::string_view::npos ? std::string(message)
                                                                    : RenderColourTags(message, ansi));
        line.push_back('\n');
        // One write for the whole line, newline included, keeps messages from several threads from
        // mixing within a line.
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // Copy under the lock, call outside it: a listener may log again.
    std::map<int, LogListener> listeners;
    {
        std::lock_guard lock(State().mutex);
        if (State().listeners.empty()) return;
        listeners = State().listeners;
    }
    // Works on the copy, so a listener removed by another thread meanwhile can still get this
    // message; what it uses must outlive that call.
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
