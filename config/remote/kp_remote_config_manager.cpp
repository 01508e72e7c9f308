/*
 * Keeps the CSV configuration tables in two folders: Disk holds the set in use, Temp the next
 * update while it is fetched. A request downloads the index, compares versions and digests with
 * the current index, fetches the changed tables into Temp and stores a status code in the
 * preferences. That code is the link between runs: SuccessUpdated makes the readers prefer Temp,
 * and SaveUpdateData then copies Temp to Disk. SetRegisteredTables has to come before Init,
 * because unregistered names are skipped everywhere. Starting or stopping a request raises a
 * generation number that silences callbacks of older ones.
 */
#include "config/remote/kp_remote_config_manager.h"

#include <chrono>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_writer.h"
#include "foundation/csv/kp_csv_util.h"
#include "foundation/download/kp_download_manager.h"
#include "foundation/download/kp_download_queue.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/utils/kp_file_util.h"

namespace sol {

namespace fs = std::filesystem;

namespace {

constexpr int kDomain = KPErrorDomain::KPErrorDomain_QRemoteConfig;
// An index lists a few dozen tables; anything far larger is damage.
constexpr std::uintmax_t kMaxIndexBytes = 1u << 20;
constexpr int kMaxConcurrentCsv = 10;

// Preferences and SubmoduleReport both carry the status as a plain int, so the enum is converted
// here.
int Status(QuillonSubmoduleStatus s) { return static_cast<int>(s); }

// Compares digests without regard to letter case, so "AB12" equals "ab12". Two empty strings also
// count as equal.
bool SameDigest(std::string a, std::string b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The text of a file as the digest covers it: without a leading byte-order mark. No log, so the
// network thread may call it.
std::optional<std::string> ReadTextQuiet(const fs::path& path) {
    // An unreadable file gives nullopt, while an empty file gives an empty string; FileIsVerified
    // reports the former as "missing".
    auto bytes = engine::platform::ReadFile(path);
    if (!bytes) return std::nullopt;
    // The mark is three bytes and is dropped only at position 0; the digest is then taken over the
    // rest of the text.
    if (bytes->rfind("\xEF\xBB\xBF", 0) == 0) bytes->erase(0, 3);
    return bytes;
}

// Applies a download item's limits: no retry, a size cap and a check of the finished body.
std::shared_ptr<KPFileDownloader> MakeItem(const std::string& url, const fs::path& des,
                                           std::int64_t maxBytes) {
    auto item = std::make_shared<KPFileDownloader>();
    item->SetTimeoutSeconds(300, 10);
    item->Retries = 0;
    item->MaxBytes = maxBytes;
    item->SetUrl(url, des.string());
    return item;
}

// The length test comes first because s.size() - suffix.size() would wrap around for a shorter s.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Turns every ordinary failure into nullopt: a missing path, something that is not a regular file,
// or a standard exception from the reader. Callers can therefore fall back to another copy without
// their own try block.
std::optional<std::string> ReadText(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    try {
        return KPCSVUtil::GetDiskCsvContent(path.string());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// Linear search by full index name, ".csv" included. The pointer refers into ResDic, so it is
// valid only until that model is replaced or its list changes.
const IndexJsonFileItem* IndexJsonModel::Find(const std::string& name) const {
    for (const auto& [n, item] : ResDic)
        if (n == name) return &item;
    return nullptr;
}

// Replaces the whole set. TableNameOf consults it for every file, so with an empty set Init copies
// no table and a request finds nothing to update.
void KPRemoteConfigManager::SetRegisteredTables(const std::vector<std::string>& names) {
    _registered = std::set<std::string>(names.begin(), names.end());
}

// Maps an index name to its table name, or to an empty string when the file is to be ignored. With
// "level" registered, "level.csv" gives "level", while "other.csv", "level.txt" and "../level.csv"
// give an empty string. Callers test this result before they use a server's name in a path or URL.
std::string KPRemoteConfigManager::TableNameOf(const std::string& indexName) const {
    if (!EndsWith(indexName, ".csv")) return {};
    const std::string stem = indexName.substr(0, indexName.size() - 4);
    if (!_registered.count(stem)) return {};
    return stem;
}

std::string KPRemoteConfigManager::FolderPath(const char* folder) const {
    return (engine::platform::DataDir() / folder).string();
}

// Events are sent in first-install runs only; on other runs, or without a sink, the call does
// nothing.
void KPRemoteConfigManager::SendEvent(const std::string& name) {
    if (_isFirstInstall && _eventSink) _eventSink(name);
}

// Writes the text to path, creating the parent folders first. With flush the atomic write is used,
// without it the unsynced one, which is meant for copies that can be rebuilt. The result is false
// when the path has no parent or the write fails.
bool KPRemoteConfigManager::WriteAllTextToDest(const std::string& text, const std::string& path, bool flush) {
    const fs::path p(path);
    if (!p.has_parent_path()) {
        KPLog::LogFatal(kDomain, "存储路径获取不到Dir:" + path);
        return false;
    }
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    // Logged but not returned: the write below is still tried, and its result decides the outcome.
    if (ec) KPLog::LogFatal(KPErrorDomain::HandledExeption, ec.message());
    const bool written =
        flush ? engine::platform::WriteFileAtomic(p, text) : engine::platform::WriteFileUnsynced(p, text);
    if (!written) {
        KPLog::LogFatal(kDomain, "write failed: " + path);
        return false;
    }
    return true;
}

// Builds a model from the index text, or gives nullopt for empty, malformed or unusable text.
// Fields of an unexpected JSON type are passed over instead of failing the whole parse, so the
// usability test at the end decides.
std::optional<IndexJsonModel> KPRemoteConfigManager::ParseIndexJsonModel(const std::string& text) {
    if (text.empty()) return std::nullopt;
    IndexJsonModel model;
    try {
        // The ordered JSON type keeps the entries in document order, and ResDic takes them over in
        // that order.
        const auto json = nlohmann::ordered_json::parse(text);
        if (json.is_object()) {
            if (auto d = json.find("Data"); d != json.end() && d->is_object()) {
                IndexJsonDataModel data;
                if (auto v = d->find("version"); v != d->end() && v->is_number_integer())
                    data.Version = v->get<int>();
                model.Data = data;
            }
            if (auto r = json.find("Resource"); r != json.end() && r->is_object()) {
                for (const auto& [name, item] : r->items()) {
                    // Other resources are left out here, so the file limit in OnIndexDownloaded
                    // counts CSV entries only.
                    if (!EndsWith(name, ".csv")) continue;
                    IndexJsonFileItem file;
                    if (item.is_object())
                        if (auto m = item.find("md5"); m != item.end() && m->is_string())
                            file.Md5 = m->get<std::string>();
                    model.ResDic.emplace_back(name, file);
                }
            }
        }
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Json,
                        std::string("ParseIndexJsonModel fail ") + e.what());
        return std::nullopt;
    }
    // Later code reads Data->Version without testing Data first and relies on this check having
    // passed.
    if (!model.IsUsable()) {
        // The text may be anything up to a whole damaged file: the log gets its start only.
        constexpr size_t kShown = 200;
        const std::string shown = text.size() <= kShown ? text
                                                        : text.substr(0, kShown) + "... (" +
                                                              std::to_string(text.size()) + " bytes)";
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Json, "ParseIndexJsonModel error " + shown);
        return std::nullopt;
    }
    return model;
}

void KPRemoteConfigManager::UpdateCurrentIndexJsonModel(const std::optional<IndexJsonModel>& model,
                                                        const std::string& source) {
    // An absent or unusable model leaves the previous one in place, so callers may pass a parse
    // result straight in.
    if (!model || !model->IsUsable()) return;
    _currentIndexJsonModel = model;
    KPLog::Log(_LogTag + " update index version to : " + std::to_string(model->Data->Version) +
               " debugSource :" + source);
}

// Prepares the current index and reports a status. An ordinary start reads the index from Disk and
// reports the code stored earlier, without a request. A first install or an upgrade rebuilds Disk
// from the package and then makes a request, whose result goes to finishAction; SaveUpdateData
// makes the request for ordinary starts.
void KPRemoteConfigManager::Init(bool isFirstInstall, bool isUpgradeUser, SubmoduleReport finishAction) {
    _isFirstInstall = isFirstInstall;
    _isUpgradeUser = isUpgradeUser;
    SendEvent("remoteconfig_enter");
    const fs::path diskIndex = fs::path(FolderPath(_diskFolder)) / _indexJson;

    if (!isFirstInstall && !isUpgradeUser) {
        std::optional<IndexJsonModel> disk;
        std::error_code ec;
        const auto size = fs::file_size(diskIndex, ec);
        // On error file_size returns the largest uintmax_t, so ec must be tested first or a
        // missing file would be logged as too large. An oversized index is never read; disk stays
        // empty and the replacement branch below runs.
        if (!ec && size > kMaxIndexBytes) {
            KPLog::LogFatal(kDomain, "index.json is too large (" + std::to_string(size) + " bytes)");
        } else if (auto text = ReadText(diskIndex)) {
            disk = ParseIndexJsonModel(*text);
        }
        if (disk) {
            UpdateCurrentIndexJsonModel(disk, "Disk");
        } else {
            // A damaged index is kept aside and replaced by the shipped one, so the next start
            // reads a good file instead of failing again.
            if (fs::exists(diskIndex, ec)) engine::platform::MoveAside(diskIndex, ".corrupt");
            // A missing packaged index is only logged on this path, and finishAction still runs;
            // the install path below throws instead.
            try {
                const std::string builtIn = KPCSVUtil::GetAssetCsvContent("CSV/index");
                WriteAllTextToDest(builtIn, diskIndex.string());
                UpdateCurrentIndexJsonModel(ParseIndexJsonModel(builtIn), "Asset");
            } catch (const std::exception&) {
                KPLog::LogFatal(kDomain, std::string("Resources 目录下没有 ") + _indexJsonResourcePath);
            }
        }
        if (finishAction) finishAction(GetUpdateStatusCode());
        return;
    }

    const auto start = std::chrono::steady_clock::now();
    std::error_code ec;
    // Earlier data goes before the package's set is written, so tables of a previous installation
    // are not mixed with the new ones.
    fs::remove_all(FolderPath(_mainFolder), ec);
    std::string builtIn;
    try {
        builtIn = KPCSVUtil::GetAssetCsvContent("CSV/index");
    } catch (const std::exception&) {
        KPLog::LogFatal(kDomain, std::string("Resources 目录下没有 ") + _indexJsonResourcePath);
        // Without the packaged index there is nothing to install, so the exception goes on to the
        // caller and finishAction is not called.
        throw;
    }
    WriteAllTextToDest(builtIn, diskIndex.string());
    UpdateCurrentIndexJsonModel(ParseIndexJsonModel(builtIn), "Asset");
    if (_currentIndexJsonModel) {
        for (const auto& [indexName, item] : _currentIndexJsonModel->ResDic) {
            const std::string table = TableNameOf(indexName);
            if (table.empty()) {
                KPLog::Log(_LogTag + " 文件不需要 :" + indexName);
                continue;
            }
            // A registered table that the index lists must also be in the package: an exception
            // from this read is not caught and leaves Init.
            const std::string text =
                KPCSVUtil::GetAssetCsvContent(std::string(_csvAssetFolder) + "/" + table);
            // Copies of the package's own tables: not flushed one by one, as a damaged one is made
            // again when read (ReadDiskCopy).
            WriteAllTextToDest(text, (fs::path(FolderPath(_diskFolder)) / indexName).string(), false);
        }
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    KPLog::Log(_LogTag + " asset 数据拷贝到Disk耗时: " + std::to_string(ms) + "ms");

    RequestAsync([finishAction](int status) {
        // Stored before the report, so a finishAction that calls GetUpdateStatusCode or
        // GetAllConfigCsvContents already sees the new status.
        KPPreferences::SetInt(_updateCodeKey, status);
        if (finishAction) finishAction(status);
    });
}

// Puts exactly one slash between the parts when base has at most one at its end: "host/cfg" and
// "host/cfg/" with "a.csv" both give "host/cfg/a.csv".
std::string KPRemoteConfigManager::JoinUrl(const std::string& base, const std::string& name) {
    if (!base.empty() && base.back() == '/') return base + name;
    return base + "/" + name;
}

// The clock starts in RequestAsync, before the index download, so times logged for CSV files
// include the time spent on the index.
long long KPRemoteConfigManager::RequestElapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 _requestStart)
        .count();
}

// Gives a test that callbacks run before they touch the manager. The generation is captured by
// value: if request 4 is stopped, the counter becomes 5 and every test made for 4 turns false.
std::function<bool()> KPRemoteConfigManager::CurrentRequest(int generation) const {
    std::weak_ptr<bool> alive = _alive;
    return [this, alive, generation] {
        auto a = alive.lock();
        // The order matters: _requestGeneration is a member, so it may be read only after the flag
        // has shown that the manager still exists.
        return a && *a && generation == _requestGeneration;
    };
}

void KPRemoteConfigManager::StopRequest() {
    // Raised before the downloads are stopped, so a callback that fires during Stop or Pause is
    // already out of date.
    ++_requestGeneration;
    if (_indexJsonDownloader) _indexJsonDownloader->Stop();
    if (_fileDownloadQueue) _fileDownloadQueue->Pause();
}

// Replaces any running request with a new one. The stages run through callbacks: the index, then
// the comparison, then the CSV files. A request that is stopped midway never calls its completion,
// so the stored status remains Fail until another request or SaveUpdateData writes it.
void KPRemoteConfigManager::RequestAsync(SubmoduleReport completion) {
    StopRequest();
    const int generation = _requestGeneration;
    // On disk before Temp changes: a kill during the request must not leave an earlier "ready"
    // status over a half-written Temp.
    KPPreferences::SetInt(_updateCodeKey, Status(QuillonSubmoduleStatus::Fail));
    // Pushes the Fail status out now; without it the protection described above would depend on
    // when the store is next written.
    engine::platform::StoreWriter::Instance().FlushAll();
    std::error_code ec;
    // Only the old index is removed. CSV files of an earlier attempt stay, because
    // SetupNeedUpdateAndDownloadFiles can reuse those that still match.
    fs::remove(fs::path(FolderPath(_tempFolder)) / _indexJson, ec);
    if (_baseUrl.empty()) {
        // Having no server configured counts as success without an update, not as a failure.
        if (completion) completion(Status(QuillonSubmoduleStatus::SuccessNotUpdate));
        return;
    }
    // Without a current index no version can be compared and no file is known.
    if (!_currentIndexJsonModel) {
        KPLog::LogFatal(kDomain, _LogTag + " no current index: the request is not made");
        SendEvent("remoteconfig_load_json_fail");
        if (completion) completion(Status(QuillonSubmoduleStatus::Fail));
        return;
    }
    _requestStart = std::chrono::steady_clock::now();
    const std::string url = JoinUrl(_baseUrl, _indexJson);
    _indexJsonDownloader =
        MakeItem(url, fs::path(FolderPath(_tempFolder)) / _indexJson, RemoteLimits::kIndexBytes);
    auto current = CurrentRequest(generation);
    _indexJsonDownloader->successCallbacks.Add(
        [this, current, url, completion, generation](const DownloaderPtr&) {
            // A superseded request ends here without a report, so its completion cannot overwrite
            // the status of the newer one.
            if (!current()) return;
            KPLog::Log(FormatComposite("{0} download json {1}ms succ :",
                                       {_LogTag, std::to_string(RequestElapsedMs())}) +
                       url);
            OnIndexDownloaded(generation, completion);
        });
    _indexJsonDownloader->failCallbacks.Add(
        [this, current, url, completion](const DownloaderPtr&, const std::string& error) {
            if (!current()) return;
            KPLog::Log(FormatComposite("{0} download json {1}ms fail :",
                                       {_LogTag, std::to_string(RequestElapsedMs())}) +
                       url + " message:" + error);
            SendEvent("remoteconfig_load_json_fail");
            if (completion) completion(Status(QuillonSubmoduleStatus::Fail));
        });
    _indexJsonDownloader->Start();
}

// Decides from the index in Temp whether an update is needed. With current version 7, a new 6 is a
// failure, 7 ends as success without an update, and 8 goes on to compare the files.
void KPRemoteConfigManager::OnIndexDownloaded(int generation, SubmoduleReport completion) {
    // Captures by reference, which holds only because it is called before this method returns; it
    // must not be stored in a callback.
    auto fail = [&](const char* event) {
        SendEvent(event);
        if (completion) completion(Status(QuillonSubmoduleStatus::Fail));
    };
    const auto text = ReadText(fs::path(FolderPath(_tempFolder)) / _indexJson);
    // A missing file becomes empty text, which the parser answers with nullopt, so both cases
    // share one failure path.
    _updateIndexJsonModel = ParseIndexJsonModel(text.value_or(""));
    if (!_updateIndexJsonModel) {
        KPLog::Log(_LogTag + " index-json 为空");
        return fail("remoteconfig_parse_json_fail");
    }
    // Exactly kIndexFiles entries (32) are still accepted; 33 fail the request before any table is
    // fetched.
    if (_updateIndexJsonModel->ResDic.size() > RemoteLimits::kIndexFiles) {
        KPLog::LogFatal(kDomain, _LogTag + " index-json lists " +
                                     std::to_string(_updateIndexJsonModel->ResDic.size()) +
                                     " files, more than " + std::to_string(RemoteLimits::kIndexFiles));
        return fail("remoteconfig_parse_json_fail");
    }
    const int newVersion = _updateIndexJsonModel->Data->Version;
    const int curVersion = _currentIndexJsonModel->Data->Version;
    if (newVersion < curVersion) {
        KPLog::Log(_LogTag + " index-json 版本低于当前版本");
        return fail("remoteconfig_json_version_low");
    }
    if (newVersion == curVersion) {
        KPLog::Log(_LogTag + " index-json 无变化 files 不需要更新");
        SendEvent("remoteconfig_success_no_update");
        if (completion) completion(Status(QuillonSubmoduleStatus::SuccessNotUpdate));
        return;
    }
    SetupNeedUpdateAndDownloadFiles(generation, completion);
}

// Checks a file in Temp in three steps: it can be read, its digest matches, and the table check
// accepts its text. Without a table check the first two are enough. It is used both to reuse files
// of an earlier attempt and to confirm finished downloads.
bool KPRemoteConfigManager::FileIsVerified(const std::string& indexName, const std::string& md5,
                                           std::string* why) const {
    const auto text = ReadTextQuiet(fs::path(FolderPath(_tempFolder)) / indexName);
    if (!text) {
        if (why) *why = "missing";
        return false;
    }
    if (!SameDigest(KPCSVUtil::MD5EncryptString(*text), md5)) {
        if (why) *why = "md5";
        return false;
    }
    return !_tableCheck || _tableCheck(TableNameOf(indexName), *text, why);
}

// Works out the changed files and fetches those not yet in Temp. If the current index has a=1 and
// b=2 and the new one a=1, b=3 and c=4, only b is pending: a is unchanged and c is unknown to the
// current index.
void KPRemoteConfigManager::SetupNeedUpdateAndDownloadFiles(int generation, SubmoduleReport completion) {
    _needDownloadFiles.clear();
    std::set<std::string> pending;  // the files this update consists of
    for (const auto& [name, item] : _updateIndexJsonModel->ResDic) {
        const IndexJsonFileItem* mine = _currentIndexJsonModel->Find(name);
        // Only plain names of registered tables ever become a path or an address.
        if (!mine || TableNameOf(name).empty()) {
            KPLog::Log(_LogTag + " 文件不需要 :" + name);
            continue;
        }
        if (SameDigest(mine->Md5, item.Md5)) {
            KPLog::Log(_LogTag + " 文件无变化 :" + name);
            continue;
        }
        pending.insert(name);
        // A file left by an interrupted attempt is checked against the new digest, so it is reused
        // only if it belongs to this update. It remains in pending, which protects it from the
        // cleanup below.
        if (FileIsVerified(name, item.Md5, nullptr)) {
            engine::LogInfo(_LogTag + " 已经下载过 :" + name);
            continue;
        }
        engine::LogInfo(_LogTag + " 需要下载 :" + name);
        _needDownloadFiles.push_back(name);
    }
    // Temp holds this update and nothing else: a file of an older attempt that the new index no
    // longer changes would otherwise be applied with it.
    std::error_code ec;
    // With the error_code form a Temp folder that cannot be opened gives an empty loop instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(FolderPath(_tempFolder), ec)) {
        const std::string file = entry.path().filename().string();
        // The index is spared because SaveUpdateData copies it to Disk together with the tables.
        if (file != _indexJson && !pending.count(file)) fs::remove_all(entry.path(), ec);
    }
    if (pending.empty()) {
        KPLog::Log(_LogTag + " index-json版本更新，但是 files 无更新");
        SendEvent("remoteconfig_success_no_update");
        if (completion) completion(Status(QuillonSubmoduleStatus::SuccessNotUpdate));
        return;
    }
    if (_needDownloadFiles.empty()) {
        // Verified files of an earlier attempt are the whole update: it is ready to apply.
        KPLog::Log(_LogTag + " files already downloaded and verified");
        SendEvent("remoteconfig_success_updated");
        if (completion) completion(Status(QuillonSubmoduleStatus::SuccessUpdated));
        return;
    }
    RequestCsvFilesAsync(generation, completion);
}

// Queues one download per needed file and reports once, when the whole queue has finished.
// Failures of single items are only logged here; OnCsvFilesFinished judges the result.
void KPRemoteConfigManager::RequestCsvFilesAsync(int generation, SubmoduleReport completion) {
    _fileDownloadQueue = std::make_unique<KPDownloadQueue>();
    _fileDownloadQueue->SetMaxConcurrent(kMaxConcurrentCsv);
    // Each request gets its own flag, shared with its Verify functions. A late check from an older
    // request sets the older flag and cannot mark this update as refused.
    _tableRefused = std::make_shared<std::atomic<bool>>(false);
    auto current = CurrentRequest(generation);
    _fileDownloadQueue->oneItemSuccess.Add([this, current](KPDownloadQueue&, const DownloaderPtr& item) {
        if (!current()) return;
        KPLog::Log(FormatComposite("{0} download csv {1}ms success : ",
                                   {_LogTag, std::to_string(RequestElapsedMs())}) +
                   item->Url());
    });
    _fileDownloadQueue->oneItemFail.Add(
        [this, current](KPDownloadQueue&, const DownloaderPtr& item, const std::string& error) {
            if (!current()) return;
            KPLog::Log(FormatComposite("{0} download csv {1}ms fail {2}: ",
                                       {_LogTag, std::to_string(RequestElapsedMs()), error}) +
                       item->Url());
        });
    _fileDownloadQueue->queueFinished.Add(
        [this, current, generation, completion](KPDownloadQueue&, const std::vector<DownloaderPtr>&) {
            if (!current()) return;
            OnCsvFilesFinished(generation, completion);
        });
    const fs::path temp = FolderPath(_tempFolder);
    for (const std::string& name : _needDownloadFiles) {
        auto item = MakeItem(JoinUrl(_baseUrl, name), temp / name, RemoteLimits::kCsvBytes);
        // Find cannot return null here, as the names in _needDownloadFiles were taken from this
        // same model.
        const std::string md5 = _updateIndexJsonModel->Find(name)->Md5;
        const std::string table = TableNameOf(name);
        // On the network thread, before the body replaces anything: a wrong digest or a table
        // that does not hold to its row type never reaches Temp.
        item->Verify = [md5, table, check = _tableCheck, refused = _tableRefused](const fs::path& file,
                                                                                  std::string* why) {
            const auto text = ReadTextQuiet(file);
            if (!text) {
                if (why) *why = "unreadable";
                return false;
            }
            if (!SameDigest(KPCSVUtil::MD5EncryptString(*text), md5)) {
                if (why) *why = "md5 mismatch";
                return false;
            }
            std::string fault;
            if (check && !check(table, *text, &fault)) {
                // Only a refused table sets the flag. A digest mismatch does not, so a broken
                // transfer fails the update but leaves the other files in Temp for the next
                // attempt.
                refused->store(true);
                if (why) *why = "table refused: " + fault;
                return false;
            }
            return true;
        };
        _fileDownloadQueue->Add(item);
    }
    _fileDownloadQueue->Resume();
}

// Turns the finished queue into one status: SuccessUpdated only if no table was refused, every
// needed file succeeded and each still passes verification in Temp. Otherwise it reports Fail.
void KPRemoteConfigManager::OnCsvFilesFinished(int generation, SubmoduleReport completion) {
    (void)generation;
    KPLog::Log(
        FormatComposite("{0} download csv totalTime: {1}ms ", {_LogTag, std::to_string(RequestElapsedMs())}));
    auto fail = [&] {
        SendEvent("remoteconfig_load_csv_fail");
        if (completion) completion(Status(QuillonSubmoduleStatus::Fail));
    };
    if (_tableRefused && _tableRefused->load()) {
        // The update is refused whole: nothing of it is kept for a later start.
        KPLog::LogFatal(kDomain, _LogTag + " a table of the update was refused; Temp cleared");
        std::error_code ec;
        fs::remove_all(FolderPath(_tempFolder), ec);
        return fail();
    }
    int succeeded = 0;
    for (const auto& item : _fileDownloadQueue->GetFinishQueue())
        if (item->State() == DownloaderState::Success) ++succeeded;
    // A partial set is not applied: with 5 files needed and 4 downloaded the update fails, and the
    // next request can reuse the 4.
    if (succeeded != static_cast<int>(_needDownloadFiles.size())) return fail();
    for (const std::string& name : _needDownloadFiles) {
        const IndexJsonFileItem* item = _updateIndexJsonModel->Find(name);
        if (!item) return fail();
        const fs::path file = fs::path(FolderPath(_tempFolder)) / name;
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            KPLog::LogFatal(kDomain, _LogTag + " md5校验 temp文件不存在 : " + name);
            return fail();
        }
        std::string why;
        if (!FileIsVerified(name, item->Md5, &why)) {
            // Removes only the faulty file, so the next request fetches it again while the
            // verified ones can be reused.
            fs::remove(file, ec);
            KPLog::LogFatal(kDomain, _LogTag + " md5校验失败 : " + name);
            return fail();
        }
    }
    SendEvent("remoteconfig_success_updated");
    if (completion) completion(Status(QuillonSubmoduleStatus::SuccessUpdated));
}

// Gives the text of each registered table in the current index. Nullopt means there is no index at
// all; a table that cannot be read is logged and left out, so the map may be incomplete.
std::optional<CsvContents> KPRemoteConfigManager::GetAllConfigCsvContents() {
    if (!_currentIndexJsonModel) {
        KPLog::LogFatal(kDomain, "_currentIndexJsonModel 为空");
        return std::nullopt;
    }
    // Until SaveUpdateData runs, Disk still holds the old tables. If only b.csv was updated, b
    // comes from Temp and every other table falls through to Disk.
    const bool pending = GetUpdateStatusCode() == static_cast<int>(QuillonSubmoduleStatus::SuccessUpdated);
    CsvContents out;
    for (const auto& [indexName, item] : _currentIndexJsonModel->ResDic) {
        const std::string table = TableNameOf(indexName);
        if (table.empty()) {
            KPLog::Log(_LogTag + " 文件不需要 :" + indexName);
            continue;
        }
        std::optional<std::string> text;
        if (pending) text = ReadText(fs::path(FolderPath(_tempFolder)) / indexName);
        if (!text) text = ReadDiskCopy(indexName, table, item.Md5);
        if (!text) {
            KPLog::LogFatal(kDomain, indexName + " csv文件找不到");
            continue;
        }
        out.emplace(table, std::move(*text));
    }
    return out;
}

// The first install's copies of the package tables are written without waiting for the disk: one
// that a crash left damaged (its digest differs from the index) is made again from the package.
std::optional<std::string> KPRemoteConfigManager::ReadDiskCopy(const std::string& indexName,
                                                               const std::string& table,
                                                               const std::string& md5) {
    const fs::path path = fs::path(FolderPath(_diskFolder)) / indexName;
    std::optional<std::string> text = ReadText(path);
    // With no digest in the index there is nothing to compare, so the text is returned as read, or
    // nullopt if the file is missing.
    if (md5.empty() || (text && KPCSVUtil::MD5EncryptString(*text) == md5)) return text;
    std::string packaged;
    try {
        packaged = KPCSVUtil::GetAssetCsvContent(std::string(_csvAssetFolder) + "/" + table);
    } catch (const std::exception&) {
        return text;
    }
    // The index may come from a later server update, and then the packaged table is a different
    // edition. It replaces the Disk copy only when its digest is the one asked for; otherwise the
    // Disk text is returned as it is.
    if (KPCSVUtil::MD5EncryptString(packaged) != md5) return text;
    KPLog::LogFatal(kDomain, indexName + " 磁盘副本损坏，已从安装包重建");
    WriteAllTextToDest(packaged, path.string(), false);
    return packaged;
}

// Gives only the tables waiting in Temp. The map is empty unless the stored status is
// SuccessUpdated, because Temp may otherwise hold an incomplete set.
CsvContents KPRemoteConfigManager::GetUpdatedConfigCsvContents() {
    CsvContents out;
    if (!_currentIndexJsonModel) {
        KPLog::LogFatal(kDomain, "_currentIndexJsonModel 为空");
        return out;
    }
    if (GetUpdateStatusCode() != static_cast<int>(QuillonSubmoduleStatus::SuccessUpdated)) return out;
    for (const auto& [indexName, item] : _currentIndexJsonModel->ResDic) {
        const std::string table = TableNameOf(indexName);
        if (table.empty()) continue;
        if (auto text = ReadText(fs::path(FolderPath(_tempFolder)) / indexName))
            out.emplace(table, std::move(*text));
    }
    return out;
}

// Reads the named tables from Disk alone, even while an update waits in Temp. Names work with or
// without ".csv", and the keys of the result are without it. Unregistered and unreadable names are
// logged and skipped.
CsvContents KPRemoteConfigManager::GetConfigCsvContents(const std::vector<std::string>& names) {
    CsvContents out;
    for (std::string name : names) {
        if (!EndsWith(name, ".csv")) name += ".csv";
        const std::string table = TableNameOf(name);
        std::optional<std::string> text;
        if (!table.empty()) text = ReadText(fs::path(FolderPath(_diskFolder)) / name);
        if (!text) {
            KPLog::LogFatal(kDomain, name + " csv文件找不到");
            continue;
        }
        out.emplace(table, std::move(*text));
    }
    return out;
}

// With save, moves a ready update from Temp to Disk and marks it as applied. Then, on ordinary
// starts, it makes the next request whether or not save was set, so a newly fetched update waits
// for a later call.
void KPRemoteConfigManager::SaveUpdateData(bool save) {
    const int stored = GetUpdateStatusCode();
    if (save && (stored == 1 || stored == 2)) SendEvent("remoteconfig_apply_success");
    if (save && stored == Status(QuillonSubmoduleStatus::SuccessUpdated)) {
        const fs::path temp = FolderPath(_tempFolder), disk = FolderPath(_diskFolder);
        std::error_code ec;
        // Stays true when Temp does not exist. That covers a kill after Temp was removed but
        // before the status was written: Disk is already complete, and only the status has to be
        // set.
        bool copied = true;
        if (fs::exists(temp, ec)) {
            // File by file, each replaced atomically, the index last: a kill leaves the old index
            // over whole files, and the status (still 2) makes the next start apply Temp again.
            std::string failed;
            if (!KPFileUtil::CopyFilesAtomically(temp.string(), disk.string(), _indexJson, &failed)) {
                KPLog::LogFatal(kDomain, "copy Temp to Disk failed: " + failed);
                copied = false;
            }
            // Read back from Disk even after a failed copy, so the index in memory matches the one
            // that is really there.
            if (auto text = ReadText(disk / _indexJson))
                UpdateCurrentIndexJsonModel(ParseIndexJsonModel(*text), "Disk");
        }
        if (copied) {
            // A running request writes into Temp, so it is stopped before the folder is removed.
            StopRequest();
            fs::remove_all(temp, ec);
            // Written last, after the copy and the removal, so an interruption before this point
            // leaves the status at 2 and the step is repeated.
            KPPreferences::SetInt(_updateCodeKey, Status(QuillonSubmoduleStatus::SuccessNotUpdate));
        }
    }
    // Init has already made the request in these runs; a second one would stop it and reset its
    // status to Fail.
    if (_isFirstInstall || _isUpgradeUser) return;
    RequestAsync([](int status) { KPPreferences::SetInt(_updateCodeKey, status); });
}

// The default of -1 equals QuillonSubmoduleStatus::Unknown and means that no request has stored a
// status yet.
int KPRemoteConfigManager::GetUpdateStatusCode() { return KPPreferences::GetInt(_updateCodeKey, -1); }

// Version of the index in use, not of an update waiting in Temp; -1 when there is none.
int KPRemoteConfigManager::GetConfigVersion() {
    return _currentIndexJsonModel && _currentIndexJsonModel->Data ? _currentIndexJsonModel->Data->Version
                                                                  : -1;
}

}  // namespace sol
