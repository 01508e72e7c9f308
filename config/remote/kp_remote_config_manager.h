#pragma once

// KPRemoteConfigManager: the local copy of the configuration tables (RemoteConfig/Disk and
// RemoteConfig/Temp in the data folder) and the index that lists them. On a first install or an
// upgrade the built-in tables ("CSV/index.json" and its files in the package) are copied into
// place and the server is asked at once; a returning player's request runs in the background and
// its files wait in Temp for the next start. With no base address a request reports "finished,
// nothing new" at once.
//
// What the server sends is checked before it lands: the index (64 KB, 32 files at most) names
// only registered tables by plain file name; every changed table is fetched with its MD5 and the
// strict table check applied to the body before it is renamed into Temp; one table failing the
// check refuses the whole update and clears Temp. Temp replaces Disk file by file, each written
// atomically, the index last.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/quillon/quillon_types.h"
#include "foundation/download/kp_download_queue.h"

namespace sol {

struct IndexJsonDataModel {
    int Version = 0;
};

struct IndexJsonFileItem {
    std::string Md5;
};

struct IndexJsonModel {
    std::optional<IndexJsonDataModel> Data;
    std::vector<std::pair<std::string, IndexJsonFileItem>> ResDic;  // index order
    bool IsUsable() const { return Data.has_value() && !ResDic.empty(); }
    const IndexJsonFileItem* Find(const std::string& name) const;
};

class KPRemoteConfigManager : public IRemoteConfigSubmodule {
public:
    static constexpr const char* _mainFolder = "RemoteConfig";
    static constexpr const char* _diskFolder = "RemoteConfig/Disk";
    static constexpr const char* _tempFolder = "RemoteConfig/Temp";
    static constexpr const char* _indexJson = "index.json";
    static constexpr const char* _csvAssetFolder = "CSV";
    static constexpr const char* _indexJsonResourcePath = "CSV/index.json";
    static constexpr const char* _updateCodeKey = "KPRemoteConfigManagerUpdateCodeKey";

    // Names of the tables the service registered: index entries naming anything else are ignored,
    // so no outside name ever becomes a path.
    void SetRegisteredTables(const std::vector<std::string>& names);
    // The strict check of a downloaded table (none: only the MD5 is checked).
    void SetTableCheck(TableTextCheck check) { _tableCheck = std::move(check); }
    void SetBaseUrl(std::string url) { _baseUrl = std::move(url); }
    void SetEventSink(std::function<void(const std::string&)> sink) { _eventSink = std::move(sink); }

    void Init(bool isFirstInstall, bool isUpgradeUser, SubmoduleReport finishAction) override;
    std::optional<CsvContents> GetAllConfigCsvContents() override;
    CsvContents GetUpdatedConfigCsvContents() override;
    CsvContents GetConfigCsvContents(const std::vector<std::string>& names) override;
    void SaveUpdateData(bool save) override;
    int GetUpdateStatusCode() override;
    int GetConfigVersion() override;

    static std::optional<IndexJsonModel> ParseIndexJsonModel(const std::string& text);
    const std::optional<IndexJsonModel>& CurrentIndex() const { return _currentIndexJsonModel; }
    // The base address joined with a file name, one "/" between.
    static std::string JoinUrl(const std::string& base, const std::string& name);

private:
    // Asks the server; `completion` gets the outcome once, on the main thread.
    void RequestAsync(SubmoduleReport completion);
    void OnIndexDownloaded(int generation, SubmoduleReport completion);
    void SetupNeedUpdateAndDownloadFiles(int generation, SubmoduleReport completion);
    void RequestCsvFilesAsync(int generation, SubmoduleReport completion);
    void OnCsvFilesFinished(int generation, SubmoduleReport completion);
    // Whether a file's text matches its digest and passes the table check.
    bool FileIsVerified(const std::string& indexName, const std::string& md5, std::string* why) const;
    void StopRequest();
    // Whether a callback of request `generation` still counts (no later request, manager alive).
    std::function<bool()> CurrentRequest(int generation) const;
    long long RequestElapsedMs() const;
    void UpdateCurrentIndexJsonModel(const std::optional<IndexJsonModel>& model, const std::string& source);
    // The table name of an index entry ("level.csv" -> "level"), or empty when the entry is not a
    // registered table with a plain file name.
    std::string TableNameOf(const std::string& indexName) const;
    std::string FolderPath(const char* folder) const;
    // flush false: a copy that can be made again, written without waiting for the disk.
    bool WriteAllTextToDest(const std::string& text, const std::string& path, bool flush = true);
    std::optional<std::string> ReadDiskCopy(const std::string& indexName, const std::string& table,
                                            const std::string& md5);
    void SendEvent(const std::string& name);

    std::string _LogTag = "QuillonLog";
    std::set<std::string> _registered;
    std::string _baseUrl;
    std::function<void(const std::string&)> _eventSink;
    TableTextCheck _tableCheck;
    std::shared_ptr<KPFileDownloader> _indexJsonDownloader;
    std::unique_ptr<KPDownloadQueue> _fileDownloadQueue;
    std::optional<IndexJsonModel> _currentIndexJsonModel;
    std::optional<IndexJsonModel> _updateIndexJsonModel;
    std::vector<std::string> _needDownloadFiles;
    bool _isFirstInstall = false;
    bool _isUpgradeUser = false;
    // Callbacks of a request test both: a later request, or the manager's end, silences them.
    int _requestGeneration = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::chrono::steady_clock::time_point _requestStart;
    // Set by a download's check on the network thread when a table was refused.
    std::shared_ptr<std::atomic<bool>> _tableRefused;
};

}  // namespace sol
