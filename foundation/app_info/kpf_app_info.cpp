#include "foundation/app_info/kpf_app_info.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <random>

#include "engine/core/process_state.h"
#include "engine/platform/app_identity.h"
#include "engine/platform/device_info.h"
#include "engine/platform/locale.h"
#include "engine/platform/settings.h"
#include "foundation/log/kp_log.h"
#include "foundation/native/kp_native_bridge.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/utils/kp_utils.h"
#include "foundation/utils/kp_value_utils.h"

namespace sol {
namespace {

struct AppInfoState {
    std::mutex mutex;
    std::thread::id mainThread;
    bool initialised = false;
    bool isFirstLaunch = false;
    std::atomic<int> networkType{0};
    std::function<void(bool)> adIdDelegate;
    std::string versionOverride;
};
AppInfoState& S() { return engine::ProcessState::Get<AppInfoState>(); }

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool ParseInt64(const std::string& text, int64_t& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

constexpr const char* kLanguageShort[] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en",    "et",    "fo",     "fi", "fr",
    "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt",    "no",    "pl",     "pt", "ro",
    "ru", "sr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi", "zh-cn", "zh-hk", "unknown"};
constexpr int kLanguageCount = 43;

}  // namespace

// ---- constants ---------------------------------------------------------------------------------

std::string KPFConstants::PREF_KEY_APP_FOCUS_COUNT_TODAY() {
    return std::string(PREF_KEY_LOGIN_COUNT_DAY_PREFIX) +
           KPValueUtils::DateTimeToString(KPFTimeUtils::GetCurrentDateTime(), "yyyyMMdd");
}

// ---- start and threads ------------------------------------------------------------------------

void KPFAppInfo::Init() {
    {
        std::lock_guard lock(S().mutex);
        S().mainThread = std::this_thread::get_id();
        S().initialised = true;
    }
    // Outside the lock: the preferences may open through the native bridge, which asks for the
    // main thread.
    const bool firstLaunch = !KPPreferences::HasKey(KPFConstants::PREF_KEY_COLD_LAUNCH_COUNT);
    std::lock_guard lock(S().mutex);
    S().isFirstLaunch = firstLaunch;
}

bool KPFAppInfo::IsFirstLaunch() {
    std::lock_guard lock(S().mutex);
    return S().isFirstLaunch;
}

bool KPFAppInfo::BoolIsMainThread() {
    std::lock_guard lock(S().mutex);
    return S().initialised && S().mainThread == std::this_thread::get_id();
}

void KPFAppInfo::UpdateNetworkState() {
    switch (engine::platform::InternetReachability()) {
        case engine::platform::NetworkReachability::ViaLocalAreaNetwork:
            S().networkType = 1;
            break;
        case engine::platform::NetworkReachability::ViaCarrierData:
            S().networkType = 0;
            break;
        default:
            S().networkType = 2;
            break;
    }
}

bool KPFAppInfo::HasMainThread() {
    std::lock_guard lock(S().mutex);
    return S().initialised;
}

int KPFAppInfo::GetNetworkReachabilityType() {
    if (BoolIsMainThread()) UpdateNetworkState();
    return S().networkType;
}

std::string KPFAppInfo::GetNetworkType_v2() {
    switch (GetNetworkReachabilityType()) {
        case 0:
            return "mobile";
        case 1:
            return "wifi";
        default:
            return UNKNOWN;
    }
}

void KPFAppInfo::SetGetAdIDDelegate(std::function<void(bool)> delegate) {
    std::lock_guard lock(S().mutex);
    S().adIdDelegate = std::move(delegate);
}

// ---- install and user ids ---------------------------------------------------------------------

std::string KPFAppInfo::GetUUid() {
    std::string id = KPPreferences::GetString(PREF_KEY_UUID, "");
    if (id.empty()) {
        id = KPUtils::NewGuid();
        KPPreferences::SetString(PREF_KEY_UUID, id);
    }
    return id;
}

std::string KPFAppInfo::GetDeviceId() {
    if (KPPreferences::HasKey(PREF_KEY_DEVICE_ID)) return KPPreferences::GetString(PREF_KEY_DEVICE_ID, "");
    std::string id = engine::platform::DeviceUniqueIdentifier();
    KPPreferences::SetString(PREF_KEY_DEVICE_ID, id);
    return id;
}

int KPFAppInfo::GetUserSegment() {
    if (KPPreferences::HasKey(PREF_KEY_USER_SEGMENT)) return KPPreferences::GetInt(PREF_KEY_USER_SEGMENT, 0);
    std::random_device device;
    std::uniform_int_distribution<int> segment(0, 9998);
    int value = segment(device);
    KPPreferences::SetInt(PREF_KEY_USER_SEGMENT, value);
    return value;
}

std::optional<std::string> KPFAppInfo::GetAdID() {
    if (KPPreferences::HasKey(PREF_KEY_ADS_ID)) return KPPreferences::GetString(PREF_KEY_ADS_ID, "");
    // A desktop has no advertising id: the request cannot start, so later calls get "".
    KPPreferences::SetString(PREF_KEY_ADS_ID, "");
    return std::nullopt;
}

std::string KPFAppInfo::GetAndroidId_v2() { return ""; }

// ---- first launch and install age -------------------------------------------------------------

std::string KPFAppInfo::GetFirstLoginTime() {
    if (KPPreferences::HasKey(PREF_KEY_FIRST_LOGIN_TIME)) {
        return KPPreferences::GetString(PREF_KEY_FIRST_LOGIN_TIME, "");
    }
    std::string now =
        KPValueUtils::DateTimeToString(KPFTimeUtils::GetUtcNowDateTime(), "yyyy-MM-dd'T'HH:mm:ss'Z'");
    KPPreferences::SetString(PREF_KEY_FIRST_LOGIN_TIME, now);
    return now;
}

std::string KPFAppInfo::GetFirstLoginAppVer() {
    if (KPPreferences::HasKey(PREF_KEY_FIRST_LOGIN_APP_VER)) {
        return KPPreferences::GetString(PREF_KEY_FIRST_LOGIN_APP_VER, "");
    }
    std::string version = GetAppVer();
    KPPreferences::SetString(PREF_KEY_FIRST_LOGIN_APP_VER, version);
    return version;
}

bool KPFAppInfo::IsNewUser() { return GetFirstLoginAppVer() == GetAppVer(); }

bool KPFAppInfo::IsNewUserOnMainThread() {
    auto& settings = engine::Settings::Instance();
    if (!settings.HasKey(PREF_KEY_FIRST_LOGIN_APP_VER)) {
        settings.SetString(PREF_KEY_FIRST_LOGIN_APP_VER, GetAppVer());
    }
    return settings.GetString(PREF_KEY_FIRST_LOGIN_APP_VER, "") == GetAppVer();
}

LocalMs KPFAppInfo::GetFirstLoginTimeLong() {
    if (KPPreferences::HasKey(PREF_KEY_FIRST_LOGIN_TIME_LONG)) {
        std::string stored = KPPreferences::GetString(PREF_KEY_FIRST_LOGIN_TIME_LONG, "");
        int64_t value = 0;
        if (ParseInt64(stored, value)) return LocalMs(value);
        // An unreadable install time cannot be recovered; start the count again from now rather
        // than failing every install-age question for the rest of the install's life.
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        "kpf_first_login_time_long is not a number: \"{0}\"; reset to now", stored);
    }
    LocalMs now = KPFTimeUtils::GetCurrentTimestamp();
    KPPreferences::SetString(PREF_KEY_FIRST_LOGIN_TIME_LONG, std::to_string(now.value));
    return now;
}

KPDateTime KPFAppInfo::GetFirstLoginDateTime() {
    return KPFTimeUtils::ConvertLongToDateTime(GetFirstLoginTimeLong());
}

int KPFAppInfo::GetDaysAfterInstall() {
    LocalMs first = GetFirstLoginTimeLong();
    LocalMs now = KPFTimeUtils::GetCurrentTimestamp();
    return static_cast<int>((now - first) / KPFTimeUtils::OneDay);
}

int KPFAppInfo::GetLoginDaysRelative() {
    return KPPreferences::GetInt(KPFConstants::PREF_KEY_TOTAL_LOGIN_DAYS, 0);
}

bool KPFAppInfo::IsAppFirstFocusToday() {
    return KPPreferences::GetInt(KPFConstants::PREF_KEY_APP_FOCUS_COUNT_TODAY(), 0) < 2;
}

// ---- device, app and locale -------------------------------------------------------------------

std::string KPFAppInfo::GetOSVersion() { return engine::platform::OperatingSystem(); }
std::string KPFAppInfo::GetDeviceModel() { return engine::platform::DeviceModel(); }
std::string KPFAppInfo::GetDeviceName() { return engine::platform::DeviceName(); }
std::string KPFAppInfo::GetDeviceType() { return engine::platform::DeviceType(); }
int64_t KPFAppInfo::GetDeviceMemory() { return engine::platform::SystemMemoryMB(); }
std::string KPFAppInfo::GetCpuType() { return engine::platform::ProcessorType(); }
std::string KPFAppInfo::GetIdentifier() { return engine::platform::ApplicationIdentifier(); }
std::string KPFAppInfo::GetProductName() { return engine::platform::ProductName(); }
std::string KPFAppInfo::GetCompanyName() { return engine::platform::CompanyName(); }
std::string KPFAppInfo::GetInstallerName() { return engine::platform::InstallerName(); }

std::string KPFAppInfo::BrandOfModel(const std::string& model) {
    size_t cut = model.find_first_of(", -");
    return cut == std::string::npos ? model : model.substr(0, cut);
}

std::string KPFAppInfo::MobileDeviceTypeFor(int widthPx, int heightPx, float dpi) {
    if (dpi <= 0) return "phone";
    double inches = std::sqrt(double(widthPx) * widthPx + double(heightPx) * heightPx) / dpi;
    return inches >= 7.0 ? "pad" : "phone";
}

std::string KPFAppInfo::GetMobileDeviceType() {
    auto screen = engine::platform::Screen();
    return MobileDeviceTypeFor(screen.width, screen.height, screen.dpi);
}

std::string KPFAppInfo::GetScreenSize() {
    auto screen = engine::platform::Screen();
    return std::to_string(screen.height) + "x" + std::to_string(screen.width);
}

std::string KPFAppInfo::GetAppVer() {
    std::lock_guard lock(S().mutex);
    return S().versionOverride.empty() ? engine::platform::VersionName() : S().versionOverride;
}

int KPFAppInfo::GetVersionCode_v2() {
    auto context =
        KPNativeCalls::CallStatic<JavaObjectRef>(KPNativeBridge::BASE_APPLICATION_CLASS, "getContext");
    if (!context) throw JavaError("java.lang.NullPointerException", "BaseApplication.getContext() is null");
    auto manager = JavaCast<JavaObjectRef>(context->Call("getPackageManager", {}));
    auto name = JavaCast<std::string>(context->Call("getPackageName", {}));
    if (!manager) throw JavaError("java.lang.NullPointerException", "getPackageManager() is null");
    auto info = JavaCast<JavaObjectRef>(manager->Call("getPackageInfo", {name, int32_t{0}}));
    if (!info) throw JavaError("java.lang.NullPointerException", "getPackageInfo() is null");
    return JavaCast<int32_t>(info->GetField("versionCode"));
}

std::string KPFAppInfo::LanguageShortName(int systemLanguage) {
    return systemLanguage >= 0 && systemLanguage < kLanguageCount ? kLanguageShort[systemLanguage] : "en";
}

std::string KPFAppInfo::GetSystemLanguage() {
    return engine::platform::SystemLanguageName(engine::platform::GetSystemLanguage());
}

std::string KPFAppInfo::GetSystemLanguageForShort() {
    return LanguageShortName(static_cast<int>(engine::platform::GetSystemLanguage()));
}

std::string KPFAppInfo::GetNativeSystemLanguage() {
    return KPNativeCalls::CallStatic<std::string>(KPNativeBridge::SYSTEM_INFO_CLASS, "getLanguage");
}

std::string KPFAppInfo::GetCountryCodeFromSim() {
    return KPNativeCalls::CallStatic<std::string>(KPNativeBridge::SYSTEM_INFO_CLASS, "getSimCountryCode",
                                                  {KPNativeCalls::CurrentActivity()});
}

std::string KPFAppInfo::GetCountryCodeFromSetting() {
    return KPNativeCalls::CallStatic<std::string>(KPNativeBridge::SYSTEM_INFO_CLASS, "getSettingCountryCode");
}

std::optional<std::string> KPFAppInfo::GetCountryCode(std::string& source) {
    if (KPPreferences::HasKey(PREF_KEY_COUNTRY)) {
        source = KPPreferences::GetString(PREF_KEY_COUNTRY_SOURCE, "");
        return Lower(KPPreferences::GetString(PREF_KEY_COUNTRY, ""));
    }
    JavaObjectRef activity = KPNativeCalls::CurrentActivity();
    JavaClassRef info = KPNativeCalls::Class(KPNativeBridge::SYSTEM_INFO_CLASS);
    std::string code = JavaCast<std::string>(info->CallStatic("getSimCountryCode", {activity}));
    source = "sim";
    if (code.empty()) {
        code = JavaCast<std::string>(info->CallStatic("getSettingCountryCode", {}));
        source = "setting";
    }
    code = Lower(code);
    // Stored only once known, so a machine without any country asks again next time.
    if (!code.empty()) KPPreferences::SetString(PREF_KEY_COUNTRY, code);
    if (!code.empty() && !source.empty()) KPPreferences::SetString(PREF_KEY_COUNTRY_SOURCE, source);
    if (code.empty()) return std::nullopt;
    return code;
}

std::string KPFAppInfo::GetCountryCode_v2(std::string& source) {
    auto code = GetCountryCode(source);
    if (!code || code->empty()) {
        source = UNKNOWN;
        return "xx";
    }
    return Lower(*code);
}

std::string KPFAppInfo::GetUserAgent() {
    return KPNativeCalls::CallStatic<std::string>(KPNativeBridge::SYSTEM_INFO_CLASS, "getUserAgent",
                                                  {KPNativeCalls::CurrentActivity()});
}

std::string KPFAppInfo::GetTimeZone() {
    return KPValueUtils::DateTimeToString(KPFTimeUtils::GetCurrentDateTime(), "%z");
}

double KPFAppInfo::GetTimeZoneOffset() {
    return static_cast<double>(KPFTimeUtils::UtcOffsetSecondsAt(KPFTimeUtils::GetUtcNowDateTime()));
}

void KPFAppInfo::SetAppVersionForTests(const std::string& version) {
    std::lock_guard lock(S().mutex);
    S().versionOverride = version;
}

void KPFAppInfo::ResetForTests() { engine::ProcessState::Reset<AppInfoState>(); }

}  // namespace sol
