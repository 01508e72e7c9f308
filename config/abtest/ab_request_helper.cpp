#include "config/abtest/ab_request_helper.h"

#include <chrono>
#include <filesystem>
#include <regex>

#include "config/abtest/ab_request_params.h"
#include "config/abtest/ab_test_constants.h"
#include "config/quillon/kp_quillon.h"
#include "engine/net/http.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_writer.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_cnf/kp_crypto_manager.h"
#include "foundation/csv/kp_csv_util.h"
#include "foundation/download/kp_download_manager.h"
#include "foundation/download/kp_download_queue.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/time/kpf_time_utils.h"
#include "foundation/utils/kp_base64.h"
#include "foundation/utils/kp_file_util.h"
#include "foundation/utils/kp_routine_util.h"
#include "foundation/utils/kp_value_utils.h"

namespace sol {
namespace {

namespace fs = std::filesystem;

std::string Today() { return KPValueUtils::DateTimeToString(KPFTimeUtils::GetCurrentDateTime(), "yyyyMMdd"); }

std::string Dump(const OrderedJson& json) {
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace

AbRequestHelper::AbRequestHelper(bool isFirstInstall) : _isFirstInstall(isFirstInstall) {
    const fs::path data = engine::platform::DataDir();
    _unAppliedDataDirectory = (data / AbTestConstants::UnAppliedFolder).string() + "/";
    _appliedDataDirectory = (data / AbTestConstants::AppliedFolder).string() + "/";
    MigrateOldFolder();
}

AbRequestHelper::~AbRequestHelper() { *_alive = false; }

std::string AbRequestHelper::UnAppliedDirectory() const { return _unAppliedDataDirectory; }
std::string AbRequestHelper::AppliedDirectory() const { return _appliedDataDirectory; }

void AbRequestHelper::MigrateOldFolder() {
    try {
        const fs::path from = fs::path(KPFileUtil::RootPersistentDataPath()) / AbTestConstants::RootFolder;
        const fs::path to = fs::path(KPFileUtil::InternalPersistentDataPath()) / AbTestConstants::RootFolder;
        std::error_code ec;
        if (KPFileUtil::RootPersistentDataPath() == KPFileUtil::InternalPersistentDataPath() ||
            !fs::exists(from, ec) || fs::exists(to, ec))
            return;
        KPFileUtil::CopyFolder(from.string(), to.string());
        KPFileUtil::DeleteFolder(from.string());
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Quillon, std::string("迁移AB异常：") + e.what());
    }
}

void AbRequestHelper::SendEvent(const std::string& name, const AbEventParams& params) {
    if (_eventSink) _eventSink(name, params);
}

void AbRequestHelper::Finish(const SubmoduleReport& finish, QuillonSubmoduleStatus status, bool store) {
    _requesting = false;
    if (store) KPPreferences::SetInt(AbTestConstants::UpdateStatusCode, static_cast<int>(status));
    if (finish) finish(static_cast<int>(status));
}

void AbRequestHelper::LoadAssetsFeatures() {
    std::string text;
    try {
        text = KPCSVUtil::GetAssetCsvContent(AbTestConstants::BuiltInAssignment);
    } catch (const std::exception&) {
        AbTestUtils::LogFatal("Load ABJson error!");
        return;
    }
    if (text.empty()) {
        AbTestUtils::LogFatal("Load assets error! ABJson is null");
        return;
    }
    auto root = ab_json::ReadRoot(text);
    if (!root) {
        AbTestUtils::LogFatal("Load ABJson error!");
        return;
    }
    KPPreferences::SetInt(AbTestConstants::AbtestCode, root->AbtestCode);
    KPPreferences::SetString(AbTestConstants::AbconfigId, root->AbconfigId);
    KPPreferences::SetInt(AbTestConstants::IsSampleUSer, 1);
    _assetFeatureModels = std::move(root->Features);
}

void AbRequestHelper::InitForNewUser(SubmoduleReport finish) {
    if (_assetFeatureModels.empty()) {
        Finish(finish, QuillonSubmoduleStatus::Fail, false);
        return;
    }
    StartRequest(_assetFeatureModels, std::move(finish));
}

void AbRequestHelper::InitForNormalUser() {
    if (KPPreferences::GetString(AbTestConstants::LastRequestTime, "") == Today()) {
        AbTestUtils::Log("You are a test user, have requested today, don't request again!");
        return;
    }
    StartRequest(GetSavedFeatureDict(true), nullptr);
}

void AbRequestHelper::StartRequest(FeatureList starting, SubmoduleReport finish) {
    if (_requesting) return;
    auto& cnf = KPAppCnfManager::GetInstance();
    const std::string url = cnf.AB_Config_Url().value_or("");
    const std::string secret = cnf.AB_Secret().value_or("");
    if (url.empty() || secret.size() != KPCryptoManager::KeyLength) {
        // No service configured: nothing is asked and nothing stored.
        AbTestUtils::Log(url.empty() ? "no A/B address configured, no request"
                                     : "no usable A/B secret, no request");
        Finish(finish, QuillonSubmoduleStatus::Fail, false);
        return;
    }
    _requesting = true;
    if (!KPRoutineUtil::StartRoutine(RequestConfig(std::move(starting), finish, _alive)) && _requesting)
        Finish(finish, QuillonSubmoduleStatus::Fail, false);
}

engine::Routine AbRequestHelper::RequestConfig(FeatureList starting, SubmoduleReport finish,
                                               std::weak_ptr<bool> alive) {
    AbTestUtils::Log("---AbRequest config start!---");
    const auto started = std::chrono::steady_clock::now();
    if (_isFirstInstall) SendEvent("ab_request_new_user");
    auto& cnf = KPAppCnfManager::GetInstance();
    auto body = GetEncryptString(GetRequestParams(starting), cnf.AB_Secret().value_or(""));
    if (!body) {
        Finish(finish, QuillonSubmoduleStatus::Fail, false);
        co_return;
    }
    engine::net::RequestOptions options;
    options.url = cnf.AB_Config_Url().value_or("");
    options.method = "POST";
    options.headers = {{"Content-Type", "application/json"}};
    options.body = std::move(*body);
    options.timeoutSeconds = AbTestConstants::RequestTimeoutSeconds;
    options.stallSeconds = AbTestConstants::RequestTimeoutSeconds;
    options.retries = 0;
    options.maxBytes = RemoteLimits::kAbAnswerBytes;
    auto request = engine::net::Http::Send(std::move(options));
    auto answered = [request] { return request->isDone(); };
    co_await engine::WaitUntil{answered};
    if (alive.expired()) co_return;
    const std::string today = Today();
    KPPreferences::SetString(AbTestConstants::LastRequestTime, today);
    AbTestUtils::Log("RequestTime: RequestTime Now:" + today);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    AbTestUtils::Log(
        FormatComposite("**************** Request config cost {0} ms", {std::to_string(ms.count())}));
    OnAnswer(request->response(), std::move(starting), std::move(finish));
}

void AbRequestHelper::OnAnswer(const engine::net::Response& response, FeatureList starting,
                               SubmoduleReport finish) {
    if (!response.ok()) {
        AbTestUtils::Log("---AbRequest Config Fail !---" +
                         std::string(engine::net::ErrorKindName(response.error)) + " " + response.errorText);
        Finish(finish, QuillonSubmoduleStatus::Fail);
        SendEvent("ab_test_response_fail");
        return;
    }
    std::string why;
    auto parsed = ab_json::ReadResponse(response.body, &why);
    if (!parsed) {
        AbTestUtils::LogFatal("Handle response failed: " + why);
        Finish(finish, QuillonSubmoduleStatus::Fail);
        return;
    }
    if (parsed->code != 200) {
        Finish(finish, QuillonSubmoduleStatus::Fail);
        AbTestUtils::LogFatal("Request Config fail: Server error: " + parsed->error_message +
                              " error_type: " + parsed->error_type);
        SendEvent("ab_test_data_error");
        return;
    }
    if (_isFirstInstall)
        SendEvent("ab_response_new_user", {{"timeout", KPQuillon::IsQuillonTimeout() ? "t" : "f"}});
    AbTestUtils::Log("---Request for ABConfig successfully!---");
    try {
        HandleResponse(*parsed, std::move(starting), std::move(finish));
    } catch (const std::exception& e) {
        AbTestUtils::LogFatal(std::string("Handle response failed: ") + e.what());
        Finish(finish, QuillonSubmoduleStatus::Fail);
    }
}

void AbRequestHelper::HandleResponse(const ResponseRootModel& response, FeatureList merged,
                                     SubmoduleReport finish) {
    if (response.ServerTimestamp != 0) {
        const std::int64_t offset = response.ServerTimestamp - KPFTimeUtils::GetCurrentTimestamp().value;
        KPPreferences::SetString(AbTestConstants::ServerLocalTimeStamp, std::to_string(offset));
        KPPreferences::SetFloat(AbTestConstants::SampleRatio, response.SampleRatio);
    }
    if (response.Features.empty()) {
        AbTestUtils::Log("Features contains nothing");
        Finish(finish, QuillonSubmoduleStatus::SuccessNotUpdate);
        SendEvent("ab_test_no_feature");
        return;
    }
    if (response.Features.size() > RemoteLimits::kAbFeatures) {
        AbTestUtils::LogFatal("Handle response failed: " + std::to_string(response.Features.size()) +
                              " features, more than " + std::to_string(RemoteLimits::kAbFeatures));
        Finish(finish, QuillonSubmoduleStatus::Fail);
        return;
    }
    // Each answer is compared afresh: ids of an earlier answer or confirmation do not count.
    _testFeatureIdList.clear();
    for (const auto& answered : response.Features) {
        if (answered.FeatureId.empty() || answered.CombId.empty()) continue;
        FeatureModel* stored = FindFeature(merged, answered.FeatureId);
        if (!stored || stored->CombId == answered.CombId) continue;
        _testFeatureIdList.push_back(answered.FeatureId);
        stored->CombId = answered.CombId;
        for (const auto& [name, support] : answered.Supports) stored->SetSupport(name, support);
        AbTestUtils::Log("Feature updated: FeatureId: " + answered.FeatureId + " updateCombId " +
                         answered.CombId);
    }
    if (_testFeatureIdList.empty()) {
        AbTestUtils::Log("No updated feature");
        SendEvent("ab_test_no_update");
        Finish(finish, QuillonSubmoduleStatus::SuccessNotUpdate);
        return;
    }
    // Replacement tables of the whole merged assignment, checked before anything is fetched.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& feature : merged) {
        for (const auto& [name, support] : feature.Supports) {
            if (!IsToReplaceCsvRecord(name) || support.type != AbTestConstants::UrlType) continue;
            const std::string table = TrimStartMark(name);
            auto url = GetCsvUrl(support);
            std::string refused;
            if (!_registered.count(table)) refused = "not a registered table";
            else if (!url) refused = "no address";
            else engine::net::Http::IsAllowedUrl(*url, &refused);
            if (!refused.empty()) {
                AbTestUtils::LogFatal("A/B table " + name + " refused: " + refused);
                Finish(finish, QuillonSubmoduleStatus::Fail);
                return;
            }
            AbTestUtils::Log(" --CsvFile: Support: " + name + " csvUrl: " + *url);
            const std::string file = table + ".csv";
            bool replaced = false;
            for (auto& f : files)
                if (f.first == file) {
                    f.second = *url;
                    replaced = true;
                }
            if (!replaced) files.emplace_back(file, *url);
        }
    }
    // The folder of the pending assignment is written next: no earlier "ready" status may
    // outlive a kill in the middle of it.
    KPPreferences::SetInt(AbTestConstants::UpdateStatusCode, static_cast<int>(QuillonSubmoduleStatus::Fail));
    engine::platform::StoreWriter::Instance().FlushAll();
    std::weak_ptr<bool> alive = _alive;
    DownLoadCsvFiles(files, [this, alive, merged = std::move(merged), finish](bool ok) {
        if (alive.expired()) return;
        AbTestUtils::Log(FormatComposite("Download csv files success: {0}", {ok ? "True" : "False"}));
        std::error_code ec;
        if (ok) {
            fs::create_directories(_unAppliedDataDirectory, ec);
            if (engine::platform::WriteFileAtomic(
                    fs::path(_unAppliedDataDirectory) / AbTestConstants::AssignmentFile,
                    ab_json::WriteAssignmentFile(merged))) {
                Finish(finish, QuillonSubmoduleStatus::SuccessUpdated);
                SendEvent("ab_test_updated_inform_qv");
                return;
            }
            // A pending assignment that is not on disk must not be reported as one.
            AbTestUtils::LogFatal("SaveUpdatedFeatureToUnApply failed");
        }
        fs::remove_all(_unAppliedDataDirectory, ec);
        Finish(finish, QuillonSubmoduleStatus::Fail);
    });
}

void AbRequestHelper::DownLoadCsvFiles(const std::vector<std::pair<std::string, std::string>>& files,
                                       std::function<void(bool)> done) {
    AbTestUtils::Log("---start download csv files!---");
    if (files.empty()) {
        AbTestUtils::Log("---No need download csv files!---");
        done(true);
        return;
    }
    _csvQueue = std::make_unique<KPDownloadQueue>();
    _csvQueue->SetMaxConcurrent(AbTestConstants::MaxConcurrentCsv);
    const std::size_t expected = files.size();
    auto reported = std::make_shared<bool>(false);
    _csvQueue->queueFinished.Add(
        [done, expected, reported](KPDownloadQueue&, const std::vector<DownloaderPtr>& finished) {
            if (*reported) return;
            *reported = true;
            std::size_t succeeded = 0;
            for (const auto& item : finished)
                if (item->State() == DownloaderState::Success) ++succeeded;
            done(succeeded == expected && finished.size() == expected);
        });
    for (const auto& [file, url] : files) {
        AbTestUtils::Log("start download csvName: " + file + " csvUlr: " + url);
        auto item = std::make_shared<KPFileDownloader>();
        item->SetTimeoutSeconds(300, 10);
        item->Retries = 0;
        item->MaxBytes = RemoteLimits::kCsvBytes;
        item->SetUrl(url, _unAppliedDataDirectory + file);
        const std::string table = file.substr(0, file.size() - 4);
        if (_tableCheck) {
            item->Verify = [check = _tableCheck, table](const fs::path& path, std::string* why) {
                auto text = engine::platform::ReadFile(path);
                if (!text) {
                    if (why) *why = "unreadable";
                    return false;
                }
                if (text->rfind("\xEF\xBB\xBF", 0) == 0) text->erase(0, 3);
                return check(table, *text, why);
            };
        }
        _csvQueue->Add(item);
    }
    _csvQueue->Resume();
}

FeatureList AbRequestHelper::GetSavedFeatureDict(bool isApplied) const {
    const fs::path file = fs::path(isApplied ? _appliedDataDirectory : _unAppliedDataDirectory) /
                          AbTestConstants::AssignmentFile;
    std::error_code ec;
    // No file is the usual state of a player without a test: nothing to report.
    if (!fs::exists(file, ec)) return {};
    std::optional<FeatureList> list;
    if (fs::is_regular_file(file, ec) &&
        fs::file_size(file, ec) <= static_cast<std::uintmax_t>(RemoteLimits::kAbAnswerBytes))
        if (auto text = engine::platform::ReadFile(file)) list = ab_json::ReadAssignmentFile(*text);
    if (!list) {
        AbTestUtils::LogFatal(
            FormatComposite("GetSavedFeatureDict isApplied: {0} failed", {isApplied ? "True" : "False"}));
        return {};
    }
    return *list;
}

std::optional<std::string> AbRequestHelper::GetEncryptString(const std::string& text,
                                                             const std::string& secret) {
    if (secret.size() != KPCryptoManager::KeyLength) return std::nullopt;
    return KPBase64::Encode(KPCryptoManager(secret).Encrypt(text));
}

std::string AbRequestHelper::GetRequestParams(const FeatureList& startingAssignment) {
    return Dump(AbRequestParams::GetRequestParams(startingAssignment));
}

std::optional<std::string> AbRequestHelper::GetCsvUrl(const Support& support) {
    const OrderedJson* first = support.FirstValue();
    auto value = first ? ab_json::ReadUrlValue(*first) : std::nullopt;
    if (!value || value->value.empty()) {
        AbTestUtils::LogFatal("url is null !");
        return std::nullopt;
    }
    return value->value;
}

std::string AbRequestHelper::GetCsvSupportValue(const Support& support) {
    const OrderedJson* first = support.FirstValue();
    if (!first) return {};
    return first->is_string() ? first->get<std::string>() : Dump(*first);
}

bool AbRequestHelper::IsToReplaceCsvRecord(const std::string& name) {
    static const std::regex pattern("^x_");
    return std::regex_search(name, pattern);
}

std::string AbRequestHelper::TrimStartMark(const std::string& name) {
    return name.size() >= 2 ? name.substr(2) : "";
}

}  // namespace sol
