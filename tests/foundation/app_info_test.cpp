/*
 * Checks the facts the app reports about its installation, user and device, most of them made or
 * looked up once and then kept in preferences. The fixture pins the time zone, wall clock and app
 * version, and tests replace locale, screen and network through overrides, so results do not
 * depend on the machine. A first read stores its value and later reads return it, which is why
 * several tests delete a preference before asking again. The overrides are global and are undone
 * in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "engine/platform/device_info.h"
#include "engine/platform/locale.h"
#include "engine/platform/settings.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation_fixture.h"

using sol::KPDateTime;
using sol::KPFAppInfo;
using sol::KPPreferences;

namespace {

// The two members at the end are built before SetUp and destroyed after TearDown, so zone and
// clock are fixed for all the code in between.
class KPFAppInfoTest : public soltest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        KPFAppInfo::ResetForTests();
        KPFAppInfo::SetAppVersionForTests("1.4.2");
        // The variable may be set on the machine running the tests and would then answer the
        // country test ahead of the locale.
        unsetenv("SOL_COUNTRY");
    }
    void TearDown() override {
        KPFAppInfo::ResetForTests();
        engine::platform::SetLocaleOverride(std::nullopt);
        engine::platform::SetScreenOverride(std::nullopt);
        engine::platform::SetReachabilityOverride(std::nullopt);
        FoundationTest::TearDown();
    }
    // In this notation the sign is reversed: XST-8 is eight hours ahead of UTC. Together with the
    // clock below it puts the local date one day after the UTC date, so a mix-up of the two shows.
    soltest::ScopedTimeZone tz_{"XST-8"};
    soltest::FakeWallClock clock_{KPDateTime::FromParts(2024, 5, 1, 20, 30)};  // local 2 May 04:30
};

TEST_F(KPFAppInfoTest, FirstLaunchValuesAreStoredOnceAndStableAcrossRestarts) {
    KPFAppInfo::Init();
    EXPECT_TRUE(KPFAppInfo::IsFirstLaunch());
    EXPECT_TRUE(KPFAppInfo::BoolIsMainThread());

    // These reads come right after the first Init and give the values that must still be found
    // after the restart below.
    const std::string time = KPFAppInfo::GetFirstLoginTime();
    const std::string version = KPFAppInfo::GetFirstLoginAppVer();
    const sol::LocalMs timeLong = KPFAppInfo::GetFirstLoginTimeLong();
    const std::string uuid = KPFAppInfo::GetUUid();
    const std::string device = KPFAppInfo::GetDeviceId();
    const int segment = KPFAppInfo::GetUserSegment();
    EXPECT_EQ(time, "2024-05-01T20:30:00Z");
    EXPECT_EQ(version, "1.4.2");
    EXPECT_EQ(timeLong, sol::KPFTimeUtils::GetCurrentTimestamp());
    EXPECT_EQ(uuid.size(), 36u);
    // A UUID in text form is 36 characters long, with its first hyphen at index 8.
    EXPECT_EQ(uuid[8], '-');
    EXPECT_FALSE(device.empty());
    EXPECT_GE(segment, 0);
    // Both ends are allowed, so a segment is one of 9999 values.
    EXPECT_LE(segment, 9998);
    EXPECT_TRUE(KPFAppInfo::IsNewUser());

    // A later run, a day later and after an update.
    clock_.Set(KPDateTime::FromParts(2024, 5, 2, 21, 0));
    // One recorded cold launch is what makes the next start count as a later one.
    KPPreferences::SetInt("kpf_cold_launch_count", 1);
    Restart();
    // The version is newer than at installation, so the check on the first version would catch
    // code that reports the current one.
    KPFAppInfo::SetAppVersionForTests("1.5.0");
    KPFAppInfo::Init();
    EXPECT_FALSE(KPFAppInfo::IsFirstLaunch());
    EXPECT_EQ(KPFAppInfo::GetFirstLoginTime(), time);
    EXPECT_EQ(KPFAppInfo::GetFirstLoginAppVer(), version);
    EXPECT_EQ(KPFAppInfo::GetFirstLoginTimeLong(), timeLong);
    EXPECT_EQ(KPFAppInfo::GetFirstLoginDateTime(), sol::KPFTimeUtils::ConvertLongToDateTime(timeLong));
    EXPECT_EQ(KPFAppInfo::GetUUid(), uuid);
    EXPECT_EQ(KPFAppInfo::GetDeviceId(), device);
    EXPECT_EQ(KPFAppInfo::GetUserSegment(), segment);
    EXPECT_FALSE(KPFAppInfo::IsNewUser());

    KPPreferences::DeleteKey(KPFAppInfo::PREF_KEY_UUID);
    // With the preference gone a new id is made. The second read has to return that same id, which
    // shows it was stored again.
    std::string fresh = KPFAppInfo::GetUUid();
    EXPECT_NE(fresh, uuid);
    EXPECT_EQ(KPFAppInfo::GetUUid(), fresh);
}

TEST_F(KPFAppInfoTest, InstallAgeCountsWhole24HourPeriods) {
    // The result is not used: the call stores the install time at the fixture's clock, and all
    // cases count from it.
    KPFAppInfo::GetFirstLoginTimeLong();
    struct Case {
        int minutesLater;
        int days;
    };
    // Age is elapsed time, not calendar days: 23 hours 59 minutes later the local date has changed
    // but the age is still 0. One minute more makes it 1, and 47 hours are still 1.
    for (auto c :
         {Case{0, 0}, Case{23 * 60 + 59, 0}, Case{24 * 60, 1}, Case{47 * 60, 1}, Case{10 * 24 * 60, 10}}) {
        // Each case sets the clock from the fixed start, so the offsets do not add up and the
        // order of the cases does not matter.
        clock_.Set(KPDateTime::FromParts(2024, 5, 1, 20, 30).AddMilliseconds(c.minutesLater * 60'000LL));
        EXPECT_EQ(KPFAppInfo::GetDaysAfterInstall(), c.days) << c.minutesLater;
        // Login days count the day of installation as day 1, so they stay one ahead of the age.
        EXPECT_EQ(KPFAppInfo::GetLoginDaysAbsolute(), c.days + 1);
        EXPECT_EQ(KPFAppInfo::IsFirstDay(), c.days == 0);
    }
}

TEST_F(KPFAppInfoTest, UnreadableInstallTimeIsLoggedAndStartsAgainFromNow) {
    // Starts with digits on purpose: a parser that stops at the first letter would accept it as
    // 12.
    KPPreferences::SetString(KPFAppInfo::PREF_KEY_FIRST_LOGIN_TIME_LONG, "12ab");
    EXPECT_EQ(KPFAppInfo::GetFirstLoginTimeLong(), sol::KPFTimeUtils::GetCurrentTimestamp());
    EXPECT_TRUE(log_->Contains("kpf_first_login_time_long is not a number: \"12ab\"")) << log_->All();
    // The bad text is replaced in the preferences as well, so the next read finds a valid number.
    EXPECT_EQ(KPPreferences::GetString(KPFAppInfo::PREF_KEY_FIRST_LOGIN_TIME_LONG, ""),
              std::to_string(sol::KPFTimeUtils::GetCurrentTimestamp().value));
    EXPECT_EQ(KPFAppInfo::GetDaysAfterInstall(), 0);
}

TEST_F(KPFAppInfoTest, CountryComesFromTheSettingOnceAndIsKeptLowerCase) {
    engine::platform::SetLocaleOverride("en");  // a locale without a country
    std::string source = "?";
    // With no country found nothing is stored, so a later call can still succeed. The _v2 form
    // turns the missing answer into "xx" with the source "unknown".
    EXPECT_EQ(KPFAppInfo::GetCountryCode(source), std::nullopt);
    EXPECT_FALSE(KPPreferences::HasKey(KPFAppInfo::PREF_KEY_COUNTRY));
    EXPECT_EQ(KPFAppInfo::GetCountryCode_v2(source), "xx");
    EXPECT_EQ(source, "unknown");

    engine::Settings::Instance().SetString(KPFAppInfo::PREF_KEY_COUNTRY_OVERRIDE, "DE");
    EXPECT_EQ(KPFAppInfo::GetCountryCode(source), "de");
    EXPECT_EQ(source, "setting");
    EXPECT_EQ(KPPreferences::GetString(KPFAppInfo::PREF_KEY_COUNTRY, ""), "de");
    EXPECT_EQ(KPPreferences::GetString(KPFAppInfo::PREF_KEY_COUNTRY_SOURCE, ""), "setting");

    // The stored answer wins over a changed setting, so the country remains "de" until the
    // preference is deleted.
    engine::Settings::Instance().SetString(KPFAppInfo::PREF_KEY_COUNTRY_OVERRIDE, "FR");
    // Emptied first, so that "setting" below must have been filled in by this call.
    source.clear();
    EXPECT_EQ(KPFAppInfo::GetCountryCode_v2(source), "de");
    EXPECT_EQ(source, "setting");

    // Without the setting, the environment and then the locale's country answer.
    KPPreferences::DeleteKey(KPFAppInfo::PREF_KEY_COUNTRY);
    engine::Settings::Instance().DeleteKey(KPFAppInfo::PREF_KEY_COUNTRY_OVERRIDE);
    engine::platform::SetLocaleOverride("pt_BR.UTF-8");
    EXPECT_EQ(KPFAppInfo::GetCountryCode(source), "br");
    KPPreferences::DeleteKey(KPFAppInfo::PREF_KEY_COUNTRY);
    // The locale still says Brazil, so "jp" shows that the environment variable ranks above it.
    // The stored country had to be deleted again first, or it would have answered.
    setenv("SOL_COUNTRY", "JP", 1);
    EXPECT_EQ(KPFAppInfo::GetCountryCode(source), "jp");
    unsetenv("SOL_COUNTRY");
}

TEST_F(KPFAppInfoTest, LanguageNamesAndShortCodes) {
    struct Case {
        const char* locale;
        const char* name;
        const char* shortName;
    };
    // Covers the usual separators, underscore and hyphen, with and without an encoding suffix, and
    // a bare language. Chinese is split by country, and Taiwan gets the short code zh-hk.
    const Case cases[] = {
        {"en_US.UTF-8", "English", "en"},
        {"de-DE", "German", "de"},
        {"zh_CN", "ChineseSimplified", "zh-cn"},
        {"zh_TW", "ChineseTraditional", "zh-hk"},
        {"sv", "Swedish", "sv"},
    };
    for (const auto& c : cases) {
        engine::platform::SetLocaleOverride(c.locale);
        EXPECT_EQ(KPFAppInfo::GetSystemLanguage(), c.name) << c.locale;
        EXPECT_EQ(KPFAppInfo::GetSystemLanguageForShort(), c.shortName) << c.locale;
    }
    EXPECT_EQ(KPFAppInfo::LanguageShortName(0), "af");
    EXPECT_EQ(KPFAppInfo::LanguageShortName(31), "sr");
    // Index 42 has an entry of its own, "unknown". Numbers outside the table, 43 and -1 here, fall
    // back to "en".
    EXPECT_EQ(KPFAppInfo::LanguageShortName(42), "unknown");
    EXPECT_EQ(KPFAppInfo::LanguageShortName(43), "en");
    EXPECT_EQ(KPFAppInfo::LanguageShortName(-1), "en");
}

TEST_F(KPFAppInfoTest, DeviceRules) {
    struct Brand {
        const char* model;
        const char* brand;
    };
    // The brand is the model up to the first hyphen, space or comma; a model with none of them is
    // returned whole, and an empty one stays empty.
    for (auto c : {Brand{"SM-G9910", "SM"}, Brand{"Pixel 7", "Pixel"}, Brand{"HUAWEI,P40", "HUAWEI"},
                   Brand{"Nokia", "Nokia"}, Brand{"", ""}}) {
        EXPECT_EQ(KPFAppInfo::BrandOfModel(c.model), c.brand);
    }
    // The pixel size is the same three times, so only the third argument decides: 400 gives a
    // phone, 300 a pad, and 0 counts as a phone.
    EXPECT_EQ(KPFAppInfo::MobileDeviceTypeFor(1080, 2160, 400), "phone");
    EXPECT_EQ(KPFAppInfo::MobileDeviceTypeFor(1080, 2160, 300), "pad");
    EXPECT_EQ(KPFAppInfo::MobileDeviceTypeFor(1080, 2160, 0), "phone");

    engine::platform::SetScreenOverride(engine::platform::ScreenInfo{1080, 2160, 300});
    // The longer side comes first, although the override lists 1080 before 2160.
    EXPECT_EQ(KPFAppInfo::GetScreenSize(), "2160x1080");
    EXPECT_EQ(KPFAppInfo::GetMobileDeviceType(), "pad");
    EXPECT_EQ(KPFAppInfo::GetMemSize(), std::to_string(KPFAppInfo::GetDeviceMemory()));
    EXPECT_EQ(KPFAppInfo::GetTimeZone(), "+8");
    EXPECT_DOUBLE_EQ(KPFAppInfo::GetTimeZoneOffset(), 8 * 3600.0);
    EXPECT_EQ(KPFAppInfo::GetTimespanSince1970_v2(), sol::KPFTimeUtils::GetUtcNowTimeStamp());
    // Version 1.4.2 becomes 1 * 10000 + 4 * 100 + 2.
    EXPECT_EQ(KPFAppInfo::GetVersionCode_v2(), 10402);
}

TEST_F(KPFAppInfoTest, NetworkTypeRefreshesOnTheMainThreadOnly) {
    EXPECT_EQ(KPFAppInfo::GetNetworkReachabilityType(), 0);  // before Init nothing refreshes it
    KPFAppInfo::Init();
    engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::ViaLocalAreaNetwork);
    EXPECT_EQ(KPFAppInfo::GetNetworkType_v2(), "wifi");
    engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::NotReachable);
    std::string fromWorker;
    // The join comes before the result is read, so the string is never touched by two threads at
    // once. The worker still gets "wifi" although the network is already gone, as only the main
    // thread refreshes the stored type.
    std::thread([&] { fromWorker = KPFAppInfo::GetNetworkType_v2(); }).join();
    EXPECT_EQ(fromWorker, "wifi");
    // The same question on the main thread refreshes the type and sees the change.
    EXPECT_EQ(KPFAppInfo::GetNetworkType_v2(), "unknown");
    engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::ViaCarrierData);
    EXPECT_EQ(KPFAppInfo::GetNetworkType_v2(), "mobile");
}

TEST_F(KPFAppInfoTest, TodayKeysAndCountersUseTheLocalDate) {
    // The clock stands at 20:30 UTC on 1 May, which is 2 May in the local zone, and the key
    // carries the local date.
    EXPECT_EQ(sol::KPFConstants::PREF_KEY_APP_FOCUS_COUNT_TODAY(), "kpf_login_count_day_20240502");
    EXPECT_TRUE(KPFAppInfo::IsAppFirstFocusToday());
    // Any focus already counted under today's key means this is no longer the first.
    KPPreferences::SetInt("kpf_login_count_day_20240502", 2);
    EXPECT_FALSE(KPFAppInfo::IsAppFirstFocusToday());
    EXPECT_EQ(KPFAppInfo::GetLoginDaysRelative(), 0);
    // The relative count is read from this stored counter and does not follow from the clock,
    // unlike the absolute one.
    KPPreferences::SetInt("kpf_login_days_count", 4);
    EXPECT_EQ(KPFAppInfo::GetLoginDaysRelative(), 4);
    // No advertising id on a desktop: the first call starts nothing and later ones get "".
    EXPECT_EQ(KPFAppInfo::GetAdID(), std::nullopt);
    EXPECT_EQ(KPFAppInfo::GetAdID(), "");
    EXPECT_TRUE(KPFAppInfo::IsNewUserOnMainThread());
    // Reads the settings store directly: this test never asks for the first version, so one of the
    // calls above has to have stored it.
    EXPECT_EQ(engine::Settings::Instance().GetString("kpf_pref_key_first_login_app_ver", ""), "1.4.2");
}

}  // namespace
