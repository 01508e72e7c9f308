/*
 * Holds the registered analytics and attribution channels and supplies the default ones, which
 * turn an event into a JSON line on disk. A start call obtains the shared file object, wraps it in
 * a channel and registers that; a later event goes from the fetched channel through LogEvent to
 * Append. The registry and the file have separate mutexes, so a disk write doesn't hold up a
 * channel lookup.
 */
#include "analytics/channels/event_channels.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/process_state.h"
#include "engine/platform/paths.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"

namespace sol {
namespace {

struct ChannelSlots {
    std::mutex mutex;
    std::shared_ptr<IAnalyticsChannel> analytics;
    std::shared_ptr<IAttributionChannel> attribution;
    std::shared_ptr<JsonLinesEventFile> file;
};

ChannelSlots& Slots() {
    static ChannelSlots slots;
    return slots;
}

// The registry outlives any single test; the process reset empties it with the other module state.
const engine::ProcessState::Kept kKept("sol::EventChannels", [] { EventChannels::ResetForTests(); });

// Both default channels get the same object, so one mutex covers their appends and rotation. A
// changed data folder yields a new object, while channels created earlier keep the old one.
std::shared_ptr<JsonLinesEventFile> DefaultFile() {
    ChannelSlots& s = Slots();
    std::lock_guard lock(s.mutex);
    const auto path = engine::platform::DataDir() / JsonLinesEventFile::kFileName;
    if (!s.file || s.file->File() != path) s.file = std::make_shared<JsonLinesEventFile>(path);
    return s.file;
}

std::string UtcStamp() {
    const int64_t ms = KPClock::UtcNowMs();
    // The second modulo keeps times before 1970 in range: -1000 ms gives -1, then 86399, printed
    // as 23:59:59.
    const int64_t secOfDay = ((ms / 1000) % 86400 + 86400) % 86400;
    return fmt::format("{}T{:02d}:{:02d}:{:02d}Z", UtcDateText(ms), secOfDay / 3600, secOfDay / 60 % 60,
                       secOfDay % 60);
}

}  // namespace

void SetText(EventTexts& texts, const std::string& key, std::string value) {
    for (auto& [k, v] : texts)
        if (k == key) {
            v = std::move(value);
            return;
        }
    texts.emplace_back(key, std::move(value));
}

const char* AnalyticsStatusName(AnalyticsStatus status) {
    return status == AnalyticsStatus::FlurryEventRecorded ? "FlurryEventRecorded" : "FlurryEventFailed";
}

bool JsonLinesEventFile::Append(const std::string& channel, const std::string& event,
                                const std::optional<EventTexts>& params) {
    nlohmann::ordered_json line = {{"time", UtcStamp()}, {"channel", channel}, {"event", event}};
    if (params) {
        // Created before the loop so that an empty map is written as {} while absent params leave
        // the key out.
        line["params"] = nlohmann::ordered_json::object();
        for (const auto& [k, v] : *params) line["params"][k] = v;
    }
    // A typed text may hold anything; invalid UTF-8 is replaced rather than failing the line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    // With 1,048,500 bytes on disk, a 100-byte line would pass 1,048,576 and rotates first. A size
    // error, as for a file not yet created, skips rotation.
    if (!ec && size + text.size() > kRotateBytes) {
        auto old = file_;
        old += ".1";
        std::filesystem::rename(file_, old, ec);
    }
    // Opened anew for each event, so after a rename this creates the fresh file. If the rename
    // failed, the line still goes to the old one.
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << text;
    out.flush();
    if (out) return true;
    // One warning per file object; later failures show only in the return value.
    if (!warned_) {
        warned_ = true;
        KPLog::LogWarning("analytics: cannot append to " + file_.filename().string());
    }
    return false;
}

AnalyticsStatus JsonLinesAnalyticsChannel::LogEvent(const std::string& event,
                                                    const std::optional<EventTexts>& params) {
    return file_->Append("analytics", event, params) ? AnalyticsStatus::FlurryEventRecorded
                                                     : AnalyticsStatus::FlurryEventFailed;
}

void JsonLinesAttributionChannel::LogEvent(const std::string& event,
                                           const std::optional<EventTexts>& params) {
    file_->Append("attribution", event, params);
}

void EventChannels::SetAnalytics(std::shared_ptr<IAnalyticsChannel> channel) {
    std::lock_guard lock(Slots().mutex);
    Slots().analytics = std::move(channel);
}

void EventChannels::SetAttribution(std::shared_ptr<IAttributionChannel> channel) {
    std::lock_guard lock(Slots().mutex);
    Slots().attribution = std::move(channel);
}

// Returns a shared pointer, null while unset, so a caller can log outside the lock even if the
// channel is replaced meanwhile.
std::shared_ptr<IAnalyticsChannel> EventChannels::Analytics() {
    std::lock_guard lock(Slots().mutex);
    return Slots().analytics;
}

std::shared_ptr<IAttributionChannel> EventChannels::Attribution() {
    std::lock_guard lock(Slots().mutex);
    return Slots().attribution;
}

void EventChannels::StartDefaultAnalytics() {
    // DefaultFile releases the registry mutex before SetAnalytics takes it; holding it across both
    // would deadlock, as std::mutex isn't recursive.
    SetAnalytics(std::make_shared<JsonLinesAnalyticsChannel>(DefaultFile()));
}

void EventChannels::StartDefaultAttribution() {
    SetAttribution(std::make_shared<JsonLinesAttributionChannel>(DefaultFile()));
}

void EventChannels::ResetForTests() {
    std::lock_guard lock(Slots().mutex);
    Slots().analytics.reset();
    Slots().attribution.reset();
    Slots().file.reset();
}

}  // namespace sol
