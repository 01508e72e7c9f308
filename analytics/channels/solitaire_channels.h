#pragma once
// The game's three small channels to the outside services: analytics (SolitaireFlurry),
// attribution (SolitaireAppsFlyer) and the configuration library's app actions (KPEventLogUtil).
// Parameters arrive as a flat list of key, value texts; an odd count is refused with a fatal line.
// None of them throws: a failing service is logged and the event is dropped.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analytics/channels/event_channels.h"

namespace sol {

using EventPairs = std::vector<std::string>;

// Once-only marks, shared by every channel: an integer 1 in the engine's stored settings.
class EventOnceMarks {
public:
    static constexpr const char* kPrefix = "prefs_key_event_name_";
    static bool IsMarked(const std::string& event);
    // Set and saved at once.
    static void Mark(const std::string& event);
};

// Builds the map of a flat pair list (last wins); nullopt for an odd count.
std::optional<EventTexts> PairsToTexts(const EventPairs& pairs);

class SolitaireFlurry {
public:
    static constexpr const char* kOddText =
        "SolitaireFlurryLog LogEvent() >>>>>>>>>>>>> ERROR ERROR ERROR >>>>>>>>>>>>>the length of parameters "
        "should be "
        "even!";
    static void LogEvent(const std::string& event, const EventPairs& pairs = {});
    static void LogEventOnlyOnce(const std::string& event, const EventPairs& pairs = {});
};

class SolitaireAppsFlyer {
public:
    static constexpr const char* kOddText =
        "SolitaireAppFlyerLog LogEvent() the length of parameters should be even!";
    static void LogEvent(const std::string& event, const EventPairs& pairs = {});
    static void LogEventOnlyOnce(const std::string& event, const EventPairs& pairs = {});
};

// Any thread: the configuration library reports from its request continuations.
class KPEventLogUtil {
public:
    static constexpr int PLATFORM_FLURRY = 4;
    static constexpr const char* kOddText = "The count of params should be even number!";
    static constexpr const char* kEventCount = "event_count";

    static void LogAppAction(const std::string& action, int flags, const std::optional<EventPairs>& list);
    static void LogAppAction(const std::string& action, int flags, const EventTexts& params);
    static std::string FormatLogContent(const EventTexts* params);
};

}  // namespace sol
