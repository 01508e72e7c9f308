#pragma once
// Consent to the privacy policy and terms of service for players in the European data
// protection region: decides at start-up whether the dialog is needed, shows it on the native
// alert, remembers the answer in the engine's stored settings and tells the launcher to go on.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sol {

enum class GdprState { Accepted = 0, Declined = 1, ToBeConfirmed = 2, Unknown = 3 };
const char* GdprStateName(GdprState state);

class KPGdpr {
public:
    using OnAccept = std::function<void(bool success)>;
    using GdprStateListener = std::function<void(GdprState oldState, GdprState newState)>;
    using CountrySource = std::function<std::string()>;

    static constexpr const char* PREFS_KEY_GDPR_USER_STATE = "GdprUserState";
    static constexpr const char* PREFS_KEY_GRANTED_STATE = "GrantedState";
    static constexpr std::array<const char*, 31> EU_COUNTRIES = {
        "AT", "BE", "BG", "CY", "CZ", "DK", "EE", "FI", "DE", "HR", "FR", "GR", "HU", "IE", "IS", "IT",
        "LI", "LV", "LT", "LU", "MT", "NL", "NO", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};
    static constexpr const char* Title = "Privacy Policy Updates";
    static constexpr const char* ButtonOk = "CONTINUE";
    static const char* const Content;

    static void Init(const std::string& urlPolicy, const std::string& urlService, OnAccept onAccept);
    static bool IsGranted();
    static int AddListener(GdprStateListener listener);
    static void RemoveListener(int token);
    static int getGdprStatusCode();
    static GdprState CurrentState();

    static bool _isGdprRegion(std::string_view countryCode);
    // The dialog text with both addresses filled in.
    static std::string DialogMessage(const std::string& urlPolicy, const std::string& urlService);

    // Tests: where the settings and SIM countries come from (empty: the app info), and a reset.
    static void SetCountrySourcesForTests(CountrySource setting, CountrySource sim);
    static void ResetForTests();
};

}  // namespace sol
