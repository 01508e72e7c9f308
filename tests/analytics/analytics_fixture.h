/*
 * Gathers what the game sends into JSON lines that a test can compare. ChannelsTest puts recorders
 * in place of the analytics, attribution and A/B channels, all writing to one shared list, while
 * the event-service records are read back from the record pipeline. Shape then reduces a line to
 * its keys and value types, and MatchesGolden holds the result against a stored file. The
 * recorders refer to the fixture's list, so TearDown resets the channels before the fixture goes
 * away.
 */
#pragma once
// The event channels against recorders (each with a failure switch), the A/B feed against a
// recorder, and the record pipeline offline on a temporary data folder, so a test sees every
// analytics event, attribution event, A/B action and event-service record the game sends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/channels/event_channels.h"
#include "analytics/record/pm_record_kit.h"
#include "analytics/record/record_pipeline.h"
#include "config/quillon/kp_quillon.h"
#include "core/player/user_data_db.h"
#include "engine/core/process_state.h"
#include "engine/platform/settings.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "tests/record/record_fixture.h"

namespace sol::analytics_test {

using Json = nlohmann::ordered_json;

// Status makes the analytics recorder return a failure code. The attribution and A/B recorders
// test for Throw alone, so with Status they record as usual.
enum class Failure { None, Status, Throw };

// One list for every channel, in sending order: {"channel", "event", "params"?}.
struct Sent {
    // One lock serves the three recorders, so the order of the lines is the order in which the
    // sends arrived, across channels and threads.
    std::mutex mutex;
    std::vector<Json> lines;
    void Add(Json line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
};

// No parameters give an empty object. The ordered JSON type keeps the keys in the order in which
// the loop adds them.
inline Json TextsJson(const std::optional<EventTexts>& params) {
    Json p = Json::object();
    if (params)
        for (const auto& [k, v] : *params) p[k] = v;
    return p;
}

class RecordingAnalytics : public IAnalyticsChannel {
public:
    explicit RecordingAnalytics(Sent& sent) : sent_(sent) {}
    AnalyticsStatus LogEvent(const std::string& event, const std::optional<EventTexts>& params) override {
        // Both failures leave before Add, so a send that failed leaves no line.
        if (failure == Failure::Throw) throw std::runtime_error("analytics service down");
        if (failure == Failure::Status) return AnalyticsStatus::FlurryEventFailed;
        Json line = {{"channel", "analytics"}, {"event", event}};
        // The key is left out when there are no parameters, so a test can tell an event without
        // parameters from one with an empty set.
        if (params) line["params"] = TextsJson(params);
        sent_.Add(std::move(line));
        return AnalyticsStatus::FlurryEventRecorded;
    }
    Failure failure = Failure::None;

private:
    Sent& sent_;
};

class RecordingAttribution : public IAttributionChannel {
public:
    explicit RecordingAttribution(Sent& sent) : sent_(sent) {}
    // There is no status to return here, so a throw is the one way this channel can fail.
    void LogEvent(const std::string& event, const std::optional<EventTexts>& params) override {
        if (failure == Failure::Throw) throw std::runtime_error("attribution service down");
        Json line = {{"channel", "attribution"}, {"event", event}};
        if (params) line["params"] = TextsJson(params);
        sent_.Add(std::move(line));
    }
    Failure failure = Failure::None;

private:
    Sent& sent_;
};

class RecordingAb : public IAbTestSubmodule {
public:
    explicit RecordingAb(Sent& sent) : sent_(sent) {}
    // The configuration calls do nothing: just the two action calls below leave a line.
    void Init(bool, bool, SubmoduleReport) override {}
    void GetAbConfig(std::vector<std::string>&, AbCsvFiles&) override {}
    void SaveUpdateData(bool) override {}
    int GetUpdateStatusCode() override { return -1; }
    void LogAppAction(const std::string& action, const AbActionValue& value) override {
        if (failure == Failure::Throw) throw std::runtime_error("A/B feed down");
        sent_.Add({{"channel", "ab"}, {"event", action}, {"value", value}});
    }
    void LogFeatureAction(const std::string& feature, const std::string& action,
                          const AbActionValue& value) override {
        if (failure == Failure::Throw) throw std::runtime_error("A/B feed down");
        // The feature name is what sets this line apart from an app action, which has no such key.
        sent_.Add({{"channel", "ab"}, {"feature", feature}, {"event", action}, {"value", value}});
    }
    Failure failure = Failure::None;

private:
    Sent& sent_;
};

// Collects KPLog lines with their kind.
class LinesSink : public ILog {
public:
    // A letter in front keeps the kind of the line. A fatal line also carries its domain, so
    // domain 12 with the text "x" becomes "F12 x".
    void Log(const std::string& m) override { Add("L " + m); }
    void LogInfo(const std::string& m) override { Add("I " + m); }
    void LogWarning(const std::string& m) override { Add("W " + m); }
    void LogAssertion(const std::string& m) override { Add("A " + m); }
    void LogError(const std::string& m) override { Add("E " + m); }
    void LogFatal(int domain, const std::string& m) override { Add("F" + std::to_string(domain) + " " + m); }
    void LogException(const KPException& e) override { Add("X " + e.message); }
    // Counts lines and not hits: a line that holds the part twice counts once.
    int Count(const std::string& part) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& l : lines_) n += l.find(part) != std::string::npos;
        return n;
    }
    // Returns a copy made under the lock, so the caller can walk it while logging goes on.
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    void Add(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class ChannelsTest : public record_test::RecordTest {
protected:
    void SetUp() override {
        // The base comes first, and the resets and recorders build on the state it prepares.
        RecordTest::SetUp();
        engine::Settings::ResetForTests();
        KPPreferences::ResetForTests();
        KPFAppInfo::ResetForTests();
        sink = std::make_shared<LinesSink>();
        KPLog::Init(KPLogType::Log, {sink});
        // The three recorders get the same list, which is what keeps one order across the
        // channels.
        analytics = std::make_shared<RecordingAnalytics>(sent);
        attribution = std::make_shared<RecordingAttribution>(sent);
        ab = std::make_shared<RecordingAb>(sent);
        EventChannels::SetAnalytics(analytics);
        EventChannels::SetAttribution(attribution);
        KPQuillon::SetAbTestSubmodule(ab);
    }
    void TearDown() override {
        // The pipeline and the channels go before the log, and the base, which was set up first,
        // goes last.
        RecordPipeline::ResetForTests();
        EventChannels::ResetForTests();
        KPQuillon::ResetForTests();
        KPLog::ResetForTests();
        RecordTest::TearDown();
    }
    // Returns a copy of the lines of one channel, or of the whole list when no channel is given.
    std::vector<Json> Sent(const char* channel = nullptr) {
        std::lock_guard lock(sent.mutex);
        std::vector<Json> out;
        for (const auto& l : sent.lines)
            if (!channel || l["channel"] == channel) out.push_back(l);
        return out;
    }
    // The event kit's records so far, oldest first: {"channel": "es", "event", "record"}.
    std::vector<Json> Records() {
        // Flushes first, so that records still on their way are there to be read. EXPECT is used
        // because ASSERT returns without a value and does not compile in a function that has a
        // result.
        EXPECT_TRUE(Flush());
        std::vector<Json> out;
        auto kit = SLLoopThread::Instance().FindKit(PmRecordKit::kId);
        // Without a kit or its recorder the list is empty, the same as when nothing was sent.
        if (!kit || !kit->Recorder()) return out;
        for (const auto& r : kit->Recorder()->FetchRecord(1000, false)) {
            // The content of a stored item is itself JSON text, hence the second parse. Its action
            // becomes the event name, which gives these lines the same head as those of the other
            // channels.
            Json content = Json::parse(SLRecordItem::FromJson(r)->content);
            out.push_back({{"channel", "es"}, {"event", content["action"]}, {"record", content}});
        }
        return out;
    }

    // The word struct is needed: inside this class, Sent alone names the method above.
    struct Sent sent;
    std::shared_ptr<LinesSink> sink;
    std::shared_ptr<RecordingAnalytics> analytics;
    std::shared_ptr<RecordingAttribution> attribution;
    std::shared_ptr<RecordingAb> ab;
};

// The shape of a line: channel, event, and each key with the JSON type of its value, in order.
inline Json Shape(const Json& line) {
    // An analytics line with the parameters {"n": "1"} becomes channel, event and "keys": {"n":
    // "string"}. The value 1 is gone, so a golden file does not change with it.
    Json shape = {{"channel", line["channel"]}, {"event", line["event"]}};
    // A record takes precedence over params. A line with neither gets no "keys", while empty
    // params give an empty "keys".
    const Json* body = line.contains("record")   ? &line["record"]
                       : line.contains("params") ? &line["params"]
                                                 : nullptr;
    // The feature and the value of an A/B line are kept as they are, so there a changed value does
    // show up as a difference.
    if (line.contains("feature")) shape["feature"] = line["feature"];
    if (line.contains("value")) shape["value"] = line["value"];
    if (body) {
        Json keys = Json::object();
        // type_name() says "number" for whole and fractional values alike, so the two are told
        // apart here. Other types keep the library's name, such as "string" or "boolean".
        for (const auto& [k, v] : body->items())
            keys[k] = v.is_number_integer() ? "integer" : v.is_number_float() ? "float" : v.type_name();
        shape["keys"] = keys;
    }
    return shape;
}

// Compares the lines' shapes with a golden file under tests/analytics/golden/. With
// SOL_UPDATE_GOLDEN=1 in the environment the file is written instead.
inline ::testing::AssertionResult MatchesGolden(const std::vector<Json>& lines, const std::string& name) {
    const std::string file = std::string(SOL_SOURCE_DIR) + "/tests/analytics/golden/" + name;
    std::string actual;
    // One line of compact JSON per event, in sending order, so a swapped pair of events differs as
    // well.
    for (const auto& l : lines) actual += Shape(l).dump() + "\n";
    // Takes effect just for the exact value "1". The test then passes without comparing anything.
    if (const char* update = std::getenv("SOL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. It does not create the folder, which has to exist. Binary mode here and in the
        // read below keeps the line ends alike on each platform.
        std::ofstream(file, std::ios::binary) << actual;
        return ::testing::AssertionSuccess();
    }
    // A missing file reads as empty text, so the comparison fails as soon as there is one line,
    // with nothing under "expected".
    std::ifstream in(file, std::ios::binary);
    const std::string expected(std::istreambuf_iterator<char>(in), {});
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " differs.\nexpected:\n"
                                         << expected << "actual:\n"
                                         << actual;
}

}  // namespace sol::analytics_test
