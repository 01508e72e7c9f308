#pragma once

// KPRemoteConfigManager: the local copy of the configuration tables (RemoteConfig/Disk and
// RemoteConfig/Temp in the data folder) and the index that lists them. On a first install or an
// upgrade the built-in tables ("CSV/index.json" and its files in the package) are copied into
// place. Downloading newer tables needs a base address; with none configured a request reports
// "finished, nothing new" at once.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/quillon/quillon_types.h"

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

  private:
    void RequestAsync(SubmoduleReport completion);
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
    std::optional<IndexJsonModel> _currentIndexJsonModel;
    std::optional<IndexJsonModel> _updateIndexJsonModel;
    bool _isFirstInstall = false;
    bool _isUpgradeUser = false;
};

}  // namespace sol
