#pragma once
// The A/B request: the starting assignment (the shipped one on a first install, the applied one
// for the daily request of a test user) goes to the service as Base64 of AES-128-ECB/PKCS7
// under the A/B secret, in one POST of at most 120 s. The answer can change the variants of
// tests the player has but never add a test; the replacement tables of the merged assignment are
// fetched (registered tables only, two at a time, each checked like a remote table) into
// AbTest/UnApplied, which then holds the pending assignment until the configuration service has
// written it (the status "UpdateStatusCode" is 2 meanwhile).
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/abtest/ab_models.h"
#include "config/abtest/ab_test_utils.h"
#include "config/quillon/quillon_types.h"
#include "engine/routines/routine.h"

namespace engine::net {
struct Response;
}

namespace sol {

class KPDownloadQueue;

class AbRequestHelper {
public:
    explicit AbRequestHelper(bool isFirstInstall);
    ~AbRequestHelper();
    AbRequestHelper(const AbRequestHelper&) = delete;
    AbRequestHelper& operator=(const AbRequestHelper&) = delete;

    void SetRegisteredTables(std::set<std::string> names) { _registered = std::move(names); }
    void SetTableCheck(TableTextCheck check) { _tableCheck = std::move(check); }
    void SetEventSink(AbEventSink sink) { _eventSink = std::move(sink); }

    // The shipped assignment (first install).
    void LoadAssetsFeatures();
    // The first-install request from the shipped assignment; `finish` gets the status once.
    void InitForNewUser(SubmoduleReport finish);
    // The daily request of a returning test user; only the stored status records its outcome.
    void InitForNormalUser();

    // The stored assignment of the applied or the unapplied folder; empty when there is none, and
    // empty with a fatal log line when the file is unreadable.
    FeatureList GetSavedFeatureDict(bool isApplied) const;

    // Base64 of the AES-128-ECB/PKCS7 ciphertext under `secret`; none unless it is 16 bytes.
    static std::optional<std::string> GetEncryptString(const std::string& text, const std::string& secret);
    static std::string GetRequestParams(const FeatureList& startingAssignment);
    // The address of a "url" support; none (with a fatal log line) when empty.
    static std::optional<std::string> GetCsvUrl(const Support& support);
    // A record support's first value as text.
    static std::string GetCsvSupportValue(const Support& support);
    static bool IsToReplaceCsvRecord(const std::string& name);
    static std::string TrimStartMark(const std::string& name);

    std::vector<std::string>& TestFeatureIdList() { return _testFeatureIdList; }
    const FeatureList& AssetFeatures() const { return _assetFeatureModels; }
    std::string UnAppliedDirectory() const;
    std::string AppliedDirectory() const;
    bool IsRequesting() const { return _requesting; }

private:
    void StartRequest(FeatureList starting, SubmoduleReport finish);
    engine::Routine RequestConfig(FeatureList starting, SubmoduleReport finish, std::weak_ptr<bool> alive);
    void OnAnswer(const engine::net::Response& response, FeatureList starting, SubmoduleReport finish);
    void HandleResponse(const ResponseRootModel& response, FeatureList merged, SubmoduleReport finish);
    void DownLoadCsvFiles(const std::vector<std::pair<std::string, std::string>>& files,
                          std::function<void(bool)> done);
    // Stores the status (unless none) and reports it.
    void Finish(const SubmoduleReport& finish, QuillonSubmoduleStatus status, bool store = true);
    void SendEvent(const std::string& name, const AbEventParams& params = {});
    void MigrateOldFolder();

    FeatureList _assetFeatureModels;
    std::vector<std::string> _testFeatureIdList;
    std::string _unAppliedDataDirectory;
    std::string _appliedDataDirectory;
    bool _isFirstInstall = false;

    std::set<std::string> _registered;
    TableTextCheck _tableCheck;
    AbEventSink _eventSink;
    std::unique_ptr<KPDownloadQueue> _csvQueue;
    bool _requesting = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace sol
