/*
 * Turns app and feature actions into JSON records for the kit. Until KPQuillon reports that it is
 * initialized, actions wait in two in-memory queues; UpdateAppliedFeatures stores the combination
 * ids and applied features and then records what has waited. Later actions are recorded at once
 * against that stored state. CommonMembers supplies the part both kinds of record share and uses
 * up one number of the saved action counter each time.
 */
#include "config/abtest/ab_events_helper.h"

#include "config/abtest/ab_test_constants.h"
#include "config/abtest/ab_test_utils.h"
#include "config/quillon/kp_quillon.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/time/kpf_time_utils.h"
#include "foundation/utils/kp_utils.h"
#include "foundation/csv/record_schema.h"

namespace sol {
namespace {

std::string ValueText(const AbActionValue& v) { return v.is_null() ? "null" : v.dump(); }

}  // namespace

std::string AbEventsHelper::GetEventId() const { return KPUtils::NewGuid(); }

// Adds the saved offset between server and local time, kept as text. With a local time of 1000 and
// a saved "250" the result is 1250. A missing or unreadable offset leaves the local time as it is.
std::int64_t AbEventsHelper::GetFixedTimestamp() const {
    std::int64_t now = KPFTimeUtils::GetCurrentTimestamp().value;
    const std::string offset = KPPreferences::GetString(AbTestConstants::ServerLocalTimeStamp, "");
    std::int64_t parsed = 0;
    if (!offset.empty() && cell::ParseInt64(offset, parsed)) now += parsed;
    return now;
}

// Despite being const, this raises the saved counter, so it must be called once per record. The
// first call on a fresh install returns 1, and the count carries on across runs.
int AbEventsHelper::GetActionCount() const {
    const int count = KPPreferences::GetInt(AbTestConstants::ActionCount, 0) + 1;
    KPPreferences::SetInt(AbTestConstants::ActionCount, count);
    return count;
}

// Id, timestamp and count are made when the record is built, so a queued action carries those of
// the moment it is sent on, not of the moment it was reported. A missing session is written as an
// explicit null, while a null value leaves "ActionValue" out altogether.
OrderedJson AbEventsHelper::CommonMembers(const std::string& name, const AbActionValue& value) const {
    OrderedJson r = OrderedJson::object();
    r["ActionId"] = GetEventId();
    r["Timestamp"] = GetFixedTimestamp();
    r["ActionCount"] = GetActionCount();
    r["SessionId"] = _sessionId ? OrderedJson(*_sessionId) : OrderedJson(nullptr);
    r["ActionName"] = name;
    if (!value.is_null()) r["ActionValue"] = value;
    return r;
}

void AbEventsHelper::AddAppAction(const std::string& name, const AbActionValue& value) {
    if (!KPQuillon::IsInitializeFinished()) {
        bool replaced = false;
        // Waiting app actions are kept once per name: the latest value wins, but the place in the
        // queue stays. Reporting a=1, b=5, a=2 leaves a=2, b=5.
        for (auto& [n, v] : _tempAppActions)
            if (n == name) {
                v = value;
                replaced = true;
            }
        if (!replaced) _tempAppActions.emplace_back(name, value);
        AbTestUtils::ActionLog(
            FormatComposite("Add temp AppActions:{0}, appActionValue: {1}", {name, ValueText(value)}));
        return;
    }
    RecordAppAction(name, value);
}

void AbEventsHelper::RecordAppAction(const std::string& name, const AbActionValue& value) {
    AbTestUtils::ActionLog(FormatComposite(" appActionName: {0} actionValue: {1}", {name, ValueText(value)}));
    OrderedJson r = CommonMembers(name, value);
    if (!_combIdList.empty()) r["Combs"] = _combIdList;
    // Without a kit the record is dropped, though its action number has already been used.
    if (_kit) _kit->LogAction(r);
}

void AbEventsHelper::AddFeatureAction(const std::string& featureId, const std::string& name,
                                      const AbActionValue& value) {
    if (!KPQuillon::IsInitializeFinished()) {
        // Unlike app actions, repeated feature actions are all kept. Type and combination id stay
        // blank because RecordFeatureAction looks them up from the features applied by then.
        _tempFeatureActions.push_back({featureId, "", "", name, value});
        AbTestUtils::ActionLog(
            FormatComposite("Add temp FeatureActions:{0}, FeatureActionName: {1} appActionValue: {2}",
                            {featureId, name, ValueText(value)}));
        return;
    }
    RecordFeatureAction(featureId, name, value);
}

void AbEventsHelper::RecordFeatureAction(const std::string& featureId, const std::string& name,
                                         const AbActionValue& value) {
    // Null when the feature is not among the applied ones; the record then gets the permanent type
    // and no "CombId".
    const FeatureModel* applied = FindFeature(_appliedFeaturesDict, featureId);
    const std::string type = applied ? applied->FeatureType : AbTestConstants::PermanentFeatureType;
    const std::string comb = applied ? applied->CombId : std::string();
    AbTestUtils::ActionLog(" featureId: " + featureId + " featureType: " + type + " combId: " + comb +
                           " featureActionName: " + name + " " +
                           FormatComposite("featureActionValue: {0}", {ValueText(value)}));
    OrderedJson r = CommonMembers(name, value);
    r["FeatureId"] = featureId;
    r["FeatureType"] = type;
    if (applied && !comb.empty()) r["CombId"] = comb;
    if (_kit) _kit->LogAction(r);
}

// Stores the new state first, since recording the waiting actions reads it. The Record methods do
// not check for initialization, so the queues are emptied whenever this is called.
void AbEventsHelper::UpdateAppliedFeatures(std::vector<std::string> combIdList, FeatureList appliedFeatures) {
    _combIdList = std::move(combIdList);
    _appliedFeaturesDict = std::move(appliedFeatures);
    // The queue is moved to a local before the loop, so anything queued meanwhile cannot disturb
    // the iteration. The clear() is needed because a moved-from vector is not guaranteed by the
    // standard to be empty.
    auto apps = std::move(_tempAppActions);
    _tempAppActions.clear();
    for (const auto& [name, value] : apps) {
        AbTestUtils::ActionLog(
            FormatComposite("Cached AppActions:{0}, appActionValue: {1}", {name, ValueText(value)}));
        RecordAppAction(name, value);
    }
    // Feature actions follow after all app actions, so the order in which the two kinds were
    // reported relative to each other is not kept; within a kind the queue order is.
    auto features = std::move(_tempFeatureActions);
    _tempFeatureActions.clear();
    for (const auto& f : features) {
        AbTestUtils::ActionLog(
            FormatComposite("Cached FeatureActions:{0}, FeatureActionName: {1} appActionValue: {2}",
                            {f.FeatureId, f.FeatureActionName, ValueText(f.ActionValue)}));
        RecordFeatureAction(f.FeatureId, f.FeatureActionName, f.ActionValue);
    }
}

}  // namespace sol
