#pragma once
// The A/B-test submodule of the configuration service. At start-up it decides whether this player
// asks the A/B service: a first install asks at once from the shipped assignment; a test user (a
// player whose pending assignment was confirmed on the first install, or an upgrade that finds an
// applied one) reports the stored status and asks again at most once a day after the service has
// confirmed the data; anyone else reports Fail and never asks. It hands the service the rows and
// tables the applied or pending variants replace, confirms the pending assignment once they are
// written, keeps the map of applied variants and feeds the A/B action log.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/abtest/ab_models.h"
#include "config/abtest/ab_request_helper.h"
#include "config/abtest/ab_test_utils.h"
#include "config/quillon/quillon_types.h"

namespace sol {

class AbActionKit;

class KPABTestManager : public IAbTestSubmodule {
public:
    KPABTestManager();
    ~KPABTestManager() override;
    KPABTestManager(const KPABTestManager&) = delete;
    KPABTestManager& operator=(const KPABTestManager&) = delete;

    void SetRegisteredTables(const std::vector<std::string>& names);
    void SetTableCheck(TableTextCheck check) { _tableCheck = std::move(check); }
    void SetEventSink(AbEventSink sink) { _eventSink = std::move(sink); }

    void Init(bool isFirstInstall, bool isUpgradeUser, SubmoduleReport report) override;
    void GetAbConfig(std::vector<std::string>& records, AbCsvFiles& csvFiles) override;
    void SaveUpdateData(bool isApplyUpdateSuccessfully) override;
    int GetUpdateStatusCode() override;
    void LogAppAction(const std::string& name, const AbActionValue& value) override;
    void LogFeatureAction(const std::string& featureId, const std::string& name,
                          const AbActionValue& value) override;
    std::map<std::string, std::string> GetAbAppliedCombDict() override { return _abCombDictionary; }

    // The feature action "test" with the value 1.
    void LogFeatureTest(const std::string& featureId);
    // The session listeners: "main_app_open" from the second session on, and "main_app_close"
    // with the session's whole seconds.
    void SessionStart(int count);
    void SessionEnd(std::int64_t durationMs);

    static bool IsTestUser();
    // The key of a test in the combination map: the id without "feature-", or the whole id.
    static std::string CombKey(const std::string& featureId);
    AbRequestHelper* RequestHelper() { return _abRequestHelper.get(); }

private:
    void AfterApplyCallBack(const std::vector<std::string>* list);
    void LogAppActive();
    void SendEvent(const std::string& name, const AbEventParams& params = {});
    // Records and tables of the assignment of the folder chosen by the stored status.
    void GetCsvDataByFeatures(const FeatureList& features, const std::string& folder,
                              std::vector<std::string>& records, AbCsvFiles& csvFiles, bool log);
    // Copies the pending folder over the applied one: each file atomically, the assignment last.
    bool CopyUnAppliedToApplied();

    std::unique_ptr<AbRequestHelper> _abRequestHelper;
    std::map<std::string, std::string> _abCombDictionary;
    bool _isFirstInstall = false;
    std::chrono::steady_clock::time_point _stopwatch;
    std::set<std::string> _registered;
    TableTextCheck _tableCheck;
    AbEventSink _eventSink;
    std::shared_ptr<AbActionKit> _kit;
    int _sessionStartToken = 0;
    int _sessionEndToken = 0;
};

}  // namespace sol
