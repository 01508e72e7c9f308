/*
 * Runs the start-up of the configuration service and brings its SQLite tables up to date with
 * remote tables and A/B data. _Initialize sorts the user into new, upgraded or returning, opens
 * the database, starts both submodules and arms a timeout; the second report or the timeout,
 * whichever is first, writes the data and ends start-up. The sync passes write remote tables
 * before A/B changes, which alter rows of those tables. For new and upgraded users, data that
 * arrives after the timeout goes through _ApplyLateData. Wiring belongs before Initialize, which
 * hands sinks, URL and table names to the submodules it creates.
 */
#include "config/quillon/kp_quillon.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <fstream>

#include "config/abtest/ab_events_helper.h"
#include "config/abtest/kp_ab_test_manager.h"
#include "config/db/kp_db_util.h"
#include "config/remote/kp_remote_config_manager.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/routines/timers.h"
#include "foundation/prefs/kp_preferences.h"

namespace sol {

namespace {

constexpr int kDomain = KPErrorDomain::KPErrorDomain_Quillon;

// Owns the single instance. Returning the slot itself lets ResetForTests empty it and lets
// Instance fill it again later.
std::unique_ptr<KPQuillon>& Slot() {
    static std::unique_ptr<KPQuillon> instance;
    // Kept: its reset also cancels its delayed actions and closes its database.
    static const engine::ProcessState::Kept kept("sol::KPQuillon", [] { KPQuillon::ResetForTests(); });
    return instance;
}

long long ElapsedMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
        .count();
}

const char* BoolText(bool b) { return b ? "True" : "False"; }

// Fail and Unknown both give false, so a submodule that has not reported yet holds back whatever
// needs both of them.
bool Succeeded(QuillonSubmoduleStatus s) {
    return s == QuillonSubmoduleStatus::SuccessNotUpdate || s == QuillonSubmoduleStatus::SuccessUpdated;
}

// Cuts text at each sep. With "@", the text "a@@b" gives "a", "", "b", or just "a", "b" when
// dropEmpty is set; an empty text gives one empty piece unless dropEmpty is set. sep must not be
// empty: the search would find it at the same position for ever.
std::vector<std::string> Split(const std::string& text, const std::string& sep, bool dropEmpty) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = text.find(sep, start);
        std::string piece = text.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        if (!(dropEmpty && piece.empty())) out.push_back(std::move(piece));
        if (pos == std::string::npos) break;
        start = pos + sep.size();
    }
    return out;
}

// Searches on from the place of the last erase, so a match that only forms by joining text before
// that place stays: removing ".csv" from ".c.csvsv" leaves ".csv". An empty what would never end
// the loop.
void RemoveAll(std::string& s, const std::string& what) {
    for (std::size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos))
        s.erase(pos, what.size());
}

// Removes the two spellings wherever they stand in the name, not just at its end. Mixed case such
// as ".Csv" is kept.
std::string StripCsvExtension(std::string name) {
    RemoveAll(name, ".csv");
    RemoveAll(name, ".CSV");
    return name;
}

}  // namespace

const char* ToString(QuillonInitializeStatus s) {
    switch (s) {
        case QuillonInitializeStatus::NotStart:
            return "NotStart";
        case QuillonInitializeStatus::During:
            return "During";
        case QuillonInitializeStatus::FinishWithoutTimeout:
            return "FinishWithoutTimeout";
        case QuillonInitializeStatus::FinishWithTimeout:
            return "FinishWithTimeout";
        case QuillonInitializeStatus::DataUpdated:
            return "DataUpdated";
    }
    // Reached only by a value that is none of the enumerators, for example one made by a cast.
    return "Unknown";
}

const char* ToString(QuillonSubmoduleStatus s) {
    switch (s) {
        case QuillonSubmoduleStatus::Unknown:
            return "Unknown";
        case QuillonSubmoduleStatus::Fail:
            return "Fail";
        case QuillonSubmoduleStatus::SuccessNotUpdate:
            return "SuccessNotUpdate";
        case QuillonSubmoduleStatus::SuccessUpdated:
            return "SuccessUpdated";
    }
    return "Unknown";
}

// Turns a submodule's integer code into a status. Codes outside 0 to 2, including the -1 the
// stored-status getters give without a submodule, become Unknown, which the start-up logic treats
// as "no report yet".
QuillonSubmoduleStatus ToSubmoduleStatus(int value) {
    switch (value) {
        case 0:
            return QuillonSubmoduleStatus::Fail;
        case 1:
            return QuillonSubmoduleStatus::SuccessNotUpdate;
        case 2:
            return QuillonSubmoduleStatus::SuccessUpdated;
        default:
            return QuillonSubmoduleStatus::Unknown;
    }
}

KPQuillon::KPQuillon() {
#ifdef SOL_VERSION_NAME
    // Without the define the version keeps its initial value until SetApplicationVersion is
    // called, and _SetupUserStatus compares whatever is set by then.
    _applicationVersion = SOL_VERSION_NAME;
#endif
}

// Creates the instance on first use, and again after ResetForTests; a new instance has none of the
// earlier wiring.
KPQuillon& KPQuillon::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new KPQuillon());
    return *slot;
}

void KPQuillon::ResetForTests() {
    // The pending timeout captures the raw instance pointer and is registered with it as owner, so
    // it has to be cancelled while the instance still exists.
    if (Slot()) engine::Timers::CancelAll(Slot().get());
    Slot().reset();
    AbEventsHelper::ResetForTests();
    // Comes after the instance is gone, so the instance's own reference to the connection has
    // already been released.
    KPDBUtil::RemoveSqLiteConnection(RawDbName);
}

// ---------------------------------------------------------------- wiring

void KPQuillon::SetCsvModelTypeMapper(const CsvModelTypeMap& map) {
    auto& q = Instance();
    // Replaces the whole registration. The 3 becomes ParseStartIndex, which is passed to each
    // table's check and parse. A table check built earlier keeps the old list until _Initialize
    // builds it anew.
    q._csvFileNameModelMap.clear();
    for (const auto& [name, type] : map) q._csvFileNameModelMap.emplace_back(name, KPCSVFileInfo{3, type});
}

void KPQuillon::SetRemoteConfigSubmodule(std::shared_ptr<IRemoteConfigSubmodule> s) {
    Instance()._remote = std::move(s);
}
void KPQuillon::SetAbTestSubmodule(std::shared_ptr<IAbTestSubmodule> s) { Instance()._abTest = std::move(s); }
void KPQuillon::SetDelayScheduler(DelayScheduler s) { Instance()._scheduler = std::move(s); }
void KPQuillon::SetEventSink(EventSink s, EventWithParamsSink withParams) {
    Instance()._eventSink = std::move(s);
    Instance()._eventWithParamsSink = std::move(withParams);
}
void KPQuillon::SetApplicationVersion(std::string v) { Instance()._applicationVersion = std::move(v); }
void KPQuillon::SetRemoteConfigUrl(std::string url) { Instance()._remoteConfigUrl = std::move(url); }

// Gives null both for an unknown name and for one registered without a row type. The pointer leads
// into _csvFileNameModelMap, so it must not be kept across SetCsvModelTypeMapper.
const KPCSVFileInfo* KPQuillon::_FindCsvInfo(const std::string& csvName) const {
    for (const auto& [name, info] : _csvFileNameModelMap)
        if (name == csvName && info.RelatedModelType) return &info;
    return nullptr;
}

void KPQuillon::_SendEvent(const std::string& name) {
    if (_eventSink) _eventSink(name);
}

bool KPQuillon::_BothSubmodulesSucceeded() const {
    return Succeeded(_configStatus) && Succeeded(_abTestStatus);
}

// A label for the log lines. The callers use it only when one of the two user flags is set, so a
// returning user never gets "UpgradeUser" here.
std::string KPQuillon::_UserSource() const { return _isFirstInstall ? "NewUser" : "UpgradeUser"; }

// ---------------------------------------------------------------- state

bool KPQuillon::IsInitializeFinished() {
    const auto s = Instance()._initializeStatus;
    return s == QuillonInitializeStatus::FinishWithoutTimeout ||
           s == QuillonInitializeStatus::FinishWithTimeout || s == QuillonInitializeStatus::DataUpdated;
}

// DataUpdated counts as a timeout too, because it can be entered only from FinishWithTimeout.
bool KPQuillon::IsQuillonTimeout() {
    const auto s = Instance()._initializeStatus;
    return s == QuillonInitializeStatus::FinishWithTimeout || s == QuillonInitializeStatus::DataUpdated;
}

QuillonInitializeStatus KPQuillon::GetInitializeStatus() { return Instance()._initializeStatus; }
QuillonSubmoduleStatus KPQuillon::GetConfigStatus() { return Instance()._configStatus; }
QuillonSubmoduleStatus KPQuillon::GetAbTestStatus() { return Instance()._abTestStatus; }
// Asks the submodule for the code it holds itself, which can differ from the last report kept in
// _configStatus. -1 means there is no submodule.
int KPQuillon::GetConfigStoredStatus() {
    auto remote = Instance()._remote;
    return remote ? remote->GetUpdateStatusCode() : -1;
}
int KPQuillon::GetAbTestStoredStatus() {
    auto ab = Instance()._abTest;
    return ab ? ab->GetUpdateStatusCode() : -1;
}

// Builds the check on demand, so it can be asked for before Initialize. A check handed out shares
// its entries by shared pointer and does not refer to the instance.
TableTextCheck KPQuillon::GetTableTextCheck() {
    auto& q = Instance();
    if (!q._tableTextCheck) q._BuildTableTextCheck();
    return q._tableTextCheck;
}

// Takes a snapshot of the registered tables. The header line of each CSV file in the package
// supplies extra column names for that table's check; if the file is absent, the list stays empty
// and the check runs without them.
void KPQuillon::_BuildTableTextCheck() {
    struct Entry {
        const ConfigTableType* type = nullptr;
        int startIndex = 3;
        std::vector<std::string> extraColumns;
    };
    // Built once and never changed, so downloads may use it from the network thread.
    auto entries = std::make_shared<std::map<std::string, Entry>>();
    for (const auto& [name, info] : _csvFileNameModelMap) {
        if (!info.RelatedModelType) continue;
        Entry e{info.RelatedModelType, info.ParseStartIndex, {}};
        std::ifstream shipped(engine::platform::PackageDir() / "CSV" / (name + ".csv"));
        std::string header;
        if (shipped && std::getline(shipped, header)) {
            // A UTF-8 byte order mark would otherwise become part of the first column's name.
            if (header.rfind("\xEF\xBB\xBF", 0) == 0) header.erase(0, 3);
            e.extraColumns = KPCSVUtil::HeaderOf(header);
        }
        entries->emplace(name, std::move(e));
    }
    _tableTextCheck = [entries](const std::string& table, std::string_view text, std::string* why) {
        auto it = entries->find(table);
        if (it == entries->end()) {
            if (why) *why = "not a registered table";
            return false;
        }
        const Entry& e = it->second;
        // A row type without a check function lets any text pass here, which leaves its parse
        // function as the only test.
        if (!e.type->check) return true;
        return e.type->check(text, e.startIndex, e.extraColumns, why);
    };
}
bool KPQuillon::IsFirstInstall() { return Instance()._isFirstInstall; }
bool KPQuillon::IsUpgradeUser() { return Instance()._isUpgradeUser; }

// Tokens come from a counter that only goes up, so a token that was already removed matches no
// later callback. The actions run in the order they were added, and only when _ApplyLateData has
// brought in late data.
int KPQuillon::AddDataUpdateCallBack(Action action) {
    auto& q = Instance();
    const int token = q._nextCallbackToken++;
    q._dataUpdateActionList.emplace_back(token, std::move(action));
    return token;
}

void KPQuillon::RemoveDataUpdateCallBack(int token) {
    auto& list = Instance()._dataUpdateActionList;
    list.erase(std::remove_if(list.begin(), list.end(), [token](const auto& e) { return e.first == token; }),
               list.end());
}

// Hands out the same connection the syncs write through. It is null before the database is opened
// and stays null when opening failed.
std::shared_ptr<SQLiteConnection> KPQuillon::GetReadOnlySqLiteConnection() { return Instance()._connection; }

int KPQuillon::GetConfigVersion() {
    auto& q = Instance();
    return q._remote ? q._remote->GetConfigVersion() : -1;
}

DeferredQuery KPQuillon::CustomExecuteDeferredQuery(std::string sql) {
    return CustomExecuteDeferredQuery(std::move(sql), {});
}

DeferredQuery KPQuillon::CustomExecuteDeferredQuery(std::string sql, SqlParams params) {
    // The query gets the connection as it is now, which may be null; a database opened afterwards
    // does not reach a query made earlier.
    return DeferredQuery(Instance()._connection, std::move(sql), std::move(params));
}

void KPQuillon::LogAppAction(const std::string& action, const AbActionValue& value) {
    if (auto ab = Instance()._abTest) ab->LogAppAction(action, value);
}

void KPQuillon::LogFeatureAction(const std::string& featureId, const std::string& action,
                                 const AbActionValue& value) {
    if (auto ab = Instance()._abTest) ab->LogFeatureAction(featureId, action, value);
}

std::map<std::string, std::string> KPQuillon::GetAbAppliedCombDict() {
    auto ab = Instance()._abTest;
    return ab ? ab->GetAbAppliedCombDict() : std::map<std::string, std::string>{};
}

// _ApplyLateData calls this after the tables were written and before the callbacks run, so that
// readers do not meet cached rows of the old data.
void KPQuillon::ClearConfigCacheData() {
    auto& q = Instance();
    q.ModelListDictionary.clear();
    q.ConfigDictionary.clear();
}

void KPQuillon::_ReportMissingKey(std::string_view key, const std::string& typeName) {
    // The insert reports true only for a new key, so a key is logged once. The type is not part of
    // the entry: the same key missing for a second type stays silent.
    if (!ReportedKeyList.insert(std::string(key)).second) return;
    KPLog::LogFatal(kDomain, "config key 404 : " + std::string(key) + " - " + typeName);
}

// ---------------------------------------------------------------- start-up

void KPQuillon::Initialize(Action finishAction) { Instance()._Initialize(std::move(finishAction)); }

void KPQuillon::_Initialize(Action finishAction) {
    // Start-up runs once per instance. A later call returns here, and its finishAction is dropped
    // without being called.
    if (_initializeStatus != QuillonInitializeStatus::NotStart) return;
    KPLog::Log(_LogTag + " Initialize ========================= begin:");
    _stopwatch = std::chrono::steady_clock::now();
    _initializeFinishAction = std::move(finishAction);
    // Set before the submodules start: if one reports from inside Init, _SubmoduleInitializeFinish
    // ends start-up only when it finds During.
    _initializeStatus = QuillonInitializeStatus::During;
    std::vector<std::string> names;
    for (const auto& e : _csvFileNameModelMap) names.push_back(e.first);
    // Has to come before the submodules are created, as both of them are given this check.
    _BuildTableTextCheck();
    // A submodule set from outside is used as it is. Table names, check, sink and URL go only to
    // the ones created here.
    if (!_remote) {
        auto remote = std::make_shared<KPRemoteConfigManager>();
        remote->SetRegisteredTables(names);
        remote->SetTableCheck(_tableTextCheck);
        remote->SetEventSink(_eventSink);
        remote->SetBaseUrl(_remoteConfigUrl);
        _remote = remote;
    }
    if (!_abTest) {
        auto ab = std::make_shared<KPABTestManager>();
        ab->SetRegisteredTables(names);
        ab->SetTableCheck(_tableTextCheck);
        // The sink that takes parameters has precedence. With only the plain sink set, the event's
        // name is passed on and its parameters are dropped.
        if (_eventWithParamsSink) ab->SetEventSink(_eventWithParamsSink);
        else if (_eventSink)
            ab->SetEventSink(
                [sink = _eventSink](const std::string& name, const AbEventParams&) { sink(name); });
        _abTest = ab;
    }

    // Decides the two flags that Init, the length of the wait and the kind of sync depend on, so
    // it comes first. For a returning user it also opens the database.
    _SetupUserStatus();
    if (_isFirstInstall) _SendEvent("quillon_enter");

    // Must precede both Init calls, because a report may write tables at once. It does nothing if
    // _SetupUserStatus left a connection open.
    _OpenDatabase();

    _configStopwatch = std::chrono::steady_clock::now();
    // An exception from one Init does not keep the other from starting. A submodule that threw
    // before reporting stays Unknown, and the wait below ends start-up without it.
    try {
        _remote->Init(_isFirstInstall, _isUpgradeUser, [this](int s) { _OnConfigReport(s); });
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("KPRemoteConfigManager.init : ") + e.what());
    }
    _abStopwatch = std::chrono::steady_clock::now();
    try {
        _abTest->Init(_isFirstInstall, _isUpgradeUser, [this](int s) { _OnAbTestReport(s); });
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("KPABTestManager.init : ") + e.what());
    }
    // Stays last: for a returning user the wait is 0 and start-up ends inside this call, so both
    // submodules must have had their chance to report during Init.
    _AsyncWaitForTimeout();
}

void KPQuillon::_OpenDatabase() {
    const std::string path = KPDBUtil::GetDbFullPath(RawDbName);
    engine::LogInfo(_LogTag + " databasePath : " + path);
    // A first failure discards the file, and the second attempt starts with a new one. Only new
    // and upgraded users arrive here without a connection, and their first sync asks for all
    // tables, so an empty database gets filled.
    for (int attempt = 0; attempt < 2 && !_connection; ++attempt) {
        try {
            _connection = OpenCheckedDatabase();
        } catch (const std::exception& e) {
            KPLog::LogFatal(kDomain, std::string("CreateSQLiteConnection : ") + e.what());
            _DiscardDatabaseFile();
        }
    }
    // Without a database start-up still ends: reads give their defaults.
}

// Returns a connection that passed the integrity check, or throws. It deletes nothing itself: both
// callers catch the exception and call _DiscardDatabaseFile.
std::shared_ptr<SQLiteConnection> KPQuillon::OpenCheckedDatabase() {
    auto connection = KPDBUtil::GetSqLiteConnection(RawDbName);
    // Declared after connection, so the lock is released before this reference to the connection
    // goes away.
    std::lock_guard lock(connection->Mutex());
    // A damaged file fails here rather than in every later read. The tables can always be
    // rebuilt from their CSV copies, so a write-ahead log without a sync per commit is enough:
    // it keeps the database whole across a kill and makes the first fill fast.
    bool sound = false;
    {
        // The inner block finalizes the statement at its end. After one step the statement is
        // still active, and SQLite does not switch to WAL while another statement is reading.
        SQLite::Statement check(connection->Db(), "PRAGMA quick_check");
        // For a sound database SQLite answers with a single row "ok"; otherwise the rows describe
        // the damage.
        sound = check.executeStep() && check.getColumn(0).getString() == "ok";
    }
    if (!sound) {
        KPDBUtil::RemoveSqLiteConnection(RawDbName);
        throw std::runtime_error("RawDatabase failed its integrity check");
    }
    connection->Db().exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    return connection;
}

namespace {

// One absent column is enough for false, while additional columns in the database do not matter. A
// table that does not exist is caught by the caller before this is asked.
bool HasColumns(SQLiteConnection& c, const ConfigTableType& type) {
    const std::vector<std::string> present = c.ColumnNames(type.tableName);
    for (const auto& column : type.columns)
        if (!ContainsIdent(present, column)) return false;
    return true;
}

}  // namespace

void KPQuillon::_DiscardDatabaseFile() {
    // The connection is released before the files are touched, since on some platforms an open
    // file cannot be deleted.
    _connection.reset();
    KPDBUtil::RemoveSqLiteConnection(RawDbName);
    const std::string path = KPDBUtil::GetDbFullPath(RawDbName);
    // With an empty path the loop below would remove files named just "-wal" or "-journal" in the
    // working directory.
    if (path.empty()) return;
    std::error_code ec;
    // A folder in the database's place is not ours to delete: it moves aside.
    if (std::filesystem::is_directory(path, ec)) {
        const auto aside = engine::platform::MoveAside(path, ".damaged");
        KPLog::LogFatal(kDomain,
                        "RawDatabase path is a folder; moved to " + (aside ? aside->string() : "nowhere"));
    }
    // The side files go too: a write-ahead log or journal left from the old database does not
    // belong to the new one. Errors end up in ec and are ignored, which covers files that do not
    // exist.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
}

// Sorts this start into one of three cases. No saved version or no sync mark means first install;
// a saved version that differs from the current one means upgrade; an equal one means returning
// user, whose tables are then checked and who is turned into a first install if they are
// incomplete.
void KPQuillon::_SetupUserStatus() {
    const std::string savedVersion = KPPreferences::GetString(QuillonConstant::ApplicationVersionKey, "");
    const int syncMark = KPPreferences::GetInt(QuillonConstant::SyncAssetDataSuccKey, -1);
    // The mark is written only after a successful remote sync in _TrySyncDataWithNewUser. A first
    // start that never filled its tables therefore counts as a first install again.
    if (savedVersion.empty() || syncMark < 1) {
        _isFirstInstall = true;
        _isUpgradeUser = false;
    } else {
        _isUpgradeUser = savedVersion != _applicationVersion;
    }
    if (!_isFirstInstall && !_isUpgradeUser) {
        try {
            const std::string path = KPDBUtil::GetDbFullPath(RawDbName);
            std::error_code ec;
            // Looked up before the open, which may create the file; the value is only used in the
            // log message below.
            const bool dbExists = std::filesystem::exists(path, ec);
            // The query below runs on _connection, so it has to be set by then. _OpenDatabase
            // later finds it and skips its attempts.
            if (!_connection) _connection = OpenCheckedDatabase();
            std::unordered_set<std::string> tables;
            for (const auto& row :
                 CustomExecuteDeferredQuery(" SELECT name FROM sqlite_master WHERE type='table' "))
                if (!row.empty())
                    if (const auto* name = std::get_if<std::string>(&row[0])) tables.insert(*name);
            std::string missing;
            for (const auto& [name, info] : _csvFileNameModelMap) {
                if (!info.RelatedModelType) continue;
                const ConfigTableType& type = *info.RelatedModelType;
                // A table without a column its rows have (an older or damaged file) answers no
                // query of that row type: it is rebuilt like a missing one.
                if (!tables.count(type.tableName) || !HasColumns(*_connection, type))
                    missing += type.tableName + "  ";
            }
            if (!missing.empty()) {
                // Treating the user as new makes _TrySyncData ask for the full set of tables, and
                // it also brings the longer wait and the first-install events.
                _isFirstInstall = true;
                KPLog::LogFatal(kDomain, "_SetupUserStatus 数据表缺失：{0} dbExists:{1} + dbPath:{2}",
                                missing, dbExists, path);
                engine::LogInfo("_SetupUserStatus 数据表缺失：" + missing);
            }
        } catch (const std::exception& e) {
            KPLog::LogFatal(kDomain, std::string("_SetupUserStatus ") + e.what());
            // A database that cannot be read is started anew and filled like on a first install,
            // instead of serving defaults for good.
            _DiscardDatabaseFile();
            _isFirstInstall = true;
        }
    }
    KPLog::Log(_LogTag + "  savedVersion : " + savedVersion + " curVersion :" + _applicationVersion +
               " SyncAssetDataSucc :" + std::to_string(syncMark));
    KPLog::Log(_LogTag + "  isFirstInstall : " + BoolText(_isFirstInstall) +
               " isUpgradeUser :" + BoolText(_isUpgradeUser));
}

void KPQuillon::_OnConfigReport(int status) {
    _configStatus = ToSubmoduleStatus(status);
    KPLog::Log(
        FormatComposite("{0} _Initialize Config init status {1} time: {2}ms",
                        {_LogTag, ToString(_configStatus), std::to_string(ElapsedMs(_configStopwatch))}));
    // May end start-up and run the whole sync inside this call, so the condition below has to be
    // tested after it.
    _SubmoduleInitializeFinish();
    // Still true when, for example, A/B has not reported yet: the remote tables are then written
    // at once instead of waiting. If that works, _isConfigSynced is set and the sync at the end of
    // start-up asks only for updated tables.
    if ((_isFirstInstall || _isUpgradeUser) && !_isConfigSynced && _connection) {
        if (_SyncRemoteConfigData(true, _UserSource())) _remoteSyncSucceeded = true;
    }
}

// Unlike a config report, this one writes nothing by itself: A/B data is applied only in a sync
// that has dealt with the remote tables first.
void KPQuillon::_OnAbTestReport(int status) {
    _abTestStatus = ToSubmoduleStatus(status);
    KPLog::Log(FormatComposite("{0} _Initialize AbTest init status {1} time: {2}ms",
                               {_LogTag, ToString(_abTestStatus), std::to_string(ElapsedMs(_abStopwatch))}));
    _SubmoduleInitializeFinish();
}

void KPQuillon::_AsyncWaitForTimeout() {
    // A returning user already has usable tables and does not wait; start-up then ends
    // synchronously within this call.
    const int ms = (_isFirstInstall || _isUpgradeUser) ? kFirstStartWaitMs : 0;
    KPLog::Log(_LogTag + "  AsyncWaitForTimeout : " + std::to_string(ms));
    if (ms == 0) {
        _AsyncWaitForTimeoutFinish();
        return;
    }
    auto action = [this] { _AsyncWaitForTimeoutFinish(); };
    if (_scheduler) {
        _scheduler(ms, action);
    } else {
        // Registered with this as owner, which is what lets ResetForTests cancel it. The timer
        // takes seconds, so 1500 ms is passed as 1.5.
        engine::Timers::After(this, ms / 1000.0, action, engine::TimeKind::Unscaled);
    }
}

void KPQuillon::_AsyncWaitForTimeoutFinish() {
    // The timer also fires when both reports came in time. The status has moved on by then, and
    // nothing may run twice.
    if (_initializeStatus != QuillonInitializeStatus::During) return;
    _initializeStatus = QuillonInitializeStatus::FinishWithTimeout;
    // A timeout still applies whatever the submodules can supply at this moment, so a new user
    // gets tables even if no report has come.
    _TrySyncData();
    _OnInitializeFinished();
}

// Runs after each report and does nothing until both statuses are known. Then it ends start-up if
// that is still going on, or applies late data if the timeout was first. For a returning user a
// report after the timeout changes no table in this run.
void KPQuillon::_SubmoduleInitializeFinish() {
    if (_configStatus == QuillonSubmoduleStatus::Unknown || _abTestStatus == QuillonSubmoduleStatus::Unknown)
        return;
    if (_initializeStatus == QuillonInitializeStatus::During) {
        _initializeStatus = QuillonInitializeStatus::FinishWithoutTimeout;
        _TrySyncData();
        _OnInitializeFinished();
        return;
    }
    if ((_isFirstInstall || _isUpgradeUser) &&
        _initializeStatus == QuillonInitializeStatus::FinishWithTimeout) {
        // Asks for the codes the submodules hold, not the reported statuses, so only data they
        // still mark as updated triggers a late write.
        const bool abUpdated = _abTest && _abTest->GetUpdateStatusCode() ==
                                              static_cast<int>(QuillonSubmoduleStatus::SuccessUpdated);
        const bool remoteUpdated = _remote && _remote->GetUpdateStatusCode() ==
                                                  static_cast<int>(QuillonSubmoduleStatus::SuccessUpdated);
        if (abUpdated || remoteUpdated) {
            // Leaving FinishWithTimeout before the write means late data is applied at most once
            // per start.
            _initializeStatus = QuillonInitializeStatus::DataUpdated;
            _ApplyLateData();
        }
    }
}

void KPQuillon::_TrySyncData() {
    if (_isFirstInstall || _isUpgradeUser) _TrySyncDataWithNewUser(_UserSource());
    else _TrySyncDataWithNormalUser();
}

void KPQuillon::_TrySyncDataWithNewUser(const std::string& source) {
    // Asks for the full set unless _OnConfigReport has already written it. The A/B sync has to
    // follow, since replacing a table afterwards would wipe out its changes.
    const bool remoteOk = _SyncRemoteConfigData(!_isConfigSynced, source);
    const bool abOk = _SyncAbConfig(source);
    // Only the remote result decides about the mark. A failed A/B sync holds back the success
    // event but does not make the next start a first install.
    if (remoteOk) {
        _remoteSyncSucceeded = true;
        KPPreferences::SetInt(QuillonConstant::SyncAssetDataSuccKey, 1);
        if (abOk && _isFirstInstall && _BothSubmodulesSucceeded()) _SendEvent("quillon_success");
    }
}

void KPQuillon::_TrySyncDataWithNormalUser() {
    const bool newData = _configStatus == QuillonSubmoduleStatus::SuccessUpdated ||
                         _abTestStatus == QuillonSubmoduleStatus::SuccessUpdated;
    KPLog::Log(
        FormatComposite("{0} NormalUser 需要更新: {1}  _configStatus: {2}  _abTestStatus: {3}",
                        {_LogTag, BoolText(newData), ToString(_configStatus), ToString(_abTestStatus)}));
    // A status of Unknown or Fail counts as no new data. Both submodules are then told that
    // nothing was applied, and the tables stay as they are.
    if (!newData) {
        if (_abTest) _abTest->SaveUpdateData(false);
        if (_remote) _remote->SaveUpdateData(false);
        return;
    }
    // The existing tables are kept and only the updated ones are replaced; the A/B sync then works
    // on top of them.
    _SyncRemoteConfigData(false, "NormalUser");
    _SyncAbConfig("NormalUser");
}

void KPQuillon::_OnInitializeFinished() {
    // A new or upgraded user keeps the old version mark until the tables were rebuilt, so a failed
    // rebuild is tried again on the next start.
    if (!(_isFirstInstall || _isUpgradeUser) || _remoteSyncSucceeded)
        KPPreferences::SetString(QuillonConstant::ApplicationVersionKey, _applicationVersion);
    if (_isFirstInstall) {
        // Unknown at this point means that no report came before the timeout, while Fail is a
        // reported failure. A submodule that succeeded sends neither event.
        if (_configStatus == QuillonSubmoduleStatus::Unknown) _SendEvent("quillon_timeout_remoteconfig");
        else if (_configStatus == QuillonSubmoduleStatus::Fail)
            _SendEvent("quillon_request_fail_remoteconfig");
        if (_abTestStatus == QuillonSubmoduleStatus::Unknown) _SendEvent("quillon_timeout_abtest");
        else if (_abTestStatus == QuillonSubmoduleStatus::Fail) _SendEvent("quillon_request_fail_abtest");
        _SendEvent("quillon_finish");
    }
    KPLog::Log(FormatComposite(
        "{0} Initialize ========================= end: {1} totalTime: {2}ms  remoteCfgVer: {3}",
        {_LogTag, ToString(_initializeStatus), std::to_string(ElapsedMs(_stopwatch)),
         std::to_string(GetConfigVersion())}));
    // The member is emptied before the call, so the action runs once even if it calls back into
    // this class, and what it captured is released when this method returns.
    Action finish = std::move(_initializeFinishAction);
    _initializeFinishAction = nullptr;
    if (finish) finish();
}

// The order matters: tables, A/B changes on top, caches emptied, then callbacks, so that a
// callback reads the new data. The callbacks run even if one of the syncs failed.
void KPQuillon::_ApplyLateData() {
    const std::string source = _UserSource() + "_UpdateData";
    _SyncRemoteConfigData(false, source);
    _SyncAbConfig(source);
    KPLog::Log(FormatComposite("{0} UpdateData =========================  remoteCfgVer: {1}",
                               {_LogTag, std::to_string(GetConfigVersion())}));
    ClearConfigCacheData();
    // A callback may add or remove callbacks: run over a copy.
    const auto callbacks = _dataUpdateActionList;
    for (const auto& [token, action] : callbacks) {
        if (!action) continue;
        // One failing reader must not keep the others on the old data.
        try {
            action();
        } catch (const std::exception& e) {
            KPLog::LogFatal(kDomain, std::string("data update callback : ") + e.what());
        } catch (...) {
            KPLog::LogFatal(kDomain, "data update callback : unknown exception");
        }
    }
}

// ---------------------------------------------------------------- remote tables

std::optional<std::vector<KPQuillon::ParsedTable>> KPQuillon::_ParseConfigModels(const CsvContents& contents,
                                                                                 const std::string& source) {
    // One table that does not hold to its row type refuses the whole set: half an update is
    // never applied.
    std::vector<ParsedTable> parsed;
    // The check may not exist yet when a sync runs before _Initialize has built it.
    if (!_tableTextCheck) _BuildTableTextCheck();
    for (const auto& [name, text] : contents) {
        // A name that is not registered, or has no row type, refuses the whole set, just as a
        // malformed table does.
        const KPCSVFileInfo* info = _FindCsvInfo(name);
        if (!info) {
            KPLog::Log(_LogTag + " " + source + " sync RemoteConfig - KPCSVFileInfo 找不到：" + name + " ");
            return std::nullopt;
        }
        std::string why;
        if (!_tableTextCheck(name, text, &why)) {
            KPLog::LogFatal(kDomain, "SyncRemoteConfigData: table refused: " + name + ": " + why);
            return std::nullopt;
        }
        try {
            // Parsing is finished for all tables before the database is touched, so a failure here
            // leaves the stored tables unchanged.
            parsed.push_back({name, info->RelatedModelType->parse(text, info->ParseStartIndex, name)});
        } catch (const std::exception& e) {
            KPLog::LogFatal(kDomain, std::string("SyncRemoteConfigData: parseModel: ") + e.what());
            return std::nullopt;
        }
    }
    // Empty contents give an empty list, not nullopt. With an open database _SyncRemoteConfigData
    // counts that as success, as there was simply nothing to write.
    return parsed;
}

bool KPQuillon::_SyncConfigDataToDb(const std::vector<ParsedTable>& parsed) {
    if (!_connection) {
        KPLog::LogFatal(kDomain, "SyncRemoteConfigData: insertDb: no database connection");
        return false;
    }
    std::string list;
    bool ok = false;
    try {
        // All tables share one transaction, so an exception at the third table also takes back the
        // first two.
        _connection->RunInTransaction([&] {
            for (const auto& table : parsed) {
                // A table that parsed to no rows is skipped and keeps its old rows instead of
                // being emptied. It does not make the sync fail.
                if (table.rows->Count() == 0) {
                    KPLog::LogFatal(kDomain, "SyncRemoteConfigData: model count 0 {0}",
                                    table.rows->Type().typeName);
                    continue;
                }
                list += table.rows->Type().typeName + " ";
                table.rows->ReplaceTable(*_connection);
            }
        });
        ok = true;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("SyncRemoteConfigData: insertDb: ") + e.what());
        // The tables named so far were not kept, so the log line below must not list them.
        list.clear();
    }
    KPLog::Log(_LogTag + " sync config : " + list);
    return ok;
}

// Reads, parses, writes and then reports back to the submodule, timing each step for the log.
// allTables chooses between the full set and the tables the submodule lists as updated. No
// exception derived from std::exception leaves this method; it becomes false.
bool KPQuillon::_SyncRemoteConfigData(bool allTables, const std::string& source) {
    try {
        if (!_remote) return false;
        const auto start = std::chrono::steady_clock::now();
        std::optional<CsvContents> contents;
        if (allTables) contents = _remote->GetAllConfigCsvContents();
        else contents = _remote->GetUpdatedConfigCsvContents();
        const long long readMs = ElapsedMs(start);
        const auto parseStart = std::chrono::steady_clock::now();
        const auto parsed = contents ? _ParseConfigModels(*contents, source) : std::nullopt;
        const long long parseMs = ElapsedMs(parseStart);
        const auto dbStart = std::chrono::steady_clock::now();
        // No index at all is nothing to build from: not a success.
        const bool ok = parsed.has_value() && _SyncConfigDataToDb(*parsed);
        const long long dbMs = ElapsedMs(dbStart);
        const auto saveStart = std::chrono::steady_clock::now();
        // Told after the write has ended, with its real outcome, so the submodule does not record
        // an update that never reached the database.
        _remote->SaveUpdateData(ok);
        const long long saveMs = ElapsedMs(saveStart);
        KPLog::Log(_LogTag + " " + source + " sync RemoteConfig : " +
                   FormatComposite("readData:{0}ms  totalModel:{1}ms totalDb:{2}ms ",
                                   {std::to_string(readMs), std::to_string(parseMs), std::to_string(dbMs)}) +
                   FormatComposite("configSave:{0}ms total:{1}ms ",
                                   {std::to_string(saveMs), std::to_string(ElapsedMs(start))}) +
                   FormatComposite("syncSucc:{0} isTotalData:{1} ", {BoolText(ok), BoolText(allTables)}));
        if (!ok && _isFirstInstall) _SendEvent("quillon_apply_remoteconfig_fail");
        // Set only by a successful full sync. From then on the start-up code asks just for updated
        // tables, so a failed full sync is asked for again by the next caller that tests this
        // flag.
        if (ok && allTables) _isConfigSynced = true;
        return ok;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("_SyncRemoteConfigData : ") + e.what());
        return false;
    }
}

// ---------------------------------------------------------------- A/B data

std::optional<KPQuillon::ParsedAbRecord> KPQuillon::_ParseAbRecord(const std::string& recordText) {
    // Turns one record of text into an update statement. "csvname:level.csv@id:5@@reward:20" names
    // the table level, the key id 5 and the new reward 20, provided that the row type has fields
    // of these names. Each refusal goes through this helper, which logs the record with the reason
    // and returns nullopt.
    auto reject = [&](int domain, const std::string& reason) -> std::optional<ParsedAbRecord> {
        KPLog::LogFatal(domain, "替换CSV某行数据错误:" + recordText + reason);
        return std::nullopt;
    };
    // Tested on the raw text, before it is copied and cut up.
    if (recordText.size() > RemoteLimits::kRecordBytes)
        return reject(kDomain,
                      " record longer than " + std::to_string(RemoteLimits::kRecordBytes) + " bytes");
    std::string text = recordText;
    // Takes out backspace characters, which would otherwise end up in names and values and spoil
    // the comparisons.
    text.erase(std::remove(text.begin(), text.end(), '\b'), text.end());
    // Empty pieces are dropped, so a leading or trailing "@@" does no harm. "a@@b@@c" gives three
    // pieces and is refused.
    const auto halves = Split(text, "@@", true);
    if (halves.size() != 2) return reject(kDomain, "");
    // Empty pieces are kept here, so a stray "@" produces one that addPair refuses. Fewer than two
    // pieces means that there is no key at all.
    const auto locator = Split(halves[0], "@", false);
    if (locator.size() < 2) return reject(kDomain, "");
    std::string csvName = locator[0];
    // The prefix is optional: "level@id:5" names the same table as "csvname:level@id:5".
    RemoveAll(csvName, "csvname:");
    if (csvName.empty()) return reject(kDomain, " csvName解析异常：" + locator[0]);

    // Pairs keep first-seen order; a later pair of the same name replaces the value.
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    auto addPair = [](Pairs& pairs, const std::string& piece) -> bool {
        // Only the first colon separates, so a value may contain colons: "time:10:30" gives the
        // name time and the value 10:30. An empty value is accepted, an empty name is not.
        const std::size_t colon = piece.find(':');
        if (colon == std::string::npos || colon == 0) return false;
        std::string name = piece.substr(0, colon), value = piece.substr(colon + 1);
        for (auto& p : pairs)
            if (p.first == name) {
                p.second = value;
                return true;
            }
        pairs.emplace_back(std::move(name), std::move(value));
        return true;
    };
    Pairs keys, updates;
    for (std::size_t i = 1; i < locator.size(); ++i)
        if (!addPair(keys, locator[i])) return reject(kDomain, " 主键解析异常：" + locator[i]);
    for (const auto& piece : Split(halves[1], "@", false))
        if (!addPair(updates, piece))
            return reject(KPErrorDomain::KPErrorDomain_QRemoteConfig, " 字段解析异常：" + piece);

    csvName = StripCsvExtension(csvName);
    // Looks the name up separately from _FindCsvInfo, so the log can tell an unknown table from
    // one registered without a row type.
    bool known = false;
    for (const auto& e : _csvFileNameModelMap) known = known || e.first == csvName;
    if (!known) return reject(kDomain, " csvName不存在");
    const KPCSVFileInfo* info = _FindCsvInfo(csvName);
    if (!info) return reject(kDomain, "  没有关联的Model");

    // A name present in both halves takes the update's value: key id 5 with update id 6 builds a
    // row with id 6. Below it counts as an update column only, so if it was the sole key the
    // record is refused.
    Pairs merged = keys;
    for (const auto& u : updates) {
        bool replaced = false;
        for (auto& m : merged)
            if (m.first == u.first) {
                m.second = u.second;
                replaced = true;
            }
        if (!replaced) merged.push_back(u);
    }
    // Both a row type without fromRecord and a record it cannot map end as a null row.
    auto row = info->RelatedModelType->fromRecord ? info->RelatedModelType->fromRecord(merged) : nullptr;
    if (!row) return reject(kDomain, " SQL Mapping 找不到");

    auto has = [](const Pairs& pairs, const std::string& n) {
        return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == n; });
    };
    std::vector<std::string> updateCols, keyCols;
    // The record uses field names, while the statement needs column names, so each field is looked
    // up in both halves. Names that the row type does not have match nothing here.
    for (const auto& [name, column] : row->Fields()) {
        if (has(updates, name)) updateCols.push_back(column);
        else if (has(keys, name)) keyCols.push_back(column);
    }
    if (updateCols.empty()) return reject(kDomain, " 要更新的字段找不到");
    // Without a key column the statement would change every row of the table.
    if (keyCols.empty()) return reject(kDomain, " 主键解析异常：" + halves[0]);

    // Columns a and b with the separator "," give "a = ? ,b = ? ", with each name quoted. Values
    // never enter the text; they are bound as arguments.
    auto join = [](const std::vector<std::string>& cols, const std::string& sep) {
        std::string out;
        for (std::size_t i = 0; i < cols.size(); ++i) out += (i ? sep : "") + QuoteIdent(cols[i]) + " = ? ";
        return out;
    };
    ParsedAbRecord parsed;
    parsed.sql = "update " + QuoteIdent(info->RelatedModelType->tableName) + " set " + join(updateCols, ",") +
                 " where " + join(keyCols, " and ") + " ";
    // The arguments follow the order of the placeholders, first the set values, then the key
    // values. They are taken from the row, so they have the types of its fields and not the text
    // of the record.
    parsed.args = row->Values(0, updateCols);
    for (auto& v : row->Values(0, keyCols)) parsed.args.push_back(std::move(v));
    // Kept for _SyncAbConfig, which inserts this row when the update matches none.
    parsed.row = std::move(row);
    parsed.csvName = csvName;
    return parsed;
}

// Reads an A/B file that replaces a whole table. The file name without its last extension picks
// the table, so "level.csv" stands for level. The text passes the same check as a remote table,
// but a file without rows is refused here, whereas _SyncConfigDataToDb skips an empty table.
std::optional<KPQuillon::ParsedTable> KPQuillon::_ParseAbCsvFile(const std::string& path) {
    auto reject = [&](const std::string& what) -> std::optional<ParsedTable> {
        KPLog::LogFatal(kDomain, what + path);
        return std::nullopt;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return reject("AB FilePath找不到 ");
    const std::string name = std::filesystem::path(path).stem().string();
    if (name.empty()) return reject("AB FileName为空 ");
    const KPCSVFileInfo* info = _FindCsvInfo(name);
    if (!info) return reject("AB FileInfo异常  ");
    try {
        const std::string text = KPCSVUtil::GetDiskCsvContent(path);
        if (!_tableTextCheck) _BuildTableTextCheck();
        std::string why;
        if (!_tableTextCheck(name, text, &why)) return reject("AB 转换model异常  " + why + " ");
        auto rows = info->RelatedModelType->parse(text, info->ParseStartIndex, name);
        if (!rows || rows->Count() == 0) return reject("AB 转换model异常  ");
        return ParsedTable{name, std::move(rows)};
    } catch (const std::exception&) {
        return reject("AB 转换model异常  ");
    }
}

std::vector<std::string> KPQuillon::GetAbModifiedCsvNameList() const {
    const std::string stored = KPPreferences::GetString(AbModifiedCsvNameListKey, "");
    // Split would turn an empty text into one empty name, which _ParseConfigModels would not find
    // among the tables.
    if (stored.empty()) return {};
    return Split(stored, "$", false);
}

// Adds names to the stored list without duplicates: with "level" stored, adding level and item
// gives "level$item". Nothing is written when no name is new, and names are never taken out here.
void KPQuillon::_AddAbModifiedCsvNames(const std::vector<std::string>& names) {
    auto list = GetAbModifiedCsvNameList();
    bool appended = false;
    for (const auto& n : names) {
        std::string name = n;
        RemoveAll(name, ".csv");
        if (std::find(list.begin(), list.end(), name) == list.end()) {
            list.push_back(name);
            appended = true;
        }
    }
    if (!appended) return;
    std::string joined;
    for (std::size_t i = 0; i < list.size(); ++i) joined += (i ? "$" : "") + list[i];
    KPPreferences::SetString(AbModifiedCsvNameListKey, joined);
}

bool KPQuillon::_SyncAbConfig(const std::string& source) {
    try {
        if (!_abTest) return false;
        // On a first install A/B data is applied only on top of a complete start, so after a
        // timeout or a failed report it is not even fetched.
        if (_isFirstInstall && !_BothSubmodulesSucceeded()) {
            KPLog::Log(
                FormatComposite("{0} {1} sync abRecord return with _configStatus:{2} _abTestStatus:{3}",
                                {_LogTag, source, ToString(_configStatus), ToString(_abTestStatus)}));
            return false;
        }
        std::vector<std::string> records;
        AbCsvFiles csvFiles;
        _abTest->GetAbConfig(records, csvFiles);

        bool recordsParsed = true, filesParsed = true;
        std::vector<ParsedAbRecord> parsedRecords;
        std::vector<std::string> recordCsvNames, fileCsvNames;
        // Records and files are all parsed before anything is written, and the first bad one ends
        // the attempt.
        for (const auto& r : records) {
            auto parsed = _ParseAbRecord(r);
            if (!parsed) {
                KPLog::Log(_LogTag + " " + source + " sync AbConfig : error with parse record");
                recordsParsed = false;
                break;
            }
            if (std::find(recordCsvNames.begin(), recordCsvNames.end(), parsed->csvName) ==
                recordCsvNames.end())
                recordCsvNames.push_back(parsed->csvName);
            parsedRecords.push_back(std::move(*parsed));
        }
        std::vector<ParsedTable> parsedFiles;
        // Files are not looked at after a bad record. filesParsed then stays true, so only the
        // event for records is sent.
        if (recordsParsed) {
            for (const auto& [key, path] : csvFiles) {
                auto parsed = _ParseAbCsvFile(path);
                if (!parsed) {
                    filesParsed = false;
                    break;
                }
                if (std::find(fileCsvNames.begin(), fileCsvNames.end(), parsed->csvName) ==
                    fileCsvNames.end())
                    fileCsvNames.push_back(parsed->csvName);
                parsedFiles.push_back(std::move(*parsed));
            }
        }
        auto failureEvents = [&](bool recordsOk, bool filesOk) {
            if (!_isFirstInstall) return;
            if (!recordsOk) _SendEvent("quillon_apply_abtest_records_fail");
            if (!filesOk) _SendEvent("quillon_apply_abtest_csv_fail");
        };
        if (!recordsParsed || !filesParsed) {
            KPLog::Log(FormatComposite("{0} {1} parse abRecord:{2}, abCsvFile:{3}",
                                       {_LogTag, source, BoolText(recordsParsed), BoolText(filesParsed)}));
            failureEvents(recordsParsed, filesParsed);
            // Told, so a pending assignment that cannot be applied is not handed over for ever.
            _abTest->SaveUpdateData(false);
            return false;
        }
        if (!_isFirstInstall && !_isUpgradeUser && _remote) {
            // Earlier A/B changes must not accumulate: restore the touched tables first.
            const auto modified = GetAbModifiedCsvNameList();
            if (!modified.empty())
                if (auto restored = _ParseConfigModels(_remote->GetConfigCsvContents(modified), source))
                    _SyncConfigDataToDb(*restored);
        }
        if (!_connection) return false;

        bool recordsOk = false, filesOk = false;
        try {
            _connection->RunInTransaction([&] {
                filesOk = true;
                // Files come before records: a file replaces its whole table and would erase a
                // record's change made earlier.
                for (const auto& file : parsedFiles) {
                    const int inserted = file.rows->ReplaceTable(*_connection);
                    KPLog::Log(_LogTag + " sync AbTest csvFile: " + file.csvName +
                               "  insertRows: " + std::to_string(inserted) +
                               " dataCount: " + std::to_string(file.rows->Count()));
                    // Fewer rows written than parsed, say 9 of 10, fails everything. The break
                    // only leaves this loop; the records still run, and the throw below undoes
                    // them too.
                    if (inserted < static_cast<int>(file.rows->Count())) {
                        filesOk = false;
                        break;
                    }
                }
                int written = 0;
                for (const auto& rec : parsedRecords) {
                    int changed = _connection->Execute(rec.sql, rec.args);
                    // No row has this key yet, so the row built from the record is inserted whole.
                    if (changed == 0) {
                        changed = rec.row->InsertOrReplaceRow(*_connection, 0);
                        // Keys are bound last, so the last argument is the value of the last key
                        // column. It is only used in the log line; other kinds of value show as
                        // empty text.
                        const std::string last =
                            rec.args.empty() ? std::string()
                                             : std::visit(
                                                   [](const auto& v) -> std::string {
                                                       using V = std::decay_t<decltype(v)>;
                                                       if constexpr (std::is_same_v<V, std::string>) return v;
                                                       else if constexpr (std::is_same_v<V, std::int64_t> ||
                                                                          std::is_same_v<V, double>)
                                                           return std::to_string(v);
                                                       else return std::string();
                                                   },
                                                   rec.args.back());
                        KPLog::Log(FormatComposite("{0} {1} AB update fail, tryAdd {2}: {3}",
                                                   {_LogTag, source, changed == 1 ? "succ" : "fail", last}));
                    }
                    written += changed;
                }
                KPLog::Log(FormatComposite(
                    "{0} {1} sync AbConfig : rowsAffected:{2} totalRows:{3}",
                    {_LogTag, source, std::to_string(written), std::to_string(parsedRecords.size())}));
                // Compares sums: 3 records have to add up to 3 changed rows, so if one key matches
                // two rows the total is 4 and the attempt fails. With no records, 0 equals 0 and
                // counts as success.
                recordsOk = written == static_cast<int>(parsedRecords.size());
                // The exception is what makes the transaction roll back; returning normally would
                // commit a partial result.
                if (!recordsOk || !filesOk) throw std::runtime_error("A/B data not applied completely");
            });
        } catch (const std::exception& e) {
            KPLog::LogFatal(kDomain, std::string("sync AB error :") + e.what());
            // After the rollback neither part is in the database, so both flags are cleared, and a
            // first install sends both failure events even if only one part was at fault.
            recordsOk = filesOk = false;
        }
        // Comes after the transaction has ended, so the submodule learns what is really stored.
        _abTest->SaveUpdateData(recordsOk && filesOk);
        if (recordsOk && filesOk) {
            // Remembered only after a commit, so that a returning user's next A/B sync knows which
            // tables to restore first.
            auto names = recordCsvNames;
            names.insert(names.end(), fileCsvNames.begin(), fileCsvNames.end());
            _AddAbModifiedCsvNames(names);
        }
        KPLog::Log(FormatComposite("{0} {1} sync abRecord:{2}, abCsvFile:{3}",
                                   {_LogTag, source, BoolText(recordsOk), BoolText(filesOk)}));
        failureEvents(recordsOk, filesOk);
        return recordsOk && filesOk;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("_SyncAbConfig : ") + e.what());
        return false;
    }
}

}  // namespace sol
