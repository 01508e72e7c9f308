#pragma once
// The application configuration: the decrypted key,value table of service addresses, keys and ad
// ids, and the app-info asset (game version, debug switch, log set-up, batch sizes). Loaded once
// at start-up; read-only afterwards, so later readers on other threads need no lock.
//
// A property whose key is missing gives nullopt. When the table could not be loaded, every
// property gives nullopt and LoadFailure() holds the reason: the launcher shows it and stops.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/log/kp_log.h"

namespace engine {
class ProcessState;
}

namespace sol {

template <class T>
struct RecordSchema;

struct KPAppEnv {
    std::string key;
    std::string value;
    static const RecordSchema<KPAppEnv>& Schema();
};

struct KPAppInfo {
    int GameVersion = 0;
    bool RuntimeDebug = false;
    KPLogType LogLevel = KPLogType::Log;
    std::vector<KPLogImpl> LogImpls = {KPLogImpl::ConsoleLog, KPLogImpl::FileLog};
    int SLMaxRecordCount = 0;
    int ESBatchCount = 20;
};

class KPAppCnfManager {
public:
    using Value = std::optional<std::string>;

    static KPAppCnfManager& GetInstance();
    static void ResetForTests();

    // Replaces the entry list with the rows of the decrypted CSV text (header line, then one
    // entry per line). Throws CsvError when the header names a column twice.
    void LoadAppEnv(std::string_view content);
    // Reads the app-info asset "cnf/app_info.json" of the package folder; throws
    // std::runtime_error when it is missing or malformed (the defaults then stay).
    void LoadAppInfo();
    // The app-info asset from JSON text; throws std::runtime_error when malformed.
    void LoadAppInfoFromJson(std::string_view json);
    void PrintInfos() const;

    bool IsAppEnvLoaded() const { return _metas.has_value(); }
    const std::optional<std::string>& LoadFailure() const { return _loadFailure; }
    void SetLoadFailure(std::string reason) { _loadFailure = std::move(reason); }
    const KPAppInfo& Info() const { return _info; }

    // The first three dot-separated parts of the app version (fewer parts are kept as they are).
    static std::string _XYZ_Version_Name();

    Value Description() const { return _GetValueForKey("Description"); }
    Value Flurry_Key() const { return _GetValueForKey("Flurry_Key"); }
    Value AppsFlyer_Id() const { return _GetValueForKey("AppsFlyer_Id"); }
    Value AppsFlyer_Key() const { return _GetValueForKey("AppsFlyer_Key"); }
    // The template with every "{version_name}" filled in.
    Value Remote_Config_Url() const;
    Value ES_Report_Url() const { return _GetValueForKey("ES_Report_Url"); }
    Value ES_Secret() const { return _GetValueForKey("ES_Secret"); }
    Value AB_Config_Url() const { return _GetValueForKey("AB_Config_Url"); }
    Value AB_Report_Url() const { return _GetValueForKey("AB_Report_Url"); }
    Value AB_Secret() const { return _GetValueForKey("AB_Secret"); }
    Value GE_Device_Url() const { return _GetValueForKey("GE_Device_Url"); }
    Value GE_Event_Url() const { return _GetValueForKey("GE_Event_Url"); }
    Value GE_Group_Name() const { return _GetValueForKey("GE_Group_Name"); }
    Value GE_Secret() const { return _GetValueForKey("GE_Secret"); }
    Value GDPR_Policy_Url() const { return _GetValueForKey("GDPR_Policy_Url"); }
    Value GDPR_Service_Url() const { return _GetValueForKey("GDPR_Service_Url"); }
    Value Ad_Banner_Id() const { return _GetValueForKey("Ad_Banner_Id"); }
    Value Ad_Interstitial_Id() const { return _GetValueForKey("Ad_Interstitial_Id"); }
    Value Ad_Reward_Id() const { return _GetValueForKey("Ad_Reward_Id"); }
    Value Applovin_Id() const { return _GetValueForKey("Applovin_Id"); }
    Value Admob_Id() const { return _GetValueForKey("Admob_Id"); }
    Value Remote_Res_Url() const { return _GetValueForKey("Remote_Res_Url"); }
    // The time server as "host:port" (port 123 when left out) and the page whose "Date" header is
    // the second time source.
    Value Sntp_Host() const { return _GetValueForKey("sntp_host"); }
    Value Http_Date_Url() const { return _GetValueForKey("Http_Date_Url"); }

    int Game_Version() const { return _info.GameVersion; }
    bool Runtime_Debug() const { return _info.RuntimeDebug; }
    KPLogType Log_Level() const { return _info.LogLevel; }
    const std::vector<KPLogImpl>& Log_Impls() const { return _info.LogImpls; }
    int SL_Max_Record_Count() const { return _info.SLMaxRecordCount; }
    int ES_Batch_Count() const { return _info.ESBatchCount; }

    // First entry whose key equals `key` ignoring case; nullopt when none or not loaded. The
    // addresses of a server given with UseServer come before the table's.
    Value _GetValueForKey(std::string_view key) const;

    // Points the service addresses at one server of ours ("http://127.0.0.1:8765"): the remote
    // tables at <base>/config/{version_name}, the A/B request at <base>/ab/config, the remote
    // bundles at <base>/res, the HTTP date at <base>/time, the time server at the same host on UDP
    // port kServerSntpPort, and the four record collectors at <base>/collect/es, /collect/ge/device,
    // /collect/ge/event and /collect/ab, with the development keys and group of the build settings.
    // False (with the reason) for an address the web layer would refuse; nothing changes then. An
    // empty url clears it.
    bool UseServer(std::string_view url, std::string* why = nullptr);
    static constexpr int kServerSntpPort = 8766;
    const std::string& ServerBase() const { return _serverBase; }

private:
    friend class engine::ProcessState;  // makes the one instance
    KPAppCnfManager() = default;

    KPAppInfo _info;
    std::optional<std::vector<KPAppEnv>> _metas;
    std::optional<std::string> _loadFailure;
    std::string _serverBase;
    std::vector<KPAppEnv> _serverAddresses;
};

// Loads the configuration at start-up.
class KPAppInfoUtil {
public:
    // Reads, decrypts and loads "app_cnf/app_env.data" of the package folder and the app-info
    // asset. A failure logs a fatal line and is kept as LoadFailure(); returns whether the table
    // loaded (without it start-up must not go on).
    static bool SetupAppCnf();
    // The same with another pass phrase and package folder (tests).
    static bool SetupAppCnf(std::string_view passphrase, const std::string& packageDir);
    // "file://" + the package folder.
    static std::string UniversalStreamAssetPath();
    // When the table failed to load: shows an alert naming the failure with one "Quit" button
    // that asks the app to quit, and returns true. False (nothing shown) when it loaded. The run
    // ends with StartupFailedExitCode however it ends.
    static bool ShowLoadFailureAlert();
    static constexpr int StartupFailedExitCode = 1;
    static constexpr const char* AppEnvAssetPath = "/app_cnf/app_env.data";
};

}  // namespace sol
