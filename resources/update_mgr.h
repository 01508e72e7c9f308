#pragma once
// Remote bundles: the bundle table marks some bundles as fetched from the resource server
// (locate 2). UpdateMgr keeps a row per remote bundle in the user database (the hash its copy
// belongs to and a failure counter), brings those rows in line with the bundle table, downloads
// what is missing one bundle at a time by priority, and reports each result as an event. Its
// static tests tell the rest of the game whether the asset of a resource id can be used now.
//
// A downloaded bundle replaces nothing until it opens with the table's content hash; a server
// cannot make it write outside <data>/bundles.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "config/rows/user_rows.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"

namespace sol {

class KPFileDownloader;

// What the updater needs from later modules; the defaults stand in until they exist.
struct UpdateMgrServices {
    using Default = UpdateMgrServices;
    // An analytics event with (name, value) pairs. Default: one log line.
    std::function<void(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& params)>
        logEvent;
    // Whether the device can reach the internet. Default: yes.
    std::function<bool()> internetReachable;
    // Sees each bundle download before it starts (tests shorten its limits).
    std::function<void(KPFileDownloader&)> configureDownload;
};

class UpdateMgr : public engine::Component {
public:
    // Download attempts that may fail in one pass before the pass gives up on the rest.
    static constexpr int kMaxFailuresPerPass = 3;

    static UpdateMgrServices& Services();
    static void ResetServicesForTests();
    // The component registered with SingletonObj, else the one Init ran on last.
    static UpdateMgr* Instance();

    ~UpdateMgr() override;

    // Makes the queue and starts the first pass.
    void Init();
    // Starts a pass now, or, while one is running, right after it.
    void CheckRemoteUpdateInfo();
    void OnApplicationFocus(bool focused) override;

    // The asset of resId can be used now: a packaged asset, or one whose bundle is present.
    static bool IsRemoteResDownloaded(int resId);
    static bool IsRemoteBundleDownloaded(int bundleId);
    static bool IsLocalRes(int resId);
    static bool IsLocalBundle(int bundleId);

    // The download address and the stored file of a row, when its path and hash are plain.
    static std::optional<std::string> DownloadUrl(const RemoteResModel& row);
    static std::optional<std::string> StoredFile(const RemoteResModel& row);

    // State, for tests and the debug panel.
    bool IsBusy() const { return passRunning_ || loopRunning_ || _downloading; }
    int passesRun() const { return passesRun_; }
    const std::deque<RemoteResModel>& Queue() const { return _remoteResDownloadQueue; }

private:
    engine::Routine _CheckRemoteUpdateInfo();
    engine::Routine DownloadLoop();
    void StartPass();
    void DownloadRemoteRes();
    void _onDownloadSuccess();
    void _onDownloadFail(const std::string& error);
    void AfterDownload();
    // Starts the pass that waited, if any.
    void PassEnded();
    // The pass ends without a download loop.
    void EndPass();
    void SendEvent(const std::string& name, std::vector<std::pair<std::string, std::string>> params);

    std::optional<std::vector<RemoteResModel>> GetAllResUpdateModels();
    std::optional<std::vector<RemoteResModel>> GetUnDownloadModels();
    bool InsertResUpdateInfo(int id, const std::string& path, const std::string& name,
                             const std::string& hash, int priority);
    bool UpdateResUpdateInfo(const RemoteResModel& row);
    // A new hash, or a new place under the same hash: the old file goes, the counter restarts.
    bool UpdateResUpdateInfo(RemoteResModel row, const std::string& newHash, const std::string& newPath);
    bool DeleteRemoteRes(const RemoteResModel& row);
    void DeleteStoredFile(const RemoteResModel& row);

    uint64_t passHandle_ = 0, loopHandle_ = 0;
    std::deque<RemoteResModel> _remoteResDownloadQueue;
    std::optional<RemoteResModel> _curDownloadRemoteResModel;
    std::shared_ptr<KPFileDownloader> _downloader;
    bool _downloading = false;
    bool passRunning_ = false, loopRunning_ = false;
    bool passPending_ = false;
    bool focusLost_ = false;
    int failuresThisPass_ = 0;
    int passesRun_ = 0;
    // Download handlers may outlive the component; they test this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sol
