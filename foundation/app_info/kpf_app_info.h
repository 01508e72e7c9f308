#pragma once
// Who and where the app is: install ids, first-launch data, install age, device facts, language,
// country and time zone. Values that must stay stable across runs are made on first request and
// kept in the framework preferences; the rest is read live from engine::platform, and the
// package, language, country and user agent from the platform's classes through the native
// bridge (main thread only once Init has run). On the desktop the settings country can be set
// with the engine setting "kpf_country_override" or the environment variable SOL_COUNTRY;
// otherwise it is the preferred locale's country.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "foundation/time/kp_date_time.h"
#include "foundation/time/kpf_time_utils.h"

namespace sol {

struct KPFConstants {
    static constexpr const char* PREF_KEY_COLD_LAUNCH_COUNT = "kpf_cold_launch_count";
    static constexpr const char* PREF_KEY_TOTAL_LOGIN_DAYS = "kpf_login_days_count";
    static constexpr const char* PREF_KEY_LOGIN_COUNT_DAY_PREFIX = "kpf_login_count_day_";
    // "kpf_login_count_day_" + today's local date as "yyyyMMdd".
    static std::string PREF_KEY_APP_FOCUS_COUNT_TODAY();
};

class KPFAppInfo {
public:
    static constexpr const char* PREF_KEY_UUID = "pref_key_uuid";
    static constexpr const char* PREF_KEY_USER_SEGMENT = "pref_key_user_segment";
    static constexpr const char* PREF_KEY_ADS_ID = "pref_key_ads_id";
    static constexpr const char* PREF_KEY_COUNTRY = "pref_key_country";
    static constexpr const char* PREF_KEY_COUNTRY_SOURCE = "pref_key_country_s";
    static constexpr const char* PREF_KEY_FIRST_LOGIN_TIME = "kpf_pref_key_first_login_time";
    static constexpr const char* PREF_KEY_FIRST_LOGIN_APP_VER = "kpf_pref_key_first_login_app_ver";
    static constexpr const char* PREF_KEY_FIRST_LOGIN_TIME_LONG = "kpf_first_login_time_long";
    static constexpr const char* PREF_KEY_DEVICE_ID = "kpf_device_id";
    static constexpr const char* PREF_KEY_COUNTRY_OVERRIDE = "kpf_country_override";
    static constexpr const char* UNKNOWN = "unknown";

    // Start and threads.
    static void Init();
    static bool IsFirstLaunch();
    static bool BoolIsMainThread();
    // Whether Init has named the main thread yet.
    static bool HasMainThread();
    static int GetNetworkReachabilityType();
    static void UpdateNetworkState();
    static std::string GetNetworkType_v2();
    // Told when an advertising-id request has answered.
    static void SetGetAdIDDelegate(std::function<void(bool success)> delegate);

    // Install and user ids.
    static std::string GetUUid();
    static std::string GetDeviceId();
    static int GetUserSegment();
    static std::optional<std::string> GetAdID();
    static std::string GetAndroidId_v2();
    static std::optional<std::string> GetIdfa() { return std::nullopt; }
    static std::optional<std::string> GetGaid() { return std::nullopt; }
    static std::optional<std::string> GetCarrier() { return std::nullopt; }
    static std::optional<std::string> GetFingerprint() { return std::nullopt; }
    static std::string GetImei_v2() { return UNKNOWN; }

    // First launch and install age.
    static std::string GetFirstLoginTime();
    static std::string GetFirstLoginAppVer();
    static bool IsNewUser();
    static bool IsNewUserOnMainThread();
    static LocalMs GetFirstLoginTimeLong();
    static KPDateTime GetFirstLoginDateTime();
    static int GetDaysAfterInstall();
    static bool IsFirstDay() { return GetDaysAfterInstall() == 0; }
    static int GetLoginDaysAbsolute() { return GetDaysAfterInstall() + 1; }
    static int GetLoginDaysRelative();
    static bool IsAppFirstFocusToday();

    // Device, app and locale.
    static std::string GetSystem() { return "android"; }
    static std::string GetOSVersion();
    static std::string GetDeviceModel();
    static std::string GetDeviceModelForAbTest() { return GetDeviceModel(); }
    static std::string GetDeviceBrand() { return BrandOfModel(GetDeviceModel()); }
    static std::string GetDeviceBrandForAbTest() { return GetDeviceBrand(); }
    static std::string GetDeviceName();
    static std::string GetDeviceType();
    static std::string GetMobileDeviceType();
    static std::string GetDeviceTypeForAbTest() { return GetMobileDeviceType(); }
    static std::string GetScreenSize();
    static std::string GetMemSize() { return std::to_string(GetDeviceMemory()); }
    static int64_t GetDeviceMemory();
    static std::string GetCpuType();
    static std::string GetIdentifier();
    static std::string GetAppBundle() { return GetIdentifier(); }
    static std::string GetAppVer();
    static std::string GetProductName();
    static std::string GetCompanyName();
    static std::string GetInstallerName();
    static int GetVersionCode_v2();
    static std::string GetSystemLanguage();
    static std::string GetSystemLanguageForShort();
    static std::string GetNativeSystemLanguage();
    static std::string GetCountryCodeFromSim();
    static std::string GetCountryCodeFromSetting();
    static std::optional<std::string> GetCountryCode(std::string& source);
    static std::string GetCountryCode_v2(std::string& source);
    static std::string GetUserAgent();
    static std::string GetTimeZone();
    static double GetTimeZoneOffset();
    static EpochMs GetTimespanSince1970_v2() { return KPFTimeUtils::GetUtcNowTimeStamp(); }

    // Pure rules, exposed for tests and callers that already hold the facts.
    static std::string BrandOfModel(const std::string& model);
    static std::string MobileDeviceTypeFor(int widthPx, int heightPx, float dpi);
    static std::string LanguageShortName(int systemLanguage);

    // Tests: the app version to report (empty restores the build's), and a per-process reset.
    static void SetAppVersionForTests(const std::string& version);
    static void ResetForTests();
};

}  // namespace sol
