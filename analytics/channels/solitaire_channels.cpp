/*
 * Checks, logs and forwards game events to whichever outside service is connected at that moment.
 * The two LogEvent methods turn a flat pair list into texts, write a debug line, then fetch their
 * channel and send inside Guarded; without a channel the event ends as that log line. The
 * once-only variants add a stored mark under the event's name, so a mark set through one class
 * also silences the others. LogAppAction takes its own, stricter path.
 */
#include "analytics/channels/solitaire_channels.h"

#include <exception>

#include "engine/platform/settings.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

// The prefix opens the bracket that is closed here: event "open" with a=1 gives
// [SolitaireFlurryLog=====open=====a:1].
std::string DebugLine(const char* prefix, const std::string& event, const EventTexts& texts) {
    std::string line = prefix + event;
    for (const auto& [k, v] : texts) line += "=====" + k + ":" + v;
    return line + "]";
}

// A service that throws must not reach the game: one fatal line, the event is gone.
template <class F>
void Guarded(const char* channel, const std::string& event, F&& send) {
    try {
        send();
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        std::string(channel) + " " + event + " dropped: " + e.what());
    } catch (...) {
        // Reached by thrown values that do not derive from std::exception, so there is no what()
        // to add.
        KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string(channel) + " " + event + " dropped");
    }
}

}  // namespace

bool EventOnceMarks::IsMarked(const std::string& event) {
    // An event without a mark reads as 0; only the exact value 1 counts as marked.
    return engine::Settings::Instance().GetInt(kPrefix + event, 0) == 1;
}

void EventOnceMarks::Mark(const std::string& event) {
    auto& settings = engine::Settings::Instance();
    settings.SetInt(kPrefix + event, 1);
    settings.Save();
}

std::optional<EventTexts> PairsToTexts(const EventPairs& pairs) {
    // Checked first, because the loop reads pairs[i + 1] and would run past the end of an odd
    // list.
    if (pairs.size() % 2 != 0) return std::nullopt;
    EventTexts texts;
    for (size_t i = 0; i < pairs.size(); i += 2) SetText(texts, pairs[i], pairs[i + 1]);
    return texts;
}

void SolitaireFlurry::LogEvent(const std::string& event, const EventPairs& pairs) {
    auto texts = PairsToTexts(pairs);
    if (!texts) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, kOddText);
        return;
    }
    // Must stay ahead of the send, which moves the texts away.
    KPLog::Log(DebugLine("[SolitaireFlurryLog=====", event, *texts));
    auto channel = EventChannels::Analytics();
    if (!channel) return;
    Guarded("analytics", event, [&] {
        // An event without parameters is sent with nullopt, not with an empty list.
        channel->LogEvent(event,
                          texts->empty() ? std::nullopt : std::optional<EventTexts>(std::move(*texts)));
    });
}

void SolitaireFlurry::LogEventOnlyOnce(const std::string& event, const EventPairs& pairs) {
    if (EventOnceMarks::IsMarked(event)) return;
    LogEvent(event, pairs);
    // Set after the attempt whatever its outcome, since LogEvent reports none.
    EventOnceMarks::Mark(event);
}

void SolitaireAppsFlyer::LogEvent(const std::string& event, const EventPairs& pairs) {
    auto texts = PairsToTexts(pairs);
    if (!texts) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, kOddText);
        return;
    }
    KPLog::Log(DebugLine("[SolitaireAppFlyerLog=====", event, *texts));
    auto channel = EventChannels::Attribution();
    if (!channel) return;
    Guarded("attribution", event, [&] {
        channel->LogEvent(event,
                          texts->empty() ? std::nullopt : std::optional<EventTexts>(std::move(*texts)));
    });
}

void SolitaireAppsFlyer::LogEventOnlyOnce(const std::string& event, const EventPairs& pairs) {
    if (EventOnceMarks::IsMarked(event)) return;
    LogEvent(event, pairs);
    EventOnceMarks::Mark(event);
}

void KPEventLogUtil::LogAppAction(const std::string& action, int flags,
                                  const std::optional<EventPairs>& list) {
    EventTexts params;
    if (list) {
        if (list->size() % 2 != 0) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_SLLogger, kOddText);
            return;
        }
        for (size_t i = 0; i < list->size(); i += 2) {
            // A repeated key refuses the whole action, unlike PairsToTexts: a=1 followed by a=2
            // sends nothing here.
            for (const auto& [k, v] : params)
                if (k == (*list)[i]) {
                    KPLog::LogFatal(KPErrorDomain::KPErrorDomain_SLLogger,
                                    "LogAppAction " + action + ": repeated parameter " + k);
                    return;
                }
            params.emplace_back((*list)[i], (*list)[i + 1]);
        }
    }
    LogAppAction(action, flags, params);
}

// The flags are accepted but ignored, and this overload does not look for repeated keys.
void KPEventLogUtil::LogAppAction(const std::string& action, int, const EventTexts& params) {
    // event_count=1 leads each action; a caller's own entry is skipped below so that it cannot add
    // the key again.
    EventTexts texts{{kEventCount, "1"}};
    for (const auto& [k, v] : params) {
        if (k == kEventCount) {
            KPLog::Log("LogAppAction " + action + ": the caller's event_count is dropped");
            continue;
        }
        texts.emplace_back(k, v);
    }
    if (auto channel = EventChannels::Analytics()) {
        Guarded("analytics", action, [&] {
            const AnalyticsStatus status = channel->LogEvent(action, texts);
            // A failure here comes back as a status, not as an exception, so Guarded alone would
            // not report it.
            if (status == AnalyticsStatus::FlurryEventFailed)
                KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Quillon,
                                std::string("Flurry上报失败：") + AnalyticsStatusName(status));
        });
    }
    KPLog::Log("flurry action:" + action + "\n param: " + FormatLogContent(&texts));
}

std::string KPEventLogUtil::FormatLogContent(const EventTexts* params) {
    if (!params || params->empty()) return "NO Params!";
    std::string out;
    for (const auto& [k, v] : *params) out += k + " = " + v + "\n";
    return out;
}

}  // namespace sol
