/*
 * Routes log messages to a shared list of sinks and fills composite formats. Dispatch copies the
 * list pointer and the level under a mutex, then calls the sinks with the mutex released, so a
 * slow log call does not hold up other threads. With no list set it returns false and leaves a
 * console fallback to its caller. A published list is not edited in place: Init and RegisterLog
 * put a new one in its place, and threads still on the old one finish with it.
 */
#include "foundation/log/kp_log.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/process_state.h"

namespace sol {
namespace {

struct LogState {
    std::mutex mutex;  // guards the pointer swap and RegisterLog; calls run on a snapshot
    std::shared_ptr<const KPLog::SinkList> sinks;
    KPLogType level = KPLogType::Log;
};

LogState& State() {
    static auto* state = new LogState;  // never destroyed: threads may log during exit
    static const engine::ProcessState::Kept kept("sol::KPLog", [] { KPLog::ResetForTests(); });
    return *state;
}

// List and level as they stood at one moment. The shared pointer keeps the list and its sinks
// alive through the calls, even if Init replaces them meanwhile.
struct Snapshot {
    std::shared_ptr<const KPLog::SinkList> sinks;
    KPLogType level;
};

Snapshot Take() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return {state.sinks, state.level};
}

// Runs `call` on every sink when the gate passes; false when no list is set (console fallback).
template <class F>
bool Dispatch(KPLogType threshold, F&& call) {
    Snapshot snap = Take();
    // A null list means none was set; an empty list is a set one, so it returns true and the
    // message goes nowhere. The level is not consulted before the fallback.
    if (!snap.sinks) return false;
    // Lower numbers are more severe. At level Warning (5) an Error (3) passes and a Trace (6)
    // stops; a stopped message still returns true, or it would reach the console after all.
    if (static_cast<int>(snap.level) < static_cast<int>(threshold)) return true;
    for (const auto& sink : *snap.sinks) {
        if (!sink) continue;
        try {
            call(*sink);
        } catch (...) {
            // A failing sink must not take the caller or the other sinks down.
        }
    }
    return true;
}

// Returned by reference so that Init can replace the provider in place; null until then, which
// ToString turns into empty text.
std::shared_ptr<IKPMetaData>& MetaData() {
    static std::shared_ptr<IKPMetaData> provider;
    static const engine::ProcessState::Kept kept("sol::KPMetaData", [] { provider.reset(); });
    return provider;
}

}  // namespace

// Walks the format once, copying plain text and replacing each item. With the arguments "a" and
// "bc", "{1,-5}|" gives "bc", three spaces and the bar, while "{1,5}" puts the three spaces in
// front.
bool TryFormatComposite(std::string_view format, const LogArgs& args, std::string& out) {
    out.clear();
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // Items are consumed whole further down, so a closing brace met here is either half of an
        // escape or a stray one.
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                ++i;
                continue;
            }
            return false;
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        // An item ends at the first closing brace, so its format part cannot contain one.
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) return false;
        std::string_view item = format.substr(i + 1, close - i - 1);
        // The colon is cut off before the comma is looked for, so in "{0:a,b}" the comma belongs
        // to the ignored format and is no width.
        std::string_view head = item.substr(0, item.find(':'));
        std::string_view indexText = head.substr(0, head.find(','));
        while (!indexText.empty() && indexText.back() == ' ') indexText.remove_suffix(1);
        size_t index = 0;
        auto [end, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The whole index must be digits: "{}", "{x}", "{-1}", "{ 0}" and a number too large for
        // size_t all fail, while the spaces after it in "{0 ,5}" were removed above.
        if (ec != std::errc() || end != indexText.data() + indexText.size() || indexText.empty())
            return false;
        if (index >= args.size()) return false;
        long long width = 0;
        if (size_t comma = head.find(','); comma != std::string_view::npos) {
            std::string_view w = head.substr(comma + 1);
            while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
            auto [wend, wec] = std::from_chars(w.data(), w.data() + w.size(), width);
            if (wec != std::errc() || wend != w.data() + w.size()) return false;
            // No sink shows more than LogCapacity characters of a message: a wider field only
            // costs memory.
            width = std::clamp<long long>(width, -LogConstValue::LogCapacity, LogConstValue::LogCapacity);
        }
        const std::string& arg = args[index];
        // The sign chooses the side and the size the width: positive aligns right, negative left.
        // A longer argument is kept whole, not cut.
        size_t pad = static_cast<size_t>(width < 0 ? -width : width);
        if (width > 0 && arg.size() < pad) out.append(pad - arg.size(), ' ');
        out += arg;
        if (width < 0 && arg.size() < pad) out.append(pad - arg.size(), ' ');
        // Moves to the closing brace; the loop's own step then goes past it.
        i = close;
    }
    return true;
}

std::string FormatComposite(std::string_view format, const LogArgs& args) {
    std::string out;
    if (TryFormatComposite(format, args, out)) return out;
    return std::string(format);
}

void KPMetaData::Init(std::shared_ptr<IKPMetaData> provider) { MetaData() = std::move(provider); }

std::string KPMetaData::ToString() { return MetaData() ? MetaData()->ToString() : std::string(); }

void KPLog::Init(KPLogType logLevel, SinkList sinks) {
    for (auto kind : {engine::LogKind::Log, engine::LogKind::Warning, engine::LogKind::Error,
                      engine::LogKind::Exception, engine::LogKind::Assert}) {
        // Applies to the engine's own console for the rest of the run, not only to messages sent
        // through KPLog.
        engine::SetStackTraceEnabled(kind, false);
    }
    auto list = std::make_shared<const SinkList>(std::move(sinks));
    {
        std::lock_guard lock(State().mutex);
        State().sinks = list;
        State().level = logLevel;
    }
    // Opened after the swap and outside the lock, so a sink's Open may itself log through KPLog.
    // Another thread's message can therefore reach a sink before its Open has run. A sink that
    // throws stays in the list.
    for (const auto& sink : *list) {
        if (!sink) continue;
        try {
            sink->Open();
        } catch (...) {
        }
    }
}

bool KPLog::RegisterLog(std::shared_ptr<ILog> sink) {
    if (!sink) return false;
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.sinks) return false;
    for (const auto& s : *state.sinks) {
        // Sinks are compared by pointer, so two separate sinks of the same class both count as
        // new.
        if (s == sink) return false;
    }
    // Replace the list rather than change it, so threads logging now keep a consistent one.
    auto grown = std::make_shared<SinkList>(*state.sinks);
    grown->push_back(sink);
    state.sinks = grown;
    try {
        sink->Open();
    } catch (...) {
        return false;
    }
    return true;
}

// Closes the sinks but keeps the list, so later messages are still passed to them.
void KPLog::Close() {
    Snapshot snap = Take();
    if (!snap.sinks) return;
    for (const auto& sink : *snap.sinks) {
        if (!sink) continue;
        try {
            sink->Close();
        } catch (...) {
        }
    }
}

// Drops the list without closing its sinks.
void KPLog::ResetForTests() {
    std::lock_guard lock(State().mutex);
    State().sinks.reset();
    State().level = KPLogType::Log;
}

KPLogType KPLog::Level() { return Take().level; }

void KPLog::Log(std::string_view message) {
    // The sinks take a std::string, so the view is copied once here and shared by all of them.
    std::string m(message);
    if (!Dispatch(KPLogType::Log, [&](ILog& s) { s.Log(m); })) engine::LogInfo(m);
}

void KPLog::Log(std::string_view message, LogContext context) {
    std::string m(message);
    if (!Dispatch(KPLogType::Log, [&](ILog& s) { s.Log(m, context); })) engine::LogInfo(m);
}

void KPLog::LogTrace(std::string_view message) {
    std::string m(message);
    if (!Dispatch(KPLogType::Trace, [&](ILog& s) { s.LogInfo(m); })) engine::LogInfo(m);
}

void KPLog::LogTrace(std::string_view message, LogContext context) {
    std::string m(message);
    if (!Dispatch(KPLogType::Trace, [&](ILog& s) { s.LogInfo(m, context); })) engine::LogInfo(m);
}

void KPLog::LogWarning(std::string_view message) {
    std::string m(message);
    if (!Dispatch(KPLogType::Warning, [&](ILog& s) { s.LogWarning(m); })) engine::LogWarning(m);
}

void KPLog::LogWarning(std::string_view format, const LogArgs& args) {
    std::string f(format);
    if (!Dispatch(KPLogType::Warning, [&](ILog& s) { s.LogWarning(f, args); }))
        engine::LogWarning(FormatComposite(f, args));
}

void KPLog::LogAssertion(std::string_view message) {
    std::string m(message);
    // The result is dropped, so with no list set an assertion does not reach the console.
    Dispatch(KPLogType::Assert, [&](ILog& s) { s.LogAssertion(m); });
}

void KPLog::LogAssertion(std::string_view format, const LogArgs& args) {
    std::string f(format);
    Dispatch(KPLogType::Assert, [&](ILog& s) { s.LogAssertion(f, args); });
}

void KPLog::LogError(std::string_view message) {
    std::string m(message);
    if (!Dispatch(KPLogType::Error, [&](ILog& s) { s.LogError(m); })) engine::LogError(m);
}

void KPLog::LogError(std::string_view format, const LogArgs& args) {
    std::string f(format);
    if (!Dispatch(KPLogType::Error, [&](ILog& s) { s.LogError(f, args); }))
        engine::LogError(FormatComposite(f, args));
}

void KPLog::LogFatal(int domain, std::string_view message) {
    std::string m(message);
    // The console fallback prints the text without the domain.
    if (!Dispatch(KPLogType::Fatal, [&](ILog& s) { s.LogFatal(domain, m); })) engine::LogError(m);
}

void KPLog::LogFatalFormat(int domain, std::string_view format, const LogArgs& args) {
    std::string f(format);
    if (!Dispatch(KPLogType::Fatal, [&](ILog& s) { s.LogFatal(domain, f, args); }))
        engine::LogError(FormatComposite(f, args));
}

void KPLog::LogException(const KPException& exception) {
    // The threshold is 0, the lowest kind, so no configured level holds exceptions back.
    if (!Dispatch(KPLogType::UnhandledException, [&](ILog& s) { s.LogException(exception); }))
        engine::LogMessage(engine::LogKind::Exception, exception.message);
}

void KPLog::LogException(const KPException& exception, LogContext context) {
    if (!Dispatch(KPLogType::UnhandledException, [&](ILog& s) { s.LogException(exception, context); }))
        engine::LogMessage(engine::LogKind::Exception, exception.message);
}

}  // namespace sol
