#include "config/abtest/ab_request_params.h"

#include <cctype>
#include <cmath>
#include <random>

#include "config/abtest/ab_test_constants.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/prefs/kp_preferences.h"

namespace sol {

OrderedJson AbRequestParams::GetAbtestProperty() {
    return OrderedJson{{"AbtestCode", KPPreferences::GetInt(AbTestConstants::AbtestCode, 0)},
                       {"AbconfigId", KPPreferences::GetString(AbTestConstants::AbconfigId, "")},
                       {"XabVersion", GetXabVersion()}};
}

OrderedJson AbRequestParams::GetDeviceProperty() {
    const std::string uid = KPFAppInfo::GetUUid();
    std::string source;
    std::string country = KPFAppInfo::GetCountryCode(source).value_or("");
    for (auto& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    OrderedJson d = OrderedJson::object();
    d["UF"] = uid;
    d["GDPRStatus"] = true;
    d["AFId"] = uid;
    auto known = [&d](const char* name, const std::string& value) {
        if (value != KPFAppInfo::UNKNOWN) d[name] = value;
    };
    known("DeviceType", KPFAppInfo::GetDeviceTypeForAbTest());
    known("DeviceBrand", KPFAppInfo::GetDeviceBrandForAbTest());
    known("DeviceModel", KPFAppInfo::GetDeviceModelForAbTest());
    d["Country"] = country;
    d["OSLanguage"] = KPFAppInfo::GetSystemLanguageForShort();
    known("OSVersion", KPFAppInfo::GetOSVersion());
    d["TimeZone"] = static_cast<std::int64_t>(std::llround(KPFAppInfo::GetTimeZoneOffset()));
    return d;
}

OrderedJson AbRequestParams::GetAppProperty() {
    return OrderedJson{{"AppName", KPFAppInfo::GetIdentifier()},
                       {"AppPlatform", KPFAppInfo::GetSystem() == "ios" ? "iOS" : "Android"},
                       {"AppVersion", KPFAppInfo::GetAppVer()}};
}

OrderedJson AbRequestParams::GetUserProperty() {
    return OrderedJson{{"UserSegment", GetApSegment()},
                       {"IsFirstDay", KPFAppInfo::IsFirstDay()},
                       {"IsFirstLaunch", KPFAppInfo::IsFirstLaunch()}};
}

OrderedJson AbRequestParams::GetActionUserProperty() {
    return OrderedJson{
        {"UserSampleRandom", 0}, {"IsSampleUSer", GetIsSampleUser()}, {"IsFirstLaunch", false}};
}

int AbRequestParams::GetApSegment() {
    const int stored = KPPreferences::GetInt(AbTestConstants::UserSegment, 100);
    if (stored != 100) return stored;
    std::random_device device;
    std::uniform_int_distribution<int> draw(0, 98);
    const int segment = draw(device);
    KPPreferences::SetInt(AbTestConstants::UserSegment, segment);
    return segment;
}

std::string AbRequestParams::GetXabVersion() { return AbTestConstants::XabVersion; }

OrderedJson AbRequestParams::GetRequestParams(const FeatureList& startingAssignment) {
    OrderedJson data = OrderedJson::object();
    for (const auto& f : startingAssignment) data[f.FeatureId] = f.CombId;
    return OrderedJson{{"AbtestProperty", GetAbtestProperty()},
                       {"DeviceProperty", GetDeviceProperty()},
                       {"AppProperty", GetAppProperty()},
                       {"UserProperty", GetUserProperty()},
                       {"AbtestData", data}};
}

}  // namespace sol
