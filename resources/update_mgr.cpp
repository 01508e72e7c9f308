/*
 * Keeps the stored copies of remote bundles in step with the bundle table and answers whether a
 * resource can be used now. A pass is a coroutine that deletes stale rows, inserts or resets
 * changed ones, then queues the rows whose count is not negative and hands over to a second
 * coroutine, which starts the downloads one at a time. Download callbacks write the outcome into
 * the row's count, which the next pass and the availability tests read. Three flags behind IsBusy
 * keep passes from overlapping; a request made meanwhile waits until all three are down.
 */
#include "resources/update_mgr.h"

#include <algorithm>
#include <exception>
#include <map>

#include "engine/assets/asset_bundle.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/download/kp_download_manager.h"
#include "foundation/log/kp_log.h"
#include "foundation/services.h"
#include "foundation/singleton_obj.h"
#include "resources/bundle_paths.h"
#include "resources/res_tables.h"

namespace sol {
namespace {

constexpr int kGameDomain = KPErrorDomain::HandledExeption;
constexpr int kResDomain = KPErrorDomain::KPErrorDomain_Res;
constexpr int kPersist = 2;

UpdateMgr* gInstance = nullptr;

std::optional<ResModel> FindRes(int id) {
    for (auto& r : ResTables::Get().ResRows())
        if (r.id == id) return r;
    return std::nullopt;
}

std::optional<BundleModel> FindBundle(int id) {
    for (auto& b : ResTables::Get().BundleRows())
        if (b.id == id) return b;
    return std::nullopt;
}

bool InApp(int locate) { return locate == 0 || locate == 1; }

// Changes only A to Z, so the result does not depend on the locale. The pass and
// IsRemoteBundleDownloaded both lower folder and name this way; if one of them stopped, stored
// paths would no longer match.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string RemoteBase() {
    // Trailing slashes go so that DownloadUrl can add exactly one. An unset address gives an empty
    // string, which ends a pass early and makes DownloadUrl return nothing.
    std::string base = KPAppCnfManager::GetInstance().Remote_Res_Url().value_or("");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// Logs name the bundle and its file, never the server's address.
std::string Describe(const RemoteResModel& row) {
    auto rel = BundlePaths::RelativeFile(row.path, row.hash);
    return "bundle " + std::to_string(row.bundleId) + " (" + (rel ? *rel : "refused path") + ")";
}

}  // namespace

UpdateMgrServices& UpdateMgr::Services() { return sol::Services::Get<UpdateMgrServices>(); }

void UpdateMgr::ResetServicesForTests() { engine::ProcessState::Reset<UpdateMgrServices>(); }

UpdateMgr* UpdateMgr::Instance() {
    if (auto* registered = SingletonObj::GetIns<UpdateMgr>()) return registered;
    return gInstance;
}

// The flag drops first, so a handler that fires during or after Stop sees it and leaves the object
// alone. The routines work on this object's members and have to stop before those go.
UpdateMgr::~UpdateMgr() {
    *alive_ = false;
    if (_downloader) _downloader->Stop();
    engine::Routines::StopAll(this);
    if (gInstance == this) gInstance = nullptr;
}

void UpdateMgr::Init() {
    gInstance = this;
    _remoteResDownloadQueue.clear();
    CheckRemoteUpdateInfo();
}

void UpdateMgr::CheckRemoteUpdateInfo() {
    // Each focus regain used to abort the download under way and count it as failed, without limit;
    // the new pass now waits for the running one.
    if (IsBusy()) {
        // A flag, not a counter: three requests during one pass lead to one further pass.
        passPending_ = true;
        return;
    }
    StartPass();
}

void UpdateMgr::OnApplicationFocus(bool focused) {
    if (!focused) {
        focusLost_ = true;
        return;
    }
    if (!focusLost_) return;
    focusLost_ = false;
    CheckRemoteUpdateInfo();
}

void UpdateMgr::StartPass() {
    passPending_ = false;
    failuresThisPass_ = 0;
    ++passesRun_;
    // Raised before the routine starts, because the routine itself lowers it through EndPass; set
    // afterwards, it could stay up for good if the routine finished at once.
    passRunning_ = true;
    passHandle_ = engine::Routines::Start(this, _CheckRemoteUpdateInfo());
}

void UpdateMgr::EndPass() {
    passRunning_ = false;
    PassEnded();
}

void UpdateMgr::PassEnded() {
    if (passPending_ && !IsBusy()) StartPass();
}

void UpdateMgr::SendEvent(const std::string& name, std::vector<std::pair<std::string, std::string>> params) {
    if (Services().logEvent) {
        Services().logEvent(name, params);
        return;
    }
    std::string line = "[SolitaireFlurryLog=====" + name;
    for (const auto& [k, v] : params) line += "=====" + k + ":" + v;
    KPLog::Log(line);
}

engine::Routine UpdateMgr::_CheckRemoteUpdateInfo() {
    IResTables& tables = ResTables::Get();
    const bool reachable = !Services().internetReachable || Services().internetReachable();
    if (!tables.IsConfigReady() || !reachable || RemoteBase().empty()) {
        if (RemoteBase().empty()) KPLog::Log("remote bundles: no resource server configured");
        EndPass();
        co_return;
    }
    std::vector<BundleModel> bundles = tables.BundleRows();
    co_await engine::NextFrame{};
    std::optional<std::vector<RemoteResModel>> remotes = GetAllResUpdateModels();
    // A failed read ends the pass. Taken as an empty list, it would make remote bundles that
    // already have a row look new and be inserted again.
    if (!remotes) {
        EndPass();
        co_return;
    }
    co_await engine::NextFrame{};
    std::map<int, BundleModel> bundleById;
    for (const auto& b : bundles) bundleById.emplace(b.id, b);
    co_await engine::NextFrame{};
    std::map<int, RemoteResModel> remoteById;
    for (const auto& r : *remotes) remoteById.emplace(r.bundleId, r);
    co_await engine::NextFrame{};

    // A row goes, with its file, when its bundle has left the table or is no longer locate 2, for
    // example after it moved into the app with locate 1.
    for (const auto& r : *remotes) {
        auto b = bundleById.find(r.bundleId);
        if (b == bundleById.end() || b->second.locate != kPersist) DeleteRemoteRes(r);
    }
    co_await engine::NextFrame{};

    for (const auto& b : bundles) {
        if (b.locate == kPersist) {
            std::string path = Lower(b.path), name = Lower(b.name);
            if (!BundlePaths::RelativeFile(path, name, b.hash)) {
                KPLog::LogFatal(kResDomain, "remote bundle " + std::to_string(b.id) +
                                                ": folder, name or hash is not plain; it is never fetched");
            } else {
                // Joined as InsertResUpdateInfo joins it: "cards" and "blue" give "cards/blue", an
                // empty folder gives just "blue". With a different rule here, each pass would take
                // the bundle for a moved one and fetch it again.
                std::string pathAndName = path.empty() ? name : path + "/" + name;
                auto r = remoteById.find(b.id);
                if (r == remoteById.end()) {
                    InsertResUpdateInfo(b.id, path, name, b.hash, b.priority);
                } else if (r->second.hash != b.hash || r->second.path != pathAndName) {
                    // A bundle that moved keeps no copy at its old place: it counts as a new hash.
                    UpdateResUpdateInfo(r->second, b.hash, pathAndName);
                }
            }
        }
        co_await engine::NextFrame{};
    }

    // Read again, since the loops above may have added, reset or deleted rows.
    std::optional<std::vector<RemoteResModel>> undone = GetUnDownloadModels();
    if (!undone) {
        EndPass();
        co_return;
    }
    // Higher priority first; equal ones keep the order in which they were read, so 1, 5, 5 becomes
    // 5, 5, 1.
    std::stable_sort(undone->begin(), undone->end(), [](const RemoteResModel& a, const RemoteResModel& b) {
        return a.priority > b.priority;
    });
    _remoteResDownloadQueue.clear();
    for (const auto& r : *undone) {
        KPLog::Log(std::to_string(r.bundleId) + " - " + std::to_string(r.priority));
        _remoteResDownloadQueue.push_back(r);
    }
    _downloading = false;
    // The routine does not suspend between these two flags, so IsBusy holds without a gap while
    // the pass hands over to the loop.
    passRunning_ = false;
    loopRunning_ = true;
    loopHandle_ = engine::Routines::Start(this, DownloadLoop());
}

// Polls once a frame and starts the next download when _downloading has dropped. It ends as soon
// as the queue is empty, which can be while the last download still runs; PassEnded then does
// nothing and AfterDownload makes the call later.
engine::Routine UpdateMgr::DownloadLoop() {
    while (!_remoteResDownloadQueue.empty()) {
        // With a limit of 3 and five rows queued, failures of the first three drop the other two.
        // Their count is still 0 or more, so the next pass queues them again.
        if (failuresThisPass_ >= kMaxFailuresPerPass) {
            KPLog::Log("remote bundles: " + std::to_string(failuresThisPass_) + " downloads failed; " +
                       std::to_string(_remoteResDownloadQueue.size()) + " wait for the next pass");
            _remoteResDownloadQueue.clear();
            break;
        }
        if (!_downloading) {
            _downloading = true;
            _curDownloadRemoteResModel = _remoteResDownloadQueue.front();
            _remoteResDownloadQueue.pop_front();
            DownloadRemoteRes();
        }
        co_await engine::NextFrame{};
    }
    loopRunning_ = false;
    PassEnded();
}

std::optional<std::string> UpdateMgr::DownloadUrl(const RemoteResModel& row) {
    auto rel = BundlePaths::RelativeFile(row.path, row.hash);
    std::string base = RemoteBase();
    if (!rel || base.empty()) return std::nullopt;
    return base + "/" + *rel;
}

std::optional<std::string> UpdateMgr::StoredFile(const RemoteResModel& row) {
    auto rel = BundlePaths::RelativeFile(row.path, row.hash);
    if (!rel) return std::nullopt;
    auto file = BundlePaths::PersistFile(*rel);
    if (!file) return std::nullopt;
    return file->string();
}

void UpdateMgr::DownloadRemoteRes() {
    const RemoteResModel row = *_curDownloadRemoteResModel;
    auto url = DownloadUrl(row);
    auto file = StoredFile(row);
    if (!url || !file) {
        // Refused before any request: nothing is written or deleted.
        KPLog::LogFatal(kResDomain, "remote " + Describe(row) + ": not a plain path; not fetched");
        // Only the flag is lowered: the refusal is not counted as a failure, the row's count stays
        // as it was, and the loop, still running, goes on with the next row.
        _downloading = false;
        return;
    }
    _downloader = std::make_shared<KPFileDownloader>();
    _downloader->SetUrl(*url, *file);
    const std::string hash = row.hash;
    // The bundle must open with the table's hash before it may replace anything.
    _downloader->Verify = [hash](const std::filesystem::path& f, std::string* why) {
        std::string error;
        bool ok = engine::assets::AssetBundle::Open(f, hash, &error) != nullptr;
        if (!ok && why) *why = "not the published bundle: " + error;
        return ok;
    };
    std::weak_ptr<bool> alive = alive_;
    _downloader->successCallbacks.Add([this, alive](const DownloaderPtr&) {
        if (auto a = alive.lock(); a && *a) _onDownloadSuccess();
    });
    _downloader->failCallbacks.Add([this, alive](const DownloaderPtr&, const std::string& error) {
        if (auto a = alive.lock(); a && *a) _onDownloadFail(error);
    });
    if (Services().configureDownload) Services().configureDownload(*_downloader);
    KPLog::Log("DownLoad: " + Describe(row));
    // A second owner for the length of the call: a callback that runs inside Start resets
    // _downloader, which could otherwise destroy the downloader while it is working.
    auto downloader = _downloader;
    downloader->Start();
}

void UpdateMgr::_onDownloadSuccess() {
    _downloading = false;
    _downloader.reset();
    RemoteResModel row = *_curDownloadRemoteResModel;
    // The event goes out before count is overwritten, so download_times tells how many attempts
    // failed earlier: after two failures it is 2. Then -1 marks the row as downloaded.
    SendEvent("RemoteBundle_Download_Success",
              {{"bundleid", std::to_string(row.bundleId)}, {"download_times", std::to_string(row.count)}});
    row.count = -1;
    UpdateResUpdateInfo(row);
    KPLog::Log("remote " + Describe(row) + " downloaded");
    AfterDownload();
}

void UpdateMgr::_onDownloadFail(const std::string& error) {
    _downloading = false;
    _downloader.reset();
    ++failuresThisPass_;
    RemoteResModel row = *_curDownloadRemoteResModel;
    // The count stays at 0 or above, so the row is still undone: 0 becomes 1, and the next pass
    // queues it again. It does not return to the current queue.
    row.count += 1;
    UpdateResUpdateInfo(row);
    KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Network,
                    "remote " + Describe(row) + " not downloaded: " + error);
    auto rel = BundlePaths::RelativeFile(row.path, row.hash);
    SendEvent("RemoteBundle_Download_Failed", {{"bundleid", std::to_string(row.bundleId)},
                                               {"download_url", rel.value_or("")},
                                               {"download_times", std::to_string(row.count)}});
    AfterDownload();
}

// Matters for the last download, whose loop may already have ended. While the loop or a pass is
// running, that routine calls PassEnded itself when it finishes.
void UpdateMgr::AfterDownload() {
    if (!loopRunning_ && !passRunning_) PassEnded();
}

std::optional<std::vector<RemoteResModel>> UpdateMgr::GetAllResUpdateModels() {
    try {
        return ResTables::Get().AllRemoteRes();
    } catch (const std::exception& e) {
        KPLog::LogFatal(kGameDomain, e.what());
        return std::nullopt;
    }
}

std::optional<std::vector<RemoteResModel>> UpdateMgr::GetUnDownloadModels() {
    auto all = GetAllResUpdateModels();
    if (!all) return std::nullopt;
    std::vector<RemoteResModel> out;
    for (auto& r : *all)
        if (r.count >= 0) out.push_back(std::move(r));
    return out;
}

bool UpdateMgr::InsertResUpdateInfo(int id, const std::string& path, const std::string& name,
                                    const std::string& hash, int priority) {
    try {
        RemoteResModel row(id, path.empty() ? name : path + "/" + name, hash, priority);
        return ResTables::Get().InsertRemoteRes(row) == 1;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kGameDomain, e.what());
        return false;
    }
}

bool UpdateMgr::UpdateResUpdateInfo(const RemoteResModel& row) {
    try {
        return ResTables::Get().UpdateRemoteRes(row) == 1;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kGameDomain, e.what());
        return false;
    }
}

bool UpdateMgr::UpdateResUpdateInfo(RemoteResModel row, const std::string& newHash,
                                    const std::string& newPath) {
    // The file's location derives from the old path and hash, so it is deleted before these are
    // overwritten. The row is passed by value, which leaves the caller's copy unchanged.
    DeleteStoredFile(row);
    row.count = 0;
    row.hash = newHash;
    row.path = newPath;
    return UpdateResUpdateInfo(row);
}

bool UpdateMgr::DeleteRemoteRes(const RemoteResModel& row) {
    DeleteStoredFile(row);
    try {
        return ResTables::Get().DeleteRemoteRes(row.bundleId) == 1;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kGameDomain, e.what());
        return false;
    }
}

void UpdateMgr::DeleteStoredFile(const RemoteResModel& row) {
    auto file = StoredFile(row);
    if (!file) {
        KPLog::LogFatal(kResDomain, "remote " + Describe(row) + ": not a plain path; nothing deleted");
        return;
    }
    std::error_code ec;
    // The error_code overloads report failures without throwing. A file that is not there needs no
    // work, so a missing copy is not logged as a failed removal.
    if (std::filesystem::exists(*file, ec) && !std::filesystem::remove(*file, ec))
        KPLog::LogFatal(kGameDomain, "cannot delete the stored " + Describe(row) + ": " + ec.message());
}

// An unknown id gives false, while a negative bundle number means that the resource depends on no
// bundle and is ready at once.
bool UpdateMgr::IsRemoteResDownloaded(int resId) {
    try {
        auto row = FindRes(resId);
        if (!row) return false;
        if (row->bundle < 0) return true;
        return IsRemoteBundleDownloaded(row->bundle);
    } catch (const std::exception& e) {
        KPLog::LogFatal(kGameDomain, e.what());
        return false;
    }
}

bool UpdateMgr::IsRemoteBundleDownloaded(int bundleId) {
    try {
        auto row = FindBundle(bundleId);
        if (!row) return false;
        // locate 0 has no file location: nothing can be loaded from it.
        if (row->locate == 0) return false;
        if (InApp(row->locate)) return true;
        // Any switch value other than 1 makes remote bundles unavailable, even those already
        // downloaded.
        if (ResTables::Get().RemoteResSwitch() != 1) return false;
        auto remote = ResTables::Get().FindRemoteRes(bundleId);
        // A copy made for another place does not serve this one, even under the same hash.
        std::string path = Lower(row->path), name = Lower(row->name);
        std::string pathAndName = path.empty() ? name : path + "/" + name;
        // Decided by the row alone, without a look at the disk. A reset row has count 0 and so
        // fails this test until its new copy is in.
        return remote && remote->hash == row->hash && remote->path == pathAndName && remote->count < 0;
    } catch (const std::exception& e) {
        // Unknown is unavailable: a caller must not load what may not be there.
        KPLog::LogFatal(kGameDomain, e.what());
        return false;
    }
}

// Tells where a resource belongs, not whether it can be used: unknown ids and failed lookups count
// as local here, whereas IsRemoteResDownloaded returns false for them.
bool UpdateMgr::IsLocalRes(int resId) {
    try {
        auto row = FindRes(resId);
        if (row && row->bundle >= 0) return IsLocalBundle(row->bundle);
        return true;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kGameDomain, e.what());
        return true;
    }
}

bool UpdateMgr::IsLocalBundle(int bundleId) {
    try {
        auto row = FindBundle(bundleId);
        if (!row) return true;
        return InApp(row->locate);
    } catch (const std::exception& e) {
        KPLog::LogFatal(kGameDomain, e.what());
        return true;
    }
}

}  // namespace sol
