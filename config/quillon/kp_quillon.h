#pragma once

// KPQuillon: the configuration service. It owns the read-only configuration database
// (Databases/RawDatabase.db), fills it from the shipped and remote CSV tables, and answers every
// configuration read: whole tables, typed values by key, and raw SQL rows.
//
// Start-up: SetCsvModelTypeMapper, then Initialize(finish). The finish action runs exactly once.
// On a first install or an upgrade the service waits at most 8000 ms for its two submodules;
// otherwise it does not wait. Late data of a new or upgraded user are applied as an update,
// after which the value caches are cleared and the data-update callbacks run.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "config/db/sqlite_connection.h"
#include "config/db/table_mapping.h"
#include "config/quillon/quillon_types.h"
#include "config/rows/config_rows.h"
#include "foundation/log/kp_log.h"

namespace sol {

class KPQuillon {
public:
    static constexpr const char* RawDbName = "RawDatabase";
    static constexpr const char* AbModifiedCsvNameListKey = "KPQuillonAbModifiedCsvNameListKey";
    static constexpr int kFirstStartWaitMs = 8000;

    using Action = std::function<void()>;
    // Runs `action` on the main thread after `ms` milliseconds (0: at once, before returning).
    using DelayScheduler = std::function<void(int ms, Action action)>;
    using EventSink = std::function<void(const std::string& eventName)>;
    // The A/B module's events keep their text parameters ("timeout") when this one is set.
    using EventWithParamsSink = std::function<void(const std::string& eventName,
                                                   const std::vector<std::pair<std::string, std::string>>&)>;

    static KPQuillon& Instance();
    static void ResetForTests();

    // --- wiring (before Initialize) ---
    static void SetCsvModelTypeMapper(const CsvModelTypeMap& map);
    static void SetRemoteConfigSubmodule(std::shared_ptr<IRemoteConfigSubmodule> submodule);
    static void SetAbTestSubmodule(std::shared_ptr<IAbTestSubmodule> submodule);
    static void SetDelayScheduler(DelayScheduler scheduler);
    static void SetEventSink(EventSink sink, EventWithParamsSink withParams = {});
    static void SetApplicationVersion(std::string version);
    // Base address of the remote tables for the built-in remote submodule (empty: offline).
    static void SetRemoteConfigUrl(std::string url);

    // --- state ---
    static void Initialize(Action finishAction);
    static bool IsInitializeFinished();
    static bool IsQuillonTimeout();
    static QuillonInitializeStatus GetInitializeStatus();
    static bool IsFirstInstall();
    static bool IsUpgradeUser();
    // The two submodules' reports of this run, and their stored update statuses (-1 when absent).
    static QuillonSubmoduleStatus GetConfigStatus();
    static QuillonSubmoduleStatus GetAbTestStatus();
    static int GetConfigStoredStatus();
    static int GetAbTestStoredStatus();
    // The strict check of a table text from outside, for every registered table: the row type's
    // columns, plus the columns the shipped copy of that table carries (descriptions).
    static TableTextCheck GetTableTextCheck();

    // Data-update callbacks are identified by the token returned here.
    static int AddDataUpdateCallBack(Action action);
    static void RemoveDataUpdateCallBack(int token);

    // --- reads ---
    static std::shared_ptr<SQLiteConnection> GetReadOnlySqLiteConnection();
    static int GetConfigVersion();
    // Rows of a raw query, walked lazily; the connection's lock is held while walking. With no open
    // database the sequence is empty. Prefer the bound-parameter form for any value in the SQL.
    static DeferredQuery CustomExecuteDeferredQuery(std::string sql);
    static DeferredQuery CustomExecuteDeferredQuery(std::string sql, SqlParams params);

    template <class T>
    static std::vector<T> GetTableList() {
        return ReadTable<T>("list");
    }
    template <class T>
    static std::vector<T> GetTableEnumerable() {
        return ReadTable<T>("enumerable");
    }
    template <class T>
    static std::string GetTableName() {
        return T::Schema().tableName;
    }

    static void LogAppAction(const std::string& action, const AbActionValue& value = nullptr);
    static void LogFeatureAction(const std::string& featureId, const std::string& action,
                                 const AbActionValue& value = nullptr);
    static std::map<std::string, std::string> GetAbAppliedCombDict();
    static void ClearConfigCacheData();

    // --- typed getters ---
    using ConfigValue = std::variant<bool, int, std::vector<int>, float, std::vector<float>, std::string,
                                     std::vector<std::string>>;

    // The row of T with that key (exact match), or none. Logs once per missing key.
    template <class T>
    static std::optional<T> GetConfigModel(std::string_view key) {
        const T* row = _FindConfigRow<T>(key);
        return row ? std::optional<T>(*row) : std::nullopt;
    }

    template <class T, class V>
    static V GameConfigResult(std::string_view key, const V& defaultValue);
    template <class T, class V>
    static V GroupConfigResult(std::string_view key, const std::function<std::string(const T&)>& selector,
                               const V& defaultValue);
    template <class V>
    static V GetTResultValueWithStr(std::string_view text, const V& defaultValue);

    static bool GameConfigBoolValue(std::string_view key, bool d) {
        return GameConfigResult<KPConfigGame, bool>(key, d);
    }
    static int GameConfigIntValue(std::string_view key, int d) {
        return GameConfigResult<KPConfigGame, int>(key, d);
    }
    static std::vector<int> GameConfigIntArrayValue(std::string_view key, const std::vector<int>& d = {}) {
        return GameConfigResult<KPConfigGame, std::vector<int>>(key, d);
    }
    static float GameConfigFloatValue(std::string_view key, float d) {
        return GameConfigResult<KPConfigGame, float>(key, d);
    }
    static std::vector<float> GameConfigFloatArrayValue(std::string_view key,
                                                        const std::vector<float>& d = {}) {
        return GameConfigResult<KPConfigGame, std::vector<float>>(key, d);
    }
    static std::string GameConfigStringValue(std::string_view key, const std::string& d = {}) {
        return GameConfigResult<KPConfigGame, std::string>(key, d);
    }
    static std::vector<std::string> GameConfigStringArrayValue(std::string_view key,
                                                               const std::vector<std::string>& d = {}) {
        return GameConfigResult<KPConfigGame, std::vector<std::string>>(key, d);
    }

    template <class T>
    static bool GetConfigBoolValue(std::string_view k, bool d) {
        return GameConfigResult<T, bool>(k, d);
    }
    template <class T>
    static int GetConfigIntValue(std::string_view k, int d) {
        return GameConfigResult<T, int>(k, d);
    }
    template <class T>
    static std::vector<int> GetConfigIntArrayValue(std::string_view k, const std::vector<int>& d) {
        return GameConfigResult<T, std::vector<int>>(k, d);
    }
    template <class T>
    static float GetConfigFloatValue(std::string_view k, float d) {
        return GameConfigResult<T, float>(k, d);
    }
    template <class T>
    static std::vector<float> GetConfigFloatArrayValue(std::string_view k, const std::vector<float>& d) {
        return GameConfigResult<T, std::vector<float>>(k, d);
    }
    template <class T>
    static std::string GetConfigStringValue(std::string_view k, const std::string& d) {
        return GameConfigResult<T, std::string>(k, d);
    }
    template <class T>
    static std::vector<std::string> GetConfigStringArrayValue(std::string_view k,
                                                              const std::vector<std::string>& d) {
        return GameConfigResult<T, std::vector<std::string>>(k, d);
    }

    // --- internals, public for the submodules' tests and the benchmark ---
    bool _SyncRemoteConfigData(bool allTables, const std::string& source);
    bool _SyncAbConfig(const std::string& source);
    std::vector<std::string> GetAbModifiedCsvNameList() const;

private:
    // Every row of T's table; `what` names the caller in the error line.
    template <class T>
    static std::vector<T> ReadTable(const char* what) {
        auto& q = Instance();
        if (!IsInitializeFinished() || !q._connection) return {};
        try {
            return TableMapping<T>::List(*q._connection);
        } catch (const std::exception& e) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Quillon,
                            std::string("query table ") + what + " err : " + e.what());
            return {};
        }
    }
    friend class QuillonTestAccess;
    KPQuillon();

    struct ParsedTable {
        std::string csvName;
        std::shared_ptr<ParsedRows> rows;
    };
    struct ParsedAbRecord {
        std::string sql;
        SqlParams args;
        std::shared_ptr<ParsedRows> row;
        std::string csvName;
    };

    void _Initialize(Action finishAction);
    void _SetupUserStatus();
    void _OpenDatabase();
    // The configuration database, opened and checked whole; throws when it is damaged.
    static std::shared_ptr<SQLiteConnection> OpenCheckedDatabase();
    void _DiscardDatabaseFile();
    void _OnConfigReport(int status);
    void _OnAbTestReport(int status);
    void _AsyncWaitForTimeout();
    void _AsyncWaitForTimeoutFinish();
    void _SubmoduleInitializeFinish();
    void _TrySyncData();
    void _TrySyncDataWithNewUser(const std::string& source);
    void _TrySyncDataWithNormalUser();
    void _OnInitializeFinished();
    void _ApplyLateData();
    // None when any table is refused: an update is applied whole or not at all.
    std::optional<std::vector<ParsedTable>> _ParseConfigModels(const CsvContents& contents,
                                                               const std::string& source);
    void _BuildTableTextCheck();
    bool _SyncConfigDataToDb(const std::vector<ParsedTable>& parsed);
    std::optional<ParsedAbRecord> _ParseAbRecord(const std::string& record);
    std::optional<ParsedTable> _ParseAbCsvFile(const std::string& path);
    void _AddAbModifiedCsvNames(const std::vector<std::string>& names);
    void _SendEvent(const std::string& name);
    const KPCSVFileInfo* _FindCsvInfo(const std::string& csvName) const;
    bool _BothSubmodulesSucceeded() const;
    std::string _UserSource() const;

    template <class T>
    const std::vector<T>* _CachedRows();
    // Points into the row cache: valid until the caches are cleared.
    template <class T>
    static const T* _FindConfigRow(std::string_view key);
    void _ReportMissingKey(std::string_view key, const std::string& typeName);

    std::string _LogTag = "QuillonLog";
    std::shared_ptr<SQLiteConnection> _connection;
    Action _initializeFinishAction;
    std::vector<std::pair<int, Action>> _dataUpdateActionList;
    int _nextCallbackToken = 1;
    std::vector<std::pair<std::string, KPCSVFileInfo>> _csvFileNameModelMap;
    QuillonInitializeStatus _initializeStatus = QuillonInitializeStatus::NotStart;
    QuillonSubmoduleStatus _configStatus = QuillonSubmoduleStatus::Unknown;
    QuillonSubmoduleStatus _abTestStatus = QuillonSubmoduleStatus::Unknown;
    bool _isFirstInstall = false;
    bool _isUpgradeUser = false;
    bool _isConfigSynced = false;
    bool _remoteSyncSucceeded = false;
    std::chrono::steady_clock::time_point _stopwatch;
    std::chrono::steady_clock::time_point _configStopwatch;
    std::chrono::steady_clock::time_point _abStopwatch;

    std::shared_ptr<IRemoteConfigSubmodule> _remote;
    std::shared_ptr<IAbTestSubmodule> _abTest;
    DelayScheduler _scheduler;
    EventSink _eventSink;
    EventWithParamsSink _eventWithParamsSink;
    std::string _applicationVersion;
    std::string _remoteConfigUrl;
    TableTextCheck _tableTextCheck;

    // Caches (live until ClearConfigCacheData).
    std::unordered_set<std::string> ReportedKeyList;
    std::unordered_map<std::string, ConfigValue> ConfigDictionary;
    std::unordered_map<std::string, std::shared_ptr<void>> ModelListDictionary;
};

// ---- template definitions ----

template <class T>
const std::vector<T>* KPQuillon::_CachedRows() {
    const std::string& typeName = T::Schema().typeName;
    if (auto it = ModelListDictionary.find(typeName); it != ModelListDictionary.end())
        return static_cast<const std::vector<T>*>(it->second.get());
    if (!_connection) return nullptr;
    try {
        auto rows = std::make_shared<std::vector<T>>(TableMapping<T>::List(*_connection));
        const std::vector<T>* raw = rows.get();
        ModelListDictionary.emplace(typeName, std::move(rows));
        return raw;
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Quillon,
                        std::string("query table config err : ") + e.what());
        return nullptr;
    }
}

template <class T>
const T* KPQuillon::_FindConfigRow(std::string_view key) {
    static_assert(std::is_base_of_v<IConfigGroup, T>, "key-value rows implement IConfigGroup");
    auto& q = Instance();
    if (!IsInitializeFinished()) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Quillon, "initialize not finish : " + std::string(key));
        return nullptr;
    }
    if (const auto* rows = q._CachedRows<T>()) {
        for (const auto& row : *rows)
            if (row.Key == key) return &row;
    }
    q._ReportMissingKey(key, T::Schema().typeName);
    return nullptr;
}

template <class V>
V KPQuillon::GetTResultValueWithStr(std::string_view text, const V& defaultValue) {
    if (text.empty()) return defaultValue;
    if constexpr (std::is_same_v<V, bool>) {
        std::string upper(text);
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "T" || upper == "TRUE" || upper == "1" || upper == "YES") return true;
        if (upper == "F" || upper == "FALSE" || upper == "0" || upper == "NO") return false;
        return defaultValue;
    } else if constexpr (std::is_same_v<V, int>) {
        int v = 0;
        return cell::ParseInt32(text, v) ? v : defaultValue;
    } else if constexpr (std::is_same_v<V, float>) {
        float v = 0;
        return cell::ParseFloat(text, v) ? v : defaultValue;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return std::string(text);
    } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
        std::vector<std::string> out;
        std::size_t start = 0;
        while (true) {
            const std::size_t bar = text.find('|', start);
            out.emplace_back(
                text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        return out;
    } else if constexpr (std::is_same_v<V, std::vector<int>> || std::is_same_v<V, std::vector<float>>) {
        using E = typename V::value_type;
        V out;
        for (const auto& piece : GetTResultValueWithStr<std::vector<std::string>>(text, {})) {
            E v{};
            bool ok = false;
            if constexpr (std::is_same_v<E, int>) ok = cell::ParseInt32(piece, v);
            else ok = cell::ParseFloat(piece, v);
            if (!ok) return defaultValue;
            out.push_back(v);
        }
        return out;
    } else {
        return defaultValue;
    }
}

template <class T, class V>
V KPQuillon::GameConfigResult(std::string_view key, const V& defaultValue) {
    const T* row = _FindConfigRow<T>(key);
    if (!row) return defaultValue;
    auto& q = Instance();
    std::string cacheKey;
    cacheKey.reserve(T::Schema().typeName.size() + 1 + key.size());
    cacheKey.append(T::Schema().typeName).append("_").append(key);
    if (auto it = q.ConfigDictionary.find(cacheKey); it != q.ConfigDictionary.end()) {
        if (const V* cached = std::get_if<V>(&it->second)) return *cached;
    }
    V value = GetTResultValueWithStr<V>(row->Value, defaultValue);
    q.ConfigDictionary.insert_or_assign(std::move(cacheKey), value);
    return value;
}

template <class T, class V>
V KPQuillon::GroupConfigResult(std::string_view key, const std::function<std::string(const T&)>& selector,
                               const V& defaultValue) {
    const T* row = _FindConfigRow<T>(key);
    if (!row) return defaultValue;
    auto& q = Instance();
    const std::string text = selector ? selector(*row) : std::string();
    std::string cacheKey = T::Schema().typeName + "_" + std::string(key) + "_" + text;
    if (auto it = q.ConfigDictionary.find(cacheKey); it != q.ConfigDictionary.end()) {
        if (const V* cached = std::get_if<V>(&it->second)) return *cached;
    }
    V value = GetTResultValueWithStr<V>(text, defaultValue);
    q.ConfigDictionary.insert_or_assign(std::move(cacheKey), value);
    return value;
}

}  // namespace sol
