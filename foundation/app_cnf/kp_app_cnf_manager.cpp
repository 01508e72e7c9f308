/*
 * Loads the app's settings at start-up and answers lookups in them. SetupAppCnf decrypts a
 * key/value table and hands it to the manager singleton, then reads a separate JSON file of
 * numeric and logging options. Lookups ignore ASCII case and go through _GetValueForKey, where
 * addresses set by UseServer hide the table's rows. A table that fails to load leaves its reason
 * in the manager, and ShowLoadFailureAlert, which has to run after the set-up, turns that into a
 * dialog that quits; a failed JSON file is only logged.
 */
#include "foundation/app_cnf/kp_app_cnf_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/process_state.h"
#include "engine/net/http.h"
#include "engine/platform/alert_dialog.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "foundation/app_cnf/kp_crypto_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/csv/kp_csv_util.h"
#include "foundation/csv/record_schema.h"

#ifndef SOL_AB_DEV_SECRET
#error "SOL_AB_DEV_SECRET must come from the build setting"
#endif
#ifndef SOL_CONFIG_PASSPHRASE
#error "SOL_CONFIG_PASSPHRASE must come from the build setting"
#endif
#if !defined(SOL_DEV_ES_SECRET) || !defined(SOL_DEV_GE_SECRET) || !defined(SOL_AB_DEV_SECRET) || \
    !defined(SOL_DEV_GE_GROUP)
#error "the development secrets of our own server must come from the build settings"
#endif

namespace sol {
namespace {

// Changes only ASCII letters, whatever the locale; bytes of UTF-8 sequences pass through
// untouched.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Empty cells are kept and there is at least one cell: "a,,b" gives three, an empty line gives one
// empty cell. Quotes have no special meaning.
std::vector<std::string> Split(std::string_view line, char sep) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t at = line.find(sep, start);
        cells.emplace_back(
            line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return cells;
}

// The host of an address the web layer accepted ("http://[::1]:8765/x" gives "[::1]").
std::string HostOfUrl(std::string_view url) {
    size_t scheme = url.find("://");
    std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
    // The path is cut off before the search for '@' and ':', since both may also occur in a path
    // or query.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // A bracketed IPv6 host contains colons itself, so it ends at the bracket and not at the first
    // colon.
    if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
    return std::string(rest.substr(0, rest.find(':')));
}

// Every setting but the free-text description is a key, an address or an identifier of the
// build's services: the dump says whether it is set, never what it is.
bool IsMasked(std::string_view name) { return name != "Description"; }

// A whole number from `min` up to the largest int; anything else is refused with its text.
void IntField(const nlohmann::json& j, const char* key, int min, int& out) {
    // An absent key leaves `out` at the value the caller gave it, which is how defaults survive.
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) throw std::runtime_error(std::string(key) + " is not a number");
    const double v = it->get<double>();
    // The range is checked on the double, before the cast, because casting a value that int cannot
    // hold is undefined. 3.0 passes as 3, while 2.5 and 3000000000 are refused.
    if (v != std::floor(v) || v < min || v > std::numeric_limits<int>::max())
        throw std::runtime_error(std::string(key) + " out of range: " + it->dump());
    out = static_cast<int>(v);
}

template <class E>
E EnumFromJson(const nlohmann::json& j, const char* const* names, int count) {
    // Signed and unsigned numbers are compared in their own 64-bit type, so a huge value cannot
    // wrap into range before the check. A float such as 1.0 is neither an integer nor a string and
    // ends in the last throw.
    if (j.is_number_integer()) {
        const bool inRange = j.is_number_unsigned() ? j.get<uint64_t>() < static_cast<uint64_t>(count)
                                                    : j.get<int64_t>() >= 0 && j.get<int64_t>() < count;
        if (!inRange) throw std::runtime_error("enum value out of range: " + j.dump());
        return static_cast<E>(j.get<int>());
    }
    if (j.is_string()) {
        auto s = j.get<std::string>();
        for (int i = 0; i < count; ++i) {
            if (s == names[i]) return static_cast<E>(i);
        }
        throw std::runtime_error("unknown name: " + s);
    }
    throw std::runtime_error("expected a name or a number");
}

// A name's position here becomes the enum value, so the order must match KPLogType:
// "UnhandledException" gives 0 and "Log" gives 7. A new entry also needs the count passed in
// LoadAppInfoFromJson raised.
constexpr const char* kLogTypeNames[] = {
    "UnhandledException", "Exception", "Fatal", "Error", "Assert", "Warning", "Trace", "Log"};
// Bound to KPLogImpl by position in the same way, with its count of 5 at the call.
constexpr const char* kLogImplNames[] = {"ConsoleLog", "GUILog", "FileLog", "ErrorReportLog",
                                         "ErrorDialogLog"};

}  // namespace

KPAppCnfManager& KPAppCnfManager::GetInstance() { return engine::ProcessState::Get<KPAppCnfManager>(); }

void KPAppCnfManager::ResetForTests() { engine::ProcessState::Reset<KPAppCnfManager>(); }

const RecordSchema<KPAppEnv>& KPAppEnv::Schema() {
    static const RecordSchema<KPAppEnv> schema(
        "KPAppEnv", "",
        {Field<KPAppEnv>("key", "key", &KPAppEnv::key), Field<KPAppEnv>("value", "value", &KPAppEnv::value)});
    return schema;
}

void KPAppCnfManager::LoadAppEnv(std::string_view content) {
    // A byte order mark left in place would become part of the first column's name.
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.remove_prefix(3);
    _metas = KPCSVUtil::ModelListWithContent<KPAppEnv>(content, 1);
    // Cleared only after the table has parsed; if parsing throws, an earlier failure stays
    // recorded.
    _loadFailure.reset();
}

void KPAppCnfManager::LoadAppInfoFromJson(std::string_view json) {
    // With exceptions off, bad syntax yields a discarded value, which is no object, so broken text
    // and a wrong top-level type meet in the same error.
    auto j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object()) throw std::runtime_error("app info is not a JSON object");
    // Fields are collected in a local and moved into _info at the very end, so a file refused
    // halfway changes no setting.
    KPAppInfo info;
    IntField(j, "GameVersion", 0, info.GameVersion);
    if (auto it = j.find("RuntimeDebug"); it != j.end()) {
        if (!it->is_boolean()) throw std::runtime_error("RuntimeDebug is not true or false");
        info.RuntimeDebug = it->get<bool>();
    }
    if (auto it = j.find("LogLevel"); it != j.end())
        info.LogLevel = EnumFromJson<KPLogType>(*it, kLogTypeNames, 8);
    if (auto it = j.find("LogImpls"); it != j.end()) {
        if (!it->is_array()) throw std::runtime_error("LogImpls is not a list");
        // A list in the file replaces the default outputs instead of adding to them; an empty list
        // leaves none, and a missing key keeps the defaults.
        info.LogImpls.clear();
        for (const auto& item : *it) info.LogImpls.push_back(EnumFromJson<KPLogImpl>(item, kLogImplNames, 5));
    }
    IntField(j, "SLMaxRecordCount", 0, info.SLMaxRecordCount);
    // The minimum is 1 here, so a batch size of zero is refused, whereas the record count above
    // may be zero.
    IntField(j, "ESBatchCount", 1, info.ESBatchCount);
    _info = std::move(info);
}

// Throws on a missing or bad file, unlike SetupAppCnf, which catches and logs the same errors.
void KPAppCnfManager::LoadAppInfo() {
    auto path = engine::platform::PackageDir() / "cnf" / "app_info.json";
    auto text = engine::platform::ReadFile(path);
    if (!text) throw std::runtime_error("cannot read " + path.string());
    LoadAppInfoFromJson(*text);
}

KPAppCnfManager::Value KPAppCnfManager::_GetValueForKey(std::string_view key) const {
    // Until a table has loaded, every key is unset, including those UseServer supplied.
    if (!_metas) return std::nullopt;
    std::string wanted = Lower(key);
    // Server addresses come first so that they override the table. Within either list the first
    // match wins, and a key present with an empty value returns an empty string, not nullopt.
    for (const auto& env : _serverAddresses) {
        if (Lower(env.key) == wanted) return env.value;
    }
    for (const auto& env : *_metas) {
        if (Lower(env.key) == wanted) return env.value;
    }
    return std::nullopt;
}

bool KPAppCnfManager::UseServer(std::string_view url, std::string* why) {
    std::string base(url);
    while (!base.empty() && base.back() == '/') base.pop_back();
    // An empty address, or one of slashes only, switches the override off and lets the table's own
    // values through again.
    if (base.empty()) {
        _serverBase.clear();
        _serverAddresses.clear();
        return true;
    }
    std::string reason;
    // The paths below are appended to the base, so after a '?' or '#' they would land in the query
    // or fragment.
    if (base.find_first_of("?#") != std::string::npos) {
        reason = "a server address has no query or fragment";
    } else {
        engine::net::Http::IsAllowedUrl(base, &reason);
    }
    // A refusal returns before anything is assigned, so the server chosen earlier stays in force.
    if (!reason.empty()) {
        if (why) *why = reason;
        return false;
    }
    _serverBase = base;
    // Keys not listed here still come from the table. The {version_name} mark is stored as it
    // stands and filled in by Remote_Config_Url at each call; sntp_host takes only the host,
    // dropping the base's own port for kServerSntpPort.
    _serverAddresses = {{"Remote_Config_Url_Template", base + "/config/{version_name}"},
                        {"AB_Config_Url", base + "/ab/config"},
                        {"AB_Report_Url", base + "/collect/ab"},
                        {"Remote_Res_Url", base + "/res"},
                        {"Http_Date_Url", base + "/time"},
                        {"sntp_host", HostOfUrl(base) + ":" + std::to_string(kServerSntpPort)},
                        {"ES_Report_Url", base + "/collect/es"},
                        {"GE_Device_Url", base + "/collect/ge/device"},
                        {"GE_Event_Url", base + "/collect/ge/event"},
                        // Our server's keys are development settings of the build, never a product's.
                        {"ES_Secret", SOL_DEV_ES_SECRET},
                        {"GE_Secret", SOL_DEV_GE_SECRET},
                        {"AB_Secret", SOL_AB_DEV_SECRET},
                        {"GE_Group_Name", SOL_DEV_GE_GROUP}};
    return true;
}

std::string KPAppCnfManager::_XYZ_Version_Name() {
    auto parts = Split(KPFAppInfo::GetAppVer(), '.');
    std::string out;
    for (size_t i = 0; i < parts.size() && i < 3; ++i) {
        if (i > 0) out += '.';
        out += parts[i];
    }
    return out;
}

KPAppCnfManager::Value KPAppCnfManager::Remote_Config_Url() const {
    auto url = _GetValueForKey("Remote_Config_Url_Template");
    if (!url) return url;
    static constexpr std::string_view kPlaceholder = "{version_name}";
    const std::string version = _XYZ_Version_Name();
    // The search resumes behind the inserted version, so replaced text is not scanned again and
    // the loop ends whatever the version contains.
    for (size_t at = url->find(kPlaceholder); at != std::string::npos;
         at = url->find(kPlaceholder, at + version.size())) {
        url->replace(at, kPlaceholder.size(), version);
    }
    return url;
}

void KPAppCnfManager::PrintInfos() const {
    KPLog::Log("App基础信息 : ~~~~~~~~ start");
    KPLog::Log("AppInfo -");
    KPLog::Log(FormatComposite("Game_Version : {0}", {std::to_string(Game_Version())}));
    KPLog::Log(FormatComposite("SL_Max_Record_Count : {0}", {std::to_string(SL_Max_Record_Count())}));
    KPLog::Log(FormatComposite("ES_Batch_Count : {0}", {std::to_string(ES_Batch_Count())}));
    KPLog::Log("AppEnv -");
    const std::pair<const char*, Value> entries[] = {
        {"Description", Description()},
        {"Flurry_Key", Flurry_Key()},
        {"AppsFlyer_Id", AppsFlyer_Id()},
        {"AppsFlyer_Key", AppsFlyer_Key()},
        {"Remote_Config_Url", Remote_Config_Url()},
        {"ES_Report_Url", ES_Report_Url()},
        {"ES_Secret", ES_Secret()},
        {"AB_Config_Url", AB_Config_Url()},
        {"AB_Report_Url", AB_Report_Url()},
        {"AB_Secret", AB_Secret()},
        {"GE_Device_Url", GE_Device_Url()},
        {"GE_Event_Url", GE_Event_Url()},
        {"GE_Group_Name", GE_Group_Name()},
        {"GE_Secret", GE_Secret()},
        {"GDPR_Policy_Url", GDPR_Policy_Url()},
        {"GDPR_Service_Url", GDPR_Service_Url()},
        {"Ad_Banner_Id", Ad_Banner_Id()},
        {"Ad_Interstitial_Id", Ad_Interstitial_Id()},
        {"Ad_Reward_Id", Ad_Reward_Id()},
        {"Applovin_Id", Applovin_Id()},
        {"Admob_Id", Admob_Id()},
        {"Remote_Res_Url", Remote_Res_Url()},
    };
    for (const auto& [name, value] : entries) {
        std::string shown;
        // Masked entries print the same text whether the key is missing or its value is empty.
        if (IsMasked(name)) shown = value && !value->empty() ? "****** (set)" : "(empty)";
        else shown = value.value_or("");
        KPLog::Log(std::string(name) + " : " + shown);
    }
    KPLog::Log("App基础信息 : ~~~~~~~~ end");
}

// ---- start-up ---------------------------------------------------------------------------------

bool KPAppInfoUtil::ShowLoadFailureAlert() {
    const auto& failure = KPAppCnfManager::GetInstance().LoadFailure();
    // False means there is nothing to show and start-up can go on; true means the dialog has been
    // requested.
    if (!failure) return false;
    engine::platform::AlertRequest request;
    request.title = "Configuration error";
    request.message =
        "The app configuration could not be loaded, so the game cannot start. "
        "Please reinstall the app.\n\n" +
        *failure;
    request.buttons = {"Quit"};
    // Set before the dialog is shown, so the failure code does not depend on the button callback
    // running.
    engine::platform::SetFailureExitCode(StartupFailedExitCode);
    engine::platform::AlertDialog::Show(std::move(request),
                                        [](int) { engine::platform::RequestQuit(StartupFailedExitCode); });
    return true;
}

std::string KPAppInfoUtil::UniversalStreamAssetPath() {
    return "file://" + engine::platform::PackageDir().string();
}

bool KPAppInfoUtil::SetupAppCnf() {
    return SetupAppCnf(SOL_CONFIG_PASSPHRASE, engine::platform::PackageDir().string());
}

bool KPAppInfoUtil::SetupAppCnf(std::string_view passphrase, const std::string& packageDir) {
    // The two files load in separate try blocks, so a bad table does not keep the JSON options
    // from being read. The result speaks for the table alone.
    auto& manager = KPAppCnfManager::GetInstance();
    bool loaded = false;
    try {
        std::string path = packageDir + AppEnvAssetPath;
        auto bytes = engine::platform::ReadFile(path);
        if (!bytes) throw std::runtime_error("cannot read " + path);
        KPCryptoManager crypto(passphrase);
        std::string text = crypto.DecryptString(*bytes);
        // A wrong key can still end in valid padding by chance; the header tells garbage apart.
        std::string_view header(text);
        if (header.rfind("\xEF\xBB\xBF", 0) == 0) header.remove_prefix(3);
        header = header.substr(0, header.find('\n'));
        // With CRLF line ends the last cell would otherwise read "value\r" and a good table would
        // be refused.
        if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
        auto columns = Split(header, ',');
        // Both names must match a whole cell exactly, case included, but their order is free and
        // further columns may stand beside them.
        if (std::find(columns.begin(), columns.end(), "key") == columns.end() ||
            std::find(columns.begin(), columns.end(), "value") == columns.end()) {
            throw std::runtime_error("the decrypted table has no key,value header");
        }
        manager.LoadAppEnv(text);
        // Reached only when parsing succeeded too, since LoadAppEnv may throw after the header has
        // passed.
        loaded = true;
    } catch (const std::exception& e) {
        // This stored text is what ShowLoadFailureAlert looks for and appends to its message; the
        // log line alone would not stop the game.
        manager.SetLoadFailure(std::string("AppEnv配置加载失败 ") + e.what());
        KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string("AppEnv配置加载失败 ") + e.what());
    }
    try {
        auto path = std::filesystem::path(packageDir) / "cnf" / "app_info.json";
        auto text = engine::platform::ReadFile(path);
        if (!text) throw std::runtime_error("cannot read " + path.string());
        manager.LoadAppInfoFromJson(*text);
    } catch (const std::exception& e) {
        // No load failure is recorded here: the manager keeps the options it already had and
        // start-up continues.
        KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string("AppInfo配置加载失败 ") + e.what());
    }
    return loaded;
}

}  // namespace sol
