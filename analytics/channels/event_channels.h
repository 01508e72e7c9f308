#pragma once
// The outside analytics and attribution services as the game sees them: one event with an
// optional map of texts. Desktop builds write each event as one JSON line to
// "<data>/analytics.jsonl"; tests register recorders. The configuration library calls the
// analytics channel from its own threads, so the registry and the default are locked.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sol {

// Event parameters in their insertion order; a repeated key replaces the earlier value in place.
using EventTexts = std::vector<std::pair<std::string, std::string>>;
void SetText(EventTexts& texts, const std::string& key, std::string value);

enum class AnalyticsStatus { FlurryEventRecorded, FlurryEventFailed };
const char* AnalyticsStatusName(AnalyticsStatus status);

class IAnalyticsChannel {
public:
    virtual ~IAnalyticsChannel() = default;
    // Absent params: the service's call without parameters.
    virtual AnalyticsStatus LogEvent(const std::string& event, const std::optional<EventTexts>& params) = 0;
};

class IAttributionChannel {
public:
    virtual ~IAttributionChannel() = default;
    virtual void LogEvent(const std::string& event, const std::optional<EventTexts>& params) = 0;
};

// One JSON line per event: {"time", "channel", "event", "params"?}. When the file would pass
// kRotateBytes it becomes "<name>.1" (the older one goes) and a new file starts.
class JsonLinesEventFile {
public:
    static constexpr std::uintmax_t kRotateBytes = 1024 * 1024;
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit JsonLinesEventFile(std::filesystem::path file) : file_(std::move(file)) {}
    bool Append(const std::string& channel, const std::string& event,
                const std::optional<EventTexts>& params);
    const std::filesystem::path& File() const { return file_; }

private:
    std::mutex mutex_;
    std::filesystem::path file_;
    bool warned_ = false;
};

class JsonLinesAnalyticsChannel : public IAnalyticsChannel {
public:
    explicit JsonLinesAnalyticsChannel(std::shared_ptr<JsonLinesEventFile> file) : file_(std::move(file)) {}
    AnalyticsStatus LogEvent(const std::string& event, const std::optional<EventTexts>& params) override;

private:
    std::shared_ptr<JsonLinesEventFile> file_;
};

class JsonLinesAttributionChannel : public IAttributionChannel {
public:
    explicit JsonLinesAttributionChannel(std::shared_ptr<JsonLinesEventFile> file) : file_(std::move(file)) {}
    void LogEvent(const std::string& event, const std::optional<EventTexts>& params) override;

private:
    std::shared_ptr<JsonLinesEventFile> file_;
};

// The channels in force. Until the launcher starts a service its channel is unset and events for
// it are dropped (the services would hold them back as well; nothing the game relies on is lost).
class EventChannels {
public:
    static void SetAnalytics(std::shared_ptr<IAnalyticsChannel> channel);
    static void SetAttribution(std::shared_ptr<IAttributionChannel> channel);
    static std::shared_ptr<IAnalyticsChannel> Analytics();
    static std::shared_ptr<IAttributionChannel> Attribution();
    // Both channels on one file in the data folder.
    static void StartDefaultAnalytics();
    static void StartDefaultAttribution();
    static void ResetForTests();
};

}  // namespace sol
