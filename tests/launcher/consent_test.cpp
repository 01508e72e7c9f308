// Consent: the region table, the stored decision and consent, and when the dialog shows.
#include <string>

#include "launcher_fixture.h"

namespace sol::testing {
namespace {

// Checks KPGdpr through substitute country sources: which codes count as inside the region, what
// is stored, and whether the dialog comes up. Setup gives a fresh data folder and reset process
// state, and turns the alert's automatic answer off so a dialog stays pending until a test presses
// its button. Stored values and country sources have to be in place before Init, which makes the
// decision. Init's callback adds to accepted_ only when it is passed true, so the counter shows
// whether and when consent was reported.
class ConsentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTempDir("gdpr");
        ResetProcessState(dir_);
        engine::platform::AlertDialog::SetAutoAnswer(std::nullopt);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Countries(std::string setting, std::string sim) {
        KPGdpr::SetCountrySourcesForTests([setting] { return setting; }, [sim] { return sim; });
    }
    int accepted_ = 0;
    void Init() {
        KPGdpr::Init("https://p", "https://s", [this](bool ok) { accepted_ += ok ? 1 : 0; });
    }
    std::filesystem::path dir_;
};

TEST_F(ConsentTest, RegionIsTheThirtyOneCountriesIgnoringCase) {
    const char* inside[] = {"AT", "BE", "BG", "CY", "CZ", "DK", "EE", "FI", "DE", "HR", "FR",
                            "GR", "HU", "IE", "IS", "IT", "LI", "LV", "LT", "LU", "MT", "NL",
                            "NO", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};
    for (const char* c : inside) {
        EXPECT_TRUE(KPGdpr::_isGdprRegion(c)) << c;
        std::string lower = c;
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(KPGdpr::_isGdprRegion(lower)) << lower;
    }
    // Near misses: "UK" and "EU" are not entries, and "", "D" and "DEU" show that a whole code
    // must match, not a prefix of one.
    for (const char* c : {"US", "CH", "TR", "UK", "EU", "", "D", "DEU"})
        EXPECT_FALSE(KPGdpr::_isGdprRegion(c)) << c;
}

struct ConsentCase {
    const char* name;
    const char* setting;
    const char* sim;
    int storedUser;     // "GdprUserState" before (0: absent)
    int storedGranted;  // "GrantedState" before (0: absent)
    bool dialog;
    int userAfter;
};

class ConsentCaseTest : public ConsentTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentCaseTest, DialogOnlyWhereConsentIsStillNeeded) {
    const auto& c = GetParam();
    auto& settings = engine::Settings::Instance();
    // Zero skips the write, so the key is really missing instead of present with the value 0.
    if (c.storedUser != 0) settings.SetInt(KPGdpr::PREFS_KEY_GDPR_USER_STATE, c.storedUser);
    if (c.storedGranted != 0) settings.SetInt(KPGdpr::PREFS_KEY_GRANTED_STATE, c.storedGranted);
    Countries(c.setting, c.sim);
    Init();
    // Init has two outcomes here: a pending dialog with no callback yet, or no dialog and the
    // callback already made.
    EXPECT_EQ(engine::platform::AlertDialog::PendingCount(), c.dialog ? 1 : 0);
    EXPECT_EQ(accepted_, c.dialog ? 0 : 1);
    // Read before any button is pressed, so the region result is stored without waiting for the
    // player's answer.
    EXPECT_EQ(settings.GetInt(KPGdpr::PREFS_KEY_GDPR_USER_STATE, 0), c.userAfter);
    if (c.dialog) {
        EXPECT_EQ(KPGdpr::CurrentState(), GdprState::ToBeConfirmed);
        ASSERT_TRUE(engine::platform::AlertDialog::PressButton(0));
        EXPECT_EQ(accepted_, 1);
        EXPECT_EQ(settings.GetInt(KPGdpr::PREFS_KEY_GRANTED_STATE, 0), 1);
    }
    EXPECT_TRUE(KPGdpr::IsGranted());
}

// One source inside the region is enough: sim_fr has the setting US and still asks.
// accepted_then_outside starts at 1 and ends at -1, so a stored region result is worked out again
// on Init.
INSTANTIATE_TEST_SUITE_P(Cases, ConsentCaseTest,
                         ::testing::Values(ConsentCase{"settings_de", "de", "", 0, 0, true, 1},
                                           ConsentCase{"sim_fr", "US", "FR", 0, 0, true, 1},
                                           ConsentCase{"both_outside", "US", "CN", 0, 0, false, -1},
                                           ConsentCase{"no_country", "", "", 0, 0, false, -1},
                                           ConsentCase{"inside_already_granted", "DE", "", 1, 1, false, 1},
                                           ConsentCase{"accepted_then_outside", "US", "", 1, 1, false, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentTest, DialogTextHasBothAddressesAndOneContinueButton) {
    Countries("FR", "");
    std::vector<std::pair<GdprState, GdprState>> changes;
    // Added before Init because the change from Unknown to ToBeConfirmed happens inside that call.
    KPGdpr::AddListener([&](GdprState o, GdprState n) { changes.emplace_back(o, n); });
    Init();
    ASSERT_EQ(engine::platform::AlertDialog::Requests().size(), 1u);
    const auto& r = engine::platform::AlertDialog::Requests()[0];
    EXPECT_EQ(r.title, "Privacy Policy Updates");
    EXPECT_EQ(r.buttons, std::vector<std::string>{"CONTINUE"});
    EXPECT_NE(r.message.find(
                  "<a href=\"https://p\">Privacy Policy </a>and <a href=\"https://s\">Terms of Service</a>"),
              std::string::npos);
    EXPECT_TRUE(r.message.ends_with("agree to our revisions.  "));
    // There is one button, so index 1 is refused and the request stays pending for the valid press
    // that follows.
    EXPECT_FALSE(engine::platform::AlertDialog::PressButton(1));
    ASSERT_TRUE(engine::platform::AlertDialog::PressButton(0));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], std::make_pair(GdprState::Unknown, GdprState::ToBeConfirmed));
    EXPECT_EQ(changes[1], std::make_pair(GdprState::ToBeConfirmed, GdprState::Accepted));
    EXPECT_EQ(KPGdpr::getGdprStatusCode(), 1);
}

}  // namespace
}  // namespace sol::testing
