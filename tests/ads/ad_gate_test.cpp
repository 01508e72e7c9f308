// The ad configuration and the interstitial's gate, pacing and show, on a hand-moved clock and
// the scripted service.
#include <gtest/gtest.h>

#include "analytics/ads/ad_config_manager.h"
#include "analytics/ads/ads_module.h"
#include "analytics/ads/kp_interstitial_ad.h"
#include "analytics/ads/kp_mopub_init_manager.h"
#include "analytics/ads/solitaire_interstitial_ad_manager.h"
#include "core/game_define.h"
#include "core/player/solitaire_game_table_info.h"
#include "table/modes/game_mode_prefs.h"
#include "tests/ads/ads_fixture.h"

namespace sol::ads_test {
namespace {

// The manager's gate takes the opportunity as a number, while the table's interface takes the name
// "GAME_START".
constexpr int kGameStart = static_cast<int>(InterstitialOpportunity::GAME_START);

// Keys match by exact case: "Switch" and "countdown" miss and give the default, while "switch" and
// "Countdown" reach the row. A type without a row also gives the default. "Style" yields 0 and not
// the default 9, so a known key wins over the default even at zero.
TEST_F(AdsTest, ConfigSwitchKnowsOnlyTheLowerCaseKeyAndIntsFallBackToTheDefault) {
    AdConfigManager& cfg = AdConfigManager::Instance();
    cfg.InitWithRows({Row("banner", true), Row("gamestart", true, 45, 20, 7)});
    struct Case {
        const char* type;
        const char* key;
        int def;
        bool isSwitch;
        int expected;
    } cases[] = {
        {"banner", "Switch", 0, true, 0},
        {"banner", "switch", 0, true, 1},
        {"gamestart", "Countdown", 9, false, 7},
        {"gamestart", "InterstitialInterval", 9, false, 45},
        {"gamestart", "RewardInterval", 9, false, 20},
        {"gamestart", "Style", 9, false, 0},
        {"gamestart", "countdown", 9, false, 9},
        {"interstitial", "switch", 0, true, 0},
        {"interstitial", "Countdown", 9, false, 9},
    };
    for (const Case& c : cases) {
        const int got = c.isSwitch ? cfg.GetSwitch(c.type, c.key, c.def) : cfg.GetInt(c.type, c.key, c.def);
        EXPECT_EQ(got, c.expected) << c.type << " " << c.key;
    }
}

class GateTest : public AdsTest {
protected:
    // Sets up a state in which the gate opens: played time is 600000 against a threshold of
    // 300000, both rows are on and both intervals are 30. Each test then spoils one condition, so
    // a refusal has one cause.
    void SetUp() override {
        AdsTest::SetUp();
        played = 600'000;
        // The source reads the member at each call, so a test can change `played` later and the
        // next gate check sees it.
        SolitaireInterstitialAdManager::SetPlayedTimeSource([this] { return played; });
        AdConfigManager::Instance().InitWithRows({Row("interstitial", true), Row("gamestart", true, 30, 30)});
    }
    bool Gate() { return SolitaireInterstitialAdManager::Instance().IsInterstitialAdShowEnable(kGameStart); }
    // Records an interstitial as shown at the current clock time, without going through the
    // service.
    void ShownNow() { SolitaireInterstitialAdManager::Instance().OnArtAdShow(AdType::Interstitial); }
    int64_t played = 0;
};

TEST_F(GateTest, AnEmptyTableOrNoGameStartRowKeepsEveryAdOff) {
    AdConfigManager::Instance().InitWithRows({});
    EXPECT_FALSE(Gate());
    EXPECT_EQ(AdConfigManager::Instance().GetSwitch("banner", "switch", 0), 0);
    // The general interstitial row is on here, so the refusal must come from the absent gamestart
    // row. The log is cleared next so that its line cannot stem from the first check.
    AdConfigManager::Instance().InitWithRows({Row("interstitial", true)});
    log->Clear();
    EXPECT_FALSE(Gate());
    EXPECT_TRUE(log->Has("-->>广告时机 gamestart 的配置为 false"));
}

// The threshold is inclusive: 299999 is refused and 300000 passes.
TEST_F(GateTest, ForegroundTimeBelowTheThresholdRefusesWithItsLine) {
    played = 299'999;
    EXPECT_FALSE(Gate());
    EXPECT_TRUE(log->Has("-->>app 累计激活时间短： 299999"));
    played = 300'000;
    EXPECT_TRUE(Gate());
}

TEST_F(GateTest, AnUnknownOpportunityIsRefused) {
    EXPECT_FALSE(SolitaireInterstitialAdManager::Instance().IsInterstitialAdShowEnable(3));
    // The line shows that the opportunity itself was turned down, since the set-up meets the other
    // conditions.
    EXPECT_TRUE(log->Has("-->>未知的广告时机"));
}

// The clock counts milliseconds and the intervals count seconds: 20000 after a show is less than
// 30 seconds, and 10000 more reaches the limit, which already passes.
TEST_F(GateTest, PacingAgainstTheLastInterstitialAndTheLastRewardedVideo) {
    ShownNow();
    clock->Advance(20'000);
    log->Clear();
    EXPECT_FALSE(Gate());
    EXPECT_TRUE(log->Has("-->>距离上次interstitial时间20000小于 30"));
    clock->Advance(10'000);
    EXPECT_TRUE(Gate());

    // The last interstitial is 30 seconds back by now, so only the rewarded video can hold the
    // gate shut: at 29999 it still does, one millisecond later it does not.
    SolitaireInterstitialAdManager::Instance().OnArtAdShow(AdType::SearchReward);
    clock->Advance(29'999);
    log->Clear();
    EXPECT_FALSE(Gate());
    EXPECT_TRUE(log->Has("-->>距离上次reward时间小于 30"));
    clock->Advance(1);
    EXPECT_TRUE(Gate());
}

TEST_F(GateTest, ALastShowInTheFutureWaitsUntilTheClockHasPassedItByTheInterval) {
    engine::Settings::Instance().SetString(SolitaireInterstitialAdManager::INTERSTITIAL_AD_LAST_SHOW_TIME,
                                           std::to_string(kStart + 3'600'000));
    EXPECT_FALSE(Gate());
    // The stored time lies an hour ahead, so the first hour only brings the clock level with it.
    // The 29 seconds on top fall short of 30, and the last 1000 milliseconds complete them.
    clock->Advance(3'600'000 + 29'000);
    EXPECT_FALSE(Gate());
    clock->Advance(1'000);
    EXPECT_TRUE(Gate());
}

// Read as zero, the last show lies far in the past, so pacing lets the ad through; the unusable
// value is logged.
TEST_F(GateTest, AStoredTimeThatIsNoNumberReadsAsZero) {
    engine::Settings::Instance().SetString(SolitaireInterstitialAdManager::INTERSTITIAL_AD_LAST_SHOW_TIME,
                                           "soon");
    EXPECT_TRUE(Gate());
    EXPECT_TRUE(log->Has("interstitial_ad_last_show_time holds no time"));
}

// Two things must meet for the refusal: the last result was a chapter unlock and the mode is
// challenge. Changing to freedom mode lifts it, and so does a section unlock in challenge mode.
TEST_F(GateTest, TheGameAfterAChapterUnlockInChallengeModeGetsNone) {
    SolitaireInterstitialAdManager& m = SolitaireInterstitialAdManager::Instance();
    SolitaireGameTableInfo::Instance().SetLevelModeProcessResult(static_cast<int>(UnlockKind::UnlockChapter));
    GameModePrefs::Instance().SetChallengeMode();
    EXPECT_FALSE(m.CheckShowAdInThisRound());
    TableInterstitialAds table;
    // The table's own question includes the round check, although the rest of the gate is open.
    EXPECT_FALSE(table.IsInterstitialDue("GAME_START"));
    GameModePrefs::Instance().SetFreedomMode();
    EXPECT_TRUE(m.CheckShowAdInThisRound());
    GameModePrefs::Instance().SetChallengeMode();
    SolitaireGameTableInfo::Instance().SetLevelModeProcessResult(static_cast<int>(UnlockKind::UnlockSection));
    EXPECT_TRUE(m.CheckShowAdInThisRound());
}

// What the table's handlers hear for one ask.
struct Heard {
    int shown = 0;
    int failed = 0;
    int clicked = 0;
    // The order must follow the fields of InterstitialHandlers: shown, failed, clicked. The
    // lambdas point at this object, so it has to outlive the handlers.
    InterstitialHandlers Handlers() {
        return {[this] { ++shown; }, [this] { ++failed; }, [this] { ++clicked; }};
    }
};

TEST_F(GateTest, EveryAskEndsInShownOrFailed) {
    struct Case {
        const char* name;
        bool ready;
        bool throws;
        const char* line;
        const char* error;  // what the failed chain hears
        int shown;
        int failed;
        int requests;  // the next ad is asked for at once unless one is still there
    } cases[] = {
        {"ready", true, false, "-->>interstitial with unit id inter-1 is shown", "", 1, 0, 1},
        {"none", false, false, "-->>no valid interstitial ad in cache pool", "no loaded ad", 0, 1, 1},
        {"throws", true, true, "-->>interstitial show error : player gone", "interstitial show error", 0, 1,
         0},
    };
    for (const Case& c : cases) {
        // Wipes the stored show time. Otherwise the show of the first case would pace out the
        // second, and the check that an ad is due would stop the test.
        engine::Settings::Instance().DeleteAll();
        fake->calls.clear();
        fake->readyInterstitials.clear();
        if (c.ready) fake->readyInterstitials.insert("inter-1");
        fake->throwOnShow = c.throws;
        log->Clear();
        TableInterstitialAds table;
        Heard heard;
        std::string error;
        // Listens on the unit's own failed chain, next to the table's handlers, to catch the error
        // text. The token takes it off again before the local string goes away.
        const int token = KPInterstitialAd::Instance().AddAdFailedEvent(
            "inter-1", [&](const std::string& e) { error = e; });
        ASSERT_TRUE(table.IsInterstitialDue("GAME_START")) << c.name;
        table.ShowInterstitial("GAME_START", heard.Handlers());
        // The show event is fired by hand, and only where the show could go through; the failing
        // cases must report by themselves.
        if (c.ready && !c.throws) fake->Events().interstitialShown.Fire("inter-1");
        EXPECT_EQ(heard.shown, c.shown) << c.name;
        EXPECT_EQ(heard.failed, c.failed) << c.name;
        EXPECT_TRUE(log->Has(c.line)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        KPInterstitialAd::Instance().RemoveAdFailedEvent("inter-1", token);
        table.RemoveHandlers();
        EXPECT_EQ(fake->Count("RequestInterstitial inter-1"), c.requests) << c.name;
    }
}

// The stored time equals kStart because the clock has not moved since the fixture's start. For the
// same reason the next ad is not due: no time has passed against an interval of 30 seconds.
TEST_F(GateTest, AShownAdStoresItsTimeOncePerRunAndPacesTheNext) {
    fake->readyInterstitials.insert("inter-1");
    TableInterstitialAds table;
    Heard heard;
    table.ShowInterstitial("GAME_START", heard.Handlers());
    fake->Events().interstitialShown.Fire("inter-1");
    table.RemoveHandlers();
    EXPECT_EQ(SolitaireInterstitialAdManager::StoredTime(
                  SolitaireInterstitialAdManager::INTERSTITIAL_AD_LAST_SHOW_TIME),
              kStart);
    EXPECT_FALSE(table.IsInterstitialDue("GAME_START"));
    // Removed handlers hear nothing more.
    fake->Events().interstitialShown.Fire("inter-1");
    // After RemoveHandlers neither event may reach the table, so shown stays at 1 from the first
    // event and failed at 0.
    fake->Events().interstitialFailed.Fire("inter-1", "late");
    EXPECT_EQ(heard.shown, 1);
    EXPECT_EQ(heard.failed, 0);
}

// ShowInterstitial asks the gate again, even after IsInterstitialDue said yes. An ad is ready, so
// only the changed played time can refuse it; the handlers hear failed and the service gets no
// show call.
TEST_F(GateTest, ARefusalAtTheSecondGateReportsFailed) {
    fake->readyInterstitials.insert("inter-1");
    TableInterstitialAds table;
    ASSERT_TRUE(table.IsInterstitialDue("GAME_START"));
    played = 0;  // the gate answers otherwise the moment the ad is asked for
    Heard heard;
    table.ShowInterstitial("GAME_START", heard.Handlers());
    EXPECT_EQ(heard.failed, 1);
    EXPECT_EQ(heard.shown, 0);
    EXPECT_EQ(fake->Count("ShowInterstitial inter-1"), 0);
}

TEST_F(GateTest, WithoutAUnitTheAskFailsAtOnce) {
    fake->interstitialUnit.clear();
    fake->readyInterstitials.insert("");
    TableInterstitialAds table;
    Heard heard;
    table.ShowInterstitial("GAME_START", heard.Handlers());
    EXPECT_EQ(heard.failed, 1);
    // The ask ends before it reaches the service: failed is heard once and no show call is
    // recorded.
    EXPECT_EQ(fake->Count("ShowInterstitial "), 0);
}

TEST_F(GateTest, LoadAsksOnlyWhenTheServiceIsUpAndHasNoAd) {
    KPInterstitialAd& ads = KPInterstitialAd::Instance();
    fake->initialized = false;
    ads.LoadAd("inter-1");
    fake->initialized = true;
    fake->readyInterstitials.insert("inter-1");
    ads.LoadAd("inter-1");
    ads.ForceLoadAd("inter-1");
    // This one count covers three asks: one while the service was down, and a plain and a forced
    // one while an ad was already there. Only the later ask, with the service up and no ad ready,
    // makes a request.
    EXPECT_EQ(fake->Count("RequestInterstitial inter-1"), 0);
    EXPECT_TRUE(log->Has("-->> already has interstitial ad with unit id inter-1 in cache pool"));
    fake->readyInterstitials.clear();
    ads.LoadAd("inter-1");
    EXPECT_EQ(fake->Count("RequestInterstitial inter-1"), 1);
    EXPECT_TRUE(log->Has("-->>start load interstitial ad with unit id inter-1"));
}

TEST_F(GateTest, ChainsArePerUnit) {
    KPInterstitialAd& ads = KPInterstitialAd::Instance();
    int a = 0, b = 0;
    ads.AddAdCloseEvent("inter-1", [&] { ++a; });
    ads.AddAdCloseEvent("inter-2", [&] { ++b; });
    EXPECT_EQ(ads.AddAdCloseEvent("", [&] { ++b; }), 0);
    fake->Events().interstitialDismissed.Fire("inter-1");
    // An expired ad is not a closed one: the event goes to inter-2, yet its close handler stays
    // silent and only the log tells of it.
    fake->Events().interstitialExpired.Fire("inter-2");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(log->Has("-->>interstitial with unit id inter-2 is expired"));
}

}  // namespace
}  // namespace sol::ads_test

namespace sol::ads_test {
namespace {

TEST_F(AdsTest, TheServiceStartsWithTheRewardedUnitAndTwoNetworksThenLoadsPluginsAndPreloadsOnce) {
    AdConfigManager::Instance().InitWithRows({Row("interstitial", true)});
    KPMoPubInitManager::InitMoPub();
    EXPECT_EQ(fake->config.adUnitId, "reward-1");
    ASSERT_EQ(fake->config.networks.size(), 2u);
    EXPECT_EQ(fake->config.networks[0].name, "AppLovin");
    EXPECT_EQ(fake->config.networks[0].settings.count("sdk_key"), 1u);
    EXPECT_EQ(fake->config.networks[1].name, "AdMob");
    EXPECT_EQ(fake->config.networks[1].settings, (AdSettings{{"npa", "1"}}));
    // Starting the service requests no ad; the preload waits for the initialized event.
    EXPECT_EQ(fake->Count("RequestInterstitial inter-1"), 0);
    fake->Events().initialized.Fire("reward-1");
    // Fired a second time on purpose: the counts of 1 below show that plugins and preload are not
    // repeated.
    fake->Events().initialized.Fire("reward-1");
    EXPECT_EQ(fake->Count("LoadPlugins 0 banner-1"), 1);
    EXPECT_EQ(fake->Count("LoadPlugins 1 inter-1"), 1);
    EXPECT_EQ(fake->Count("LoadPlugins 2 reward-1"), 1);
    EXPECT_EQ(fake->Count("RequestInterstitial inter-1"), 1);
}

// An explicit option beats the stored setting, as Fail does over "fill". Without an option the
// setting decides, and a missing or unknown one gives None; the unknown word is logged as well.
TEST_F(AdsTest, TheAdsModeComesFromTheSwitchThenTheSettingThenNone) {
    struct Case {
        std::optional<DevAdsMode> option;
        const char* setting;
        DevAdsMode expected;
    } cases[] = {
        {std::nullopt, nullptr, DevAdsMode::None},
        {std::nullopt, "fill", DevAdsMode::Fill},
        {std::nullopt, "loud", DevAdsMode::None},
        {DevAdsMode::Fail, "fill", DevAdsMode::Fail},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that one without a setting does not see that of an earlier
        // case.
        engine::Settings::Instance().DeleteAll();
        if (c.setting) engine::Settings::Instance().SetString(DesktopAdMediation::kModeSetting, c.setting);
        AdsOptions o;
        o.mode = c.option;
        EXPECT_EQ(AdsModule::ChosenMode(o), c.expected) << (c.setting ? c.setting : "-");
    }
    EXPECT_TRUE(log->Has("setting dev_ads_mode \"loud\" is no ads mode; no ads"));
}

}  // namespace
}  // namespace sol::ads_test
