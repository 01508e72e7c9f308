#include "config/remote/kp_remote_config_manager.h"

#include <chrono>
#include <filesystem>

#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "foundation/csv/kp_csv_util.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"

namespace sol {

namespace fs = std::filesystem;

namespace {

constexpr int kDomain = KPErrorDomain::KPErrorDomain_QRemoteConfig;
// An index lists a few dozen tables; anything far larger is damage.
constexpr std::uintmax_t kMaxIndexBytes = 1u << 20;

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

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

const IndexJsonFileItem* IndexJsonModel::Find(const std::string& name) const {
    for (const auto& [n, item] : ResDic)
        if (n == name) return &item;
    return nullptr;
}

void KPRemoteConfigManager::SetRegisteredTables(const std::vector<std::string>& names) {
    _registered = std::set<std::string>(names.begin(), names.end());
}

std::string KPRemoteConfigManager::TableNameOf(const std::string& indexName) const {
    if (!EndsWith(indexName, ".csv")) return {};
    const std::string stem = indexName.substr(0, indexName.size() - 4);
    if (!_registered.count(stem)) return {};
    return stem;
}

std::string KPRemoteConfigManager::FolderPath(const char* folder) const {
    return (engine::platform::DataDir() / folder).string();
}

void KPRemoteConfigManager::SendEvent(const std::string& name) {
    if (_isFirstInstall && _eventSink) _eventSink(name);
}

bool KPRemoteConfigManager::WriteAllTextToDest(const std::string& text, const std::string& path, bool flush) {
    const fs::path p(path);
    if (!p.has_parent_path()) {
        KPLog::LogFatal(kDomain, "存储路径获取不到Dir:" + path);
        return false;
    }
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    if (ec) KPLog::LogFatal(KPErrorDomain::HandledExeption, ec.message());
    const bool written =
        flush ? engine::platform::WriteFileAtomic(p, text) : engine::platform::WriteFileUnsynced(p, text);
    if (!written) {
        KPLog::LogFatal(kDomain, "write failed: " + path);
        return false;
    }
    return true;
}

std::optional<IndexJsonModel> KPRemoteConfigManager::ParseIndexJsonModel(const std::string& text) {
    if (text.empty()) return std::nullopt;
    IndexJsonModel model;
    try {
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
    if (!model || !model->IsUsable()) return;
    _currentIndexJsonModel = model;
    KPLog::Log(_LogTag + " update index version to : " + std::to_string(model->Data->Version) +
               " debugSource :" + source);
}

void KPRemoteConfigManager::Init(bool isFirstInstall, bool isUpgradeUser, SubmoduleReport finishAction) {
    _isFirstInstall = isFirstInstall;
    _isUpgradeUser = isUpgradeUser;
    SendEvent("remoteconfig_enter");
    const fs::path diskIndex = fs::path(FolderPath(_diskFolder)) / _indexJson;

    if (!isFirstInstall && !isUpgradeUser) {
        std::optional<IndexJsonModel> disk;
        std::error_code ec;
        const auto size = fs::file_size(diskIndex, ec);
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
    fs::remove_all(FolderPath(_mainFolder), ec);
    std::string builtIn;
    try {
        builtIn = KPCSVUtil::GetAssetCsvContent("CSV/index");
    } catch (const std::exception&) {
        KPLog::LogFatal(kDomain, std::string("Resources 目录下没有 ") + _indexJsonResourcePath);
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
        KPPreferences::SetInt(_updateCodeKey, status);
        if (finishAction) finishAction(status);
    });
}

void KPRemoteConfigManager::RequestAsync(SubmoduleReport completion) {
    std::error_code ec;
    fs::remove(fs::path(FolderPath(_tempFolder)) / _indexJson, ec);
    KPPreferences::SetInt(_updateCodeKey, static_cast<int>(QuillonSubmoduleStatus::Fail));
    if (_baseUrl.empty()) {
        if (completion) completion(static_cast<int>(QuillonSubmoduleStatus::SuccessNotUpdate));
        return;
    }
    // Downloads of newer tables are not part of this build.
    KPLog::Log(_LogTag + " remote tables download unavailable: " + _baseUrl);
    SendEvent("remoteconfig_load_json_fail");
    if (completion) completion(static_cast<int>(QuillonSubmoduleStatus::Fail));
}

std::optional<CsvContents> KPRemoteConfigManager::GetAllConfigCsvContents() {
    if (!_currentIndexJsonModel) {
        KPLog::LogFatal(kDomain, "_currentIndexJsonModel 为空");
        return std::nullopt;
    }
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
    if (md5.empty() || (text && KPCSVUtil::MD5EncryptString(*text) == md5)) return text;
    std::string packaged;
    try {
        packaged = KPCSVUtil::GetAssetCsvContent(std::string(_csvAssetFolder) + "/" + table);
    } catch (const std::exception&) {
        return text;
    }
    if (KPCSVUtil::MD5EncryptString(packaged) != md5) return text;
    KPLog::LogFatal(kDomain, indexName + " 磁盘副本损坏，已从安装包重建");
    WriteAllTextToDest(packaged, path.string(), false);
    return packaged;
}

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

void KPRemoteConfigManager::SaveUpdateData(bool save) {
    const int stored = GetUpdateStatusCode();
    if (save && (stored == 1 || stored == 2)) SendEvent("remoteconfig_apply_success");
    if (save && stored == static_cast<int>(QuillonSubmoduleStatus::SuccessUpdated)) {
        const fs::path temp = FolderPath(_tempFolder), disk = FolderPath(_diskFolder);
        std::error_code ec;
        if (fs::exists(temp, ec)) {
            fs::create_directories(disk, ec);
            fs::copy(temp, disk, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
            if (ec) KPLog::LogFatal(kDomain, "copy Temp to Disk failed: " + ec.message());
            if (auto text = ReadText(disk / _indexJson))
                UpdateCurrentIndexJsonModel(ParseIndexJsonModel(*text), "Disk");
        }
        fs::remove_all(temp, ec);
        KPPreferences::SetInt(_updateCodeKey, static_cast<int>(QuillonSubmoduleStatus::SuccessNotUpdate));
    }
    if (_isFirstInstall || _isUpgradeUser) return;
    RequestAsync([](int status) { KPPreferences::SetInt(_updateCodeKey, status); });
}

int KPRemoteConfigManager::GetUpdateStatusCode() { return KPPreferences::GetInt(_updateCodeKey, -1); }

int KPRemoteConfigManager::GetConfigVersion() {
    return _currentIndexJsonModel && _currentIndexJsonModel->Data ? _currentIndexJsonModel->Data->Version
                                                                  : -1;
}

}  // namespace sol
