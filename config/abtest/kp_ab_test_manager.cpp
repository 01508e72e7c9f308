#include "config/abtest/kp_ab_test_manager.h"

#include <filesystem>

#include "config/abtest/ab_action_kit.h"
#include "config/abtest/ab_events_helper.h"
#include "config/abtest/ab_test_constants.h"
#include "config/quillon/kp_quillon.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/time/kpf_time_utils.h"
#include "foundation/utils/kp_file_util.h"
#include "foundation/utils/kp_value_utils.h"

namespace sol {
namespace {

namespace fs = std::filesystem;

const char* BoolText(bool b) { return b ? "True" : "False"; }

long long ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
        .count();
}

std::string StatusName(int status) { return ToString(ToSubmoduleStatus(status)); }

}  // namespace

KPABTestManager::KPABTestManager() = default;

KPABTestManager::~KPABTestManager() {
    if (_sessionStartToken || _sessionEndToken) {
        auto& sessions = KPFSessionMgr::Instance();
        sessions.RemoveSessionStartListener(_sessionStartToken);
        sessions.RemoveSessionEndListener(_sessionEndToken);
    }
}

void KPABTestManager::SetRegisteredTables(const std::vector<std::string>& names) {
    _registered = std::set<std::string>(names.begin(), names.end());
}

void KPABTestManager::SendEvent(const std::string& name, const AbEventParams& params) {
    if (_eventSink) _eventSink(name, params);
}

bool KPABTestManager::IsTestUser() { return KPPreferences::GetInt(AbTestConstants::IsTestUser, 0) == 1; }

int KPABTestManager::GetUpdateStatusCode() {
    return KPPreferences::GetInt(AbTestConstants::UpdateStatusCode, -1);
}

std::string KPABTestManager::CombKey(const std::string& featureId) {
    const std::string prefix = AbTestConstants::FeaturePrefix;
    return featureId.rfind(prefix, 0) == 0 ? featureId.substr(prefix.size()) : featureId;
}

void KPABTestManager::Init(bool isFirstInstall, bool isUpgradeUser, SubmoduleReport report) {
    KPLog::LogTrace(FormatComposite("ABTest Init start! isFirstInstall: {0}, isUpgradeUser: {1}",
                                    {BoolText(isFirstInstall), BoolText(isUpgradeUser)}));
    AbTestUtils::Log("========AbTest init!========");
    SendEvent("ab_test_init");
    _isFirstInstall = isFirstInstall;

    auto& sessions = KPFSessionMgr::Instance();
    if (sessions.IsInitialised()) {
        const std::string id = sessions.GetSessionId();
        AbEventsHelper::Instance().UpdateSessionId(id.empty() ? std::nullopt
                                                              : std::optional<std::string>(id));
        _sessionStartToken = sessions.AddSessionStartListener([this](int count) { SessionStart(count); });
        _sessionEndToken = sessions.AddSessionEndListener([this](std::int64_t ms) { SessionEnd(ms); });
    }

    _abRequestHelper = std::make_unique<AbRequestHelper>(isFirstInstall);
    _abRequestHelper->SetRegisteredTables(_registered);
    _abRequestHelper->SetTableCheck(_tableCheck);
    _abRequestHelper->SetEventSink(_eventSink);
    if (isFirstInstall) {
        _stopwatch = std::chrono::steady_clock::now();
        _abRequestHelper->LoadAssetsFeatures();
    }

    _kit = std::make_shared<AbActionKit>();
    _kit->Init();
    AbEventsHelper::Instance().SetKit(_kit);
    AbRecordPipeline::Get().AddKit(_kit);

    auto& cnf = KPAppCnfManager::GetInstance();
    AbTestUtils::Log("RequestConfig url: " + cnf.AB_Config_Url().value_or("") +
                     " \nSendAction url:  " + cnf.AB_Report_Url().value_or("") + " \n");
    // The install's id identifies the player: it stays out of the log.
    AbTestUtils::Log("BundleId: " + KPFAppInfo::GetIdentifier() + " \nDeviceId: (hidden) ");

    if (isFirstInstall) {
        AbTestUtils::Log("You are a new user request config!");
        _abRequestHelper->InitForNewUser([this, report](int status) {
            AbTestUtils::Log(FormatComposite("**************** New User Init cost: {0} ms",
                                             {std::to_string(ElapsedMs(_stopwatch))}));
            AbTestUtils::Log(
                FormatComposite("========New user, request config callBack: {0}", {StatusName(status)}));
            if (report) report(status);
        });
        LogAppAction("main_app_open", nullptr);
        return;
    }
    AbTestUtils::Log(FormatComposite("You are a test user: {0}", {BoolText(IsTestUser())}));
    if (isUpgradeUser && !_abRequestHelper->GetSavedFeatureDict(true).empty())
        KPPreferences::SetInt(AbTestConstants::IsTestUser, 1);
    if (IsTestUser()) {
        const int stored = GetUpdateStatusCode();
        AbTestUtils::Log("=======Normal user, Current Status: " + StatusName(stored));
        if (report) report(stored);
    } else {
        if (report) report(static_cast<int>(QuillonSubmoduleStatus::Fail));
    }
}

void KPABTestManager::GetCsvDataByFeatures(const FeatureList& features, const std::string& folder,
                                           std::vector<std::string>& records, AbCsvFiles& csvFiles,
                                           bool log) {
    for (const auto& feature : features) {
        for (const auto& [name, support] : feature.Supports) {
            if (!AbRequestHelper::IsToReplaceCsvRecord(name)) continue;
            if (support.type == AbTestConstants::UrlType) {
                const std::string file = AbRequestHelper::TrimStartMark(name) + ".csv";
                const std::string path = folder + file;
                if (log) AbTestUtils::Log("Give ab data to QV: csv name: " + file + " csvFilePath: " + path);
                bool replaced = false;
                for (auto& f : csvFiles)
                    if (f.first == file) {
                        f.second = path;
                        replaced = true;
                    }
                if (!replaced) csvFiles.emplace_back(file, path);
            } else {
                records.push_back(AbRequestHelper::GetCsvSupportValue(support));
                if (log) AbTestUtils::Log("Give ab data to QV: csv record: " + records.back());
            }
        }
    }
}

void KPABTestManager::GetAbConfig(std::vector<std::string>& records, AbCsvFiles& csvFiles) {
    AbTestUtils::Log("========QV Get Ab Config!========");
    records.clear();
    csvFiles.clear();
    if (!_abRequestHelper) return;
    const bool pending = GetUpdateStatusCode() == static_cast<int>(QuillonSubmoduleStatus::SuccessUpdated);
    if (_isFirstInstall) {
        _stopwatch = std::chrono::steady_clock::now();
        AbTestUtils::Log("=======GetAbData: Current Status: " + StatusName(GetUpdateStatusCode()));
    } else if (!IsTestUser()) {
        return;
    }
    const FeatureList features = _abRequestHelper->GetSavedFeatureDict(!pending);
    GetCsvDataByFeatures(
        features, pending ? _abRequestHelper->UnAppliedDirectory() : _abRequestHelper->AppliedDirectory(),
        records, csvFiles, true);
    if (_isFirstInstall)
        AbTestUtils::Log(FormatComposite("**************** New User GetAbConfig config cost {0} ms",
                                         {std::to_string(ElapsedMs(_stopwatch))}));
}

bool KPABTestManager::CopyUnAppliedToApplied() {
    std::error_code ec;
    if (!fs::exists(_abRequestHelper->UnAppliedDirectory(), ec)) return true;
    std::string failed;
    if (KPFileUtil::CopyFilesAtomically(_abRequestHelper->UnAppliedDirectory(),
                                        _abRequestHelper->AppliedDirectory(), AbTestConstants::AssignmentFile,
                                        &failed))
        return true;
    AbTestUtils::LogFatal("copy of the pending A/B assignment failed: " + failed);
    return false;
}

void KPABTestManager::SaveUpdateData(bool success) {
    KPLog::LogTrace(
        FormatComposite("ABTest SaveUpdateData! isApplyUpdateSuccessfully: {0}", {BoolText(success)}));
    AbTestUtils::Log("========QV Save Updated Data!========");
    if (!_abRequestHelper) return;
    const int stored = GetUpdateStatusCode();
    const bool pending = stored == static_cast<int>(QuillonSubmoduleStatus::SuccessUpdated);
    AbTestUtils::Log(FormatComposite("Confirm to apply updated data: {0} ", {BoolText(success)}) +
                     FormatComposite("Current status is: {0}", {StatusName(stored)}));
    if (_isFirstInstall) {
        _stopwatch = std::chrono::steady_clock::now();
        if (!pending || !success) {
            AfterApplyCallBack(nullptr);
        } else {
            KPPreferences::SetInt(AbTestConstants::IsTestUser, 1);
            if (CopyUnAppliedToApplied())
                KPPreferences::SetInt(AbTestConstants::UpdateStatusCode,
                                      static_cast<int>(QuillonSubmoduleStatus::SuccessNotUpdate));
            AfterApplyCallBack(&_abRequestHelper->TestFeatureIdList());
            SendEvent("ab_test_init_success");
            SendEvent("ab_data_apply_new_user", {{"timeout", KPQuillon::IsQuillonTimeout() ? "t" : "f"}});
        }
        AbTestUtils::Log(FormatComposite("**************** New User SaveUpdateData config cost {0} ms",
                                         {std::to_string(ElapsedMs(_stopwatch))}));
        return;
    }
    if (!IsTestUser()) {
        AfterApplyCallBack(nullptr);
    } else {
        if (success && pending) {
            auto& list = _abRequestHelper->TestFeatureIdList();
            const FeatureList applied = _abRequestHelper->GetSavedFeatureDict(true);
            const FeatureList unapplied = _abRequestHelper->GetSavedFeatureDict(false);
            for (const auto& f : applied)
                if (const FeatureModel* u = FindFeature(unapplied, f.FeatureId); u && u->CombId != f.CombId)
                    list.push_back(f.FeatureId);
            if (CopyUnAppliedToApplied())
                KPPreferences::SetInt(AbTestConstants::UpdateStatusCode,
                                      static_cast<int>(QuillonSubmoduleStatus::SuccessNotUpdate));
            AfterApplyCallBack(&list);
        } else {
            AfterApplyCallBack(nullptr);
        }
        _abRequestHelper->InitForNormalUser();
    }
    LogAppAction("main_app_open", nullptr);
}

void KPABTestManager::AfterApplyCallBack(const std::vector<std::string>* list) {
    const FeatureList applied = _abRequestHelper->GetSavedFeatureDict(true);
    std::vector<std::string> combs;
    for (const auto& f : applied) {
        if (f.CombId.empty()) continue;
        combs.push_back(f.CombId);
        _abCombDictionary[CombKey(f.FeatureId)] = f.CombId;
    }
    if (applied.empty()) _abCombDictionary["comb"] = "none";
    AbEventsHelper::Instance().UpdateAppliedFeatures(std::move(combs), applied);
    if (list) {
        // A copy: the list is emptied below and the actions may run into code that reads it.
        const std::vector<std::string> ids = *list;
        for (const auto& id : ids) LogFeatureTest(id);
        KPLog::LogTrace("ABTest Init end! Test send");
    } else {
        AbTestUtils::Log("No update, don' t send test action!");
        KPLog::LogTrace("ABTest Init end! No test send");
    }
    // Sent once: a later answer in this run starts from an empty list.
    _abRequestHelper->TestFeatureIdList().clear();
}

void KPABTestManager::LogAppActive() {
    const std::string today = KPValueUtils::DateTimeToString(KPFTimeUtils::GetCurrentDateTime(), "yyyyMMdd");
    if (KPPreferences::GetString(AbTestConstants::LastActiveTime, "") == today) return;
    AbTestUtils::Log("It is not a same day, post event! ");
    AbEventsHelper::Instance().AddAppAction("active", nullptr);
    KPPreferences::SetString(AbTestConstants::LastActiveTime, today);
}

void KPABTestManager::LogAppAction(const std::string& name, const AbActionValue& value) {
    LogAppActive();
    AbEventsHelper::Instance().AddAppAction(name, value);
}

void KPABTestManager::LogFeatureAction(const std::string& featureId, const std::string& name,
                                       const AbActionValue& value) {
    LogAppActive();
    AbEventsHelper::Instance().AddFeatureAction(featureId, name, value);
}

void KPABTestManager::LogFeatureTest(const std::string& featureId) { LogFeatureAction(featureId, "test", 1); }

void KPABTestManager::SessionStart(int count) {
    if (count > 1) LogAppAction("main_app_open", nullptr);
}

void KPABTestManager::SessionEnd(std::int64_t durationMs) {
    LogAppAction("main_app_close", static_cast<std::int64_t>(durationMs / 1000));
}

}  // namespace sol
