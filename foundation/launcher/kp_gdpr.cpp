/*
 * Works out the consent state from two stored integers, the region decision and the answer, and
 * asks the player when that state is not Accepted. Init loads both, decides the region from the
 * country codes and either calls back at once or shows the dialog, whose button stores the answer
 * and then calls back. The setters save a changed value, recompute the state and tell the
 * listeners if it moved. All of this lives in one process-wide GdprData, which the public queries
 * read directly.
 */
#include "foundation/launcher/kp_gdpr.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/platform/alert_dialog.h"
#include "engine/platform/settings.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

struct GdprData {
    // 0 is not decided yet, 1 is inside the region, -1 is outside.
    int isGdprUser = 0;
    // 0 is not answered, 1 is accepted; StateOf reads other values as declined, for players in the
    // region.
    int isGranted = 0;
    GdprState curState = GdprState::Unknown;
    std::map<int, KPGdpr::GdprStateListener> listeners;
    // Tokens count up from 1 and are not reused after a removal.
    int nextToken = 1;
    KPGdpr::CountrySource settingCountry;
    KPGdpr::CountrySource simCountry;
};

GdprData& D() { return engine::ProcessState::Get<GdprData>(); }

void Console(const std::string& line) { engine::LogInfo(line); }

void Notify(GdprState oldState, GdprState newState) {
    // The pass runs over the copy, so a listener removed during it is still called this once, and
    // one added during it waits for the next change.
    auto listeners = D().listeners;  // a listener may remove itself
    for (auto& [token, l] : listeners)
        if (l) l(oldState, newState);
}

// The region decides first: (1, 0) gives ToBeConfirmed and (1, 1) Accepted, while (-1, 0) is
// Accepted without an answer, because outside the region none is needed.
GdprState StateOf(int gdprUser, int granted) {
    if (gdprUser == 0) return GdprState::Unknown;
    if (gdprUser == 1) {
        if (granted == 0) return GdprState::ToBeConfirmed;
        if (granted == 1) return GdprState::Accepted;
        return GdprState::Declined;
    }
    return GdprState::Accepted;
}

// Recomputes the state from both integers but tells no listener; the setters compare old and new
// state and do that.
void UpdateGdprState() {
    GdprState old = D().curState;
    D().curState = StateOf(D().isGdprUser, D().isGranted);
    Console(std::string("HSGDPR    updateConsentState: oldConsentState=") + GdprStateName(old) +
            " consentState=" + GdprStateName(D().curState));
}

void SetGdprUser(int decision) {
    Console("HSGDPR    setGdprUser=" + std::to_string(decision));
    // A repeated non-zero decision skips the save and also the state update, which is why Init
    // calls UpdateGdprState itself.
    if (D().isGdprUser != 0 && D().isGdprUser == decision) return;
    D().isGdprUser = decision;
    auto& settings = engine::Settings::Instance();
    settings.SetInt(KPGdpr::PREFS_KEY_GDPR_USER_STATE, decision);
    GdprState old = D().curState;
    UpdateGdprState();
    if (old != D().curState) {
        Console(std::string("HSGDPR    setGdprUser consentState: old=") + GdprStateName(old) +
                " new=" + GdprStateName(D().curState));
        // Runs after the value is saved and the state replaced, so a listener that asks
        // CurrentState sees the new one.
        Notify(old, D().curState);
    }
}

void SetGranted(int value) {
    Console("HSGDPR    setGranted=" + std::to_string(value));
    if (D().isGranted != 0 && D().isGranted == value) return;
    D().isGranted = value;
    auto& settings = engine::Settings::Instance();
    settings.SetInt(KPGdpr::PREFS_KEY_GRANTED_STATE, value);
    GdprState old = D().curState;
    UpdateGdprState();
    if (old != D().curState) {
        Console(std::string("HSGDPR    setGranted consentState: old=") + GdprStateName(old) +
                " new=" + GdprStateName(D().curState));
        Notify(old, D().curState);
    }
}

}  // namespace

const char* const KPGdpr::Content =
    "We\xE2\x80\x99ve embraced a few changes in our Privacy Policy to make it even easier to understand what "
    "data "
    "we collect, how it\xE2\x80\x99s processed and the controls you have. You can find more details about "
    "our "
    "updates for new European data protection laws (GDPR) by reading our <a href=\"{0}\">Privacy Policy "
    "</a>and "
    "<a href=\"{1}\">Terms of Service</a>. By continuing, you are confirming that you are over the age of 16 "
    "or "
    "under guidance of the holder of your parental responsibility and agree to our revisions.  ";

const char* GdprStateName(GdprState state) {
    switch (state) {
        case GdprState::Accepted:
            return "Accepted";
        case GdprState::Declined:
            return "Declined";
        case GdprState::ToBeConfirmed:
            return "ToBeConfirmed";
        case GdprState::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

// Compares the whole code after upper-casing: "de" matches "DE", while an empty code matches
// nothing and counts as outside the region.
bool KPGdpr::_isGdprRegion(std::string_view countryCode) {
    std::string upper(countryCode);
    // The unsigned char parameter matters: toupper is undefined for negative char values.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return std::any_of(EU_COUNTRIES.begin(), EU_COUNTRIES.end(), [&](const char* c) { return upper == c; });
}

std::string KPGdpr::DialogMessage(const std::string& urlPolicy, const std::string& urlService) {
    // The policy address takes {0} and the service address {1}, so the order of this list must
    // follow Content.
    return FormatComposite(Content, {urlPolicy, urlService});
}

void KPGdpr::Init(const std::string& urlPolicy, const std::string& urlService, OnAccept onAccept) {
    auto& settings = engine::Settings::Instance();
    D().isGdprUser = settings.GetInt(PREFS_KEY_GDPR_USER_STATE, 0);
    Console("HSGDPR  loadGdprUser=" + std::to_string(D().isGdprUser));
    D().isGranted = settings.GetInt(PREFS_KEY_GRANTED_STATE, 0);
    Console("HSGDPR   loadGranted=" + std::to_string(D().isGranted));

    // A source set by SetCountrySourcesForTests wins over the app info.
    std::string settingCountry =
        D().settingCountry ? D().settingCountry() : KPFAppInfo::GetCountryCodeFromSetting();
    Console("HSGDPR    Locale.getDefault() - countryCode=" + settingCountry);
    int decision = -1;
    if (_isGdprRegion(settingCountry)) {
        decision = 1;
    } else {
        // The SIM country is asked for only when the settings country is outside the region; one
        // match of the two is enough.
        std::string sim = D().simCountry ? D().simCountry() : KPFAppInfo::GetCountryCodeFromSim();
        if (_isGdprRegion(sim)) decision = 1;
    }
    SetGdprUser(decision);
    // On a later start the stored decision usually equals the new one and SetGdprUser returns
    // early. Without this call the state would stay Unknown and a player who had accepted would
    // see the dialog again.
    UpdateGdprState();

    if (D().curState == GdprState::Accepted) {
        // Calls back before Init returns, so the caller must have its own state ready beforehand.
        if (onAccept) onAccept(true);
        return;
    }
    engine::platform::AlertRequest request;
    request.title = Title;
    request.message = DialogMessage(urlPolicy, urlService);
    request.buttons = {ButtonOk};
    // The only button accepts: there is no way to decline.
    engine::platform::AlertDialog::Show(std::move(request), [onAccept](int) {
        // Saved and announced to listeners before the callback lets the caller go on.
        SetGranted(1);
        if (onAccept) onAccept(true);
    });
}

bool KPGdpr::IsGranted() { return D().curState == GdprState::Accepted; }
GdprState KPGdpr::CurrentState() { return D().curState; }
// The raw stored answer, not a GdprState value: 1 means accepted here, while GdprState::Accepted
// is 0.
int KPGdpr::getGdprStatusCode() { return D().isGranted; }

int KPGdpr::AddListener(GdprStateListener listener) {
    int token = D().nextToken++;
    D().listeners.emplace(token, std::move(listener));
    return token;
}

void KPGdpr::RemoveListener(int token) { D().listeners.erase(token); }

void KPGdpr::SetCountrySourcesForTests(CountrySource setting, CountrySource sim) {
    D().settingCountry = std::move(setting);
    D().simCountry = std::move(sim);
}

void KPGdpr::ResetForTests() { engine::ProcessState::Reset<GdprData>(); }

}  // namespace sol
