// The banner: switch-gated requests, and the view time of one game on a hand-moved clock.
#include <gtest/gtest.h>

#include "analytics/ads/banner_view_time_tracker.h"
#include "analytics/ads/kp_banner_ad.h"
#include "core/player/solitaire_game_table_info.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "tests/ads/ads_fixture.h"

namespace sol::ads_test {
namespace {

// The switch gates the request and the show but not the hide and the destroy. A banner that is
// already up when the switch goes off can therefore still be taken down.
TEST_F(AdsTest, BannerSwitchOffRequestsAndShowsNothingButStillHides) {
    SolitaireBannerAdManager& m = SolitaireBannerAdManager::Instance();
    for (bool on : {false, true}) {
        AdConfigManager::Instance().InitWithRows({Row("banner", on)});
        // Each round compares the whole list in order, so the calls of the round before must be
        // gone.
        fake->calls.clear();
        m.RequestBannerAdIfEnable();
        m.ShowBannerAdIfEnable();
        m.HideBannerAdIfEnable();
        m.DestroyBannerAdIfEnable();
        std::vector<std::string> expected;
        // The two numbers are the position and the size handed to the service, in that order.
        if (on) expected = {"RequestBanner banner-1 5 8", "ShowBanner banner-1"};
        expected.push_back("HideBanner banner-1");
        expected.push_back("DestroyBanner banner-1");
        EXPECT_EQ(fake->calls, expected) << on;
    }
}

// The menu object is built with the fixture, before SetUp installs the fake service, and outlives
// TearDown. These tests call its methods directly and do not go through service events.
class BannerTimeTest : public AdsTest {
protected:
    void Seconds(int s) { clock->Advance(s * 1000LL); }
    BannerViewTimeTracker& tracker() { return BannerViewTimeTracker::Instance(); }
    MenuBannerAds menu;
};

TEST_F(BannerTimeTest, OnlyTimeOnScreenWithTheMenuClosedCounts) {
    // Of the 60 seconds, 10 pass before the banner is up and 15 under the open menu. That leaves 5
    // + 30 = 35 seconds.
    menu.StartViewTime();
    Seconds(10);
    menu.BannerShown(true);
    Seconds(5);
    menu.PauseViewTime(true);  // the menu opens
    Seconds(15);
    menu.PauseViewTime(false);
    Seconds(30);
    EXPECT_EQ(tracker().TakeShownMs(), 35'000);
    EXPECT_EQ(tracker().TakeShownMs(), 0);  // the time since the last read
    menu.StopViewTime();
    menu.StartViewTime();
    Seconds(5);
    EXPECT_EQ(tracker().TakeShownMs(), 0);  // a new game starts from zero
}

TEST_F(BannerTimeTest, ABannerLoadedUnderTheOpenMenuCountsFromWhenTheMenuCloses) {
    menu.StartViewTime();
    // False reports a banner that came up while the menu covers it: the 20 seconds that follow do
    // not count, and the watch starts when the menu closes.
    menu.BannerShown(false);
    Seconds(20);
    menu.PauseViewTime(false);
    Seconds(7);
    EXPECT_EQ(tracker().TakeShownMs(), 7'000);
}

TEST_F(BannerTimeTest, TheBackgroundPausesTheWatchAndTheForegroundResumesIt) {
    // The 4 seconds before the background and the 6 after it make 10. The 100 seconds away and the
    // two stretches of 50 after the hide add nothing.
    menu.StartViewTime();
    menu.BannerShown(true);
    Seconds(4);
    tracker().OnSessionEnd();
    Seconds(100);
    tracker().OnSessionStart();
    Seconds(6);
    menu.BannerHidden();
    Seconds(50);
    tracker().OnSessionStart();  // hidden: nothing resumes
    Seconds(50);
    EXPECT_EQ(tracker().TakeShownMs(), 10'000);
}

// Showing, hiding and showing again within a game must not add further listeners, and the end of
// the game must give back the two it took. If they stayed, the count would stand 200 higher after
// the last game.
TEST_F(BannerTimeTest, SessionListenersStayFlatOverAHundredGames) {
    KPFSessionMgr& sessions = KPFSessionMgr::Instance();
    const size_t before = sessions.SessionListenerCount();
    for (int game = 0; game < 100; ++game) {
        menu.StartViewTime();
        menu.BannerShown(true);
        menu.BannerHidden();
        menu.BannerShown(true);
        EXPECT_EQ(sessions.SessionListenerCount(), before + 2) << game;
        menu.StopViewTime();
    }
    EXPECT_EQ(sessions.SessionListenerCount(), before);
}

TEST_F(BannerTimeTest, TheGameCountersReadTheTimeAtTheGameEnd) {
    SolitaireGameTableInfo::SetBannerShowTimeSource(
        [] { return BannerViewTimeTracker::Instance().TakeShownMs(); });
    SolitaireGameTableInfo& info = SolitaireGameTableInfo::Instance();
    menu.StartViewTime();
    menu.BannerShown(true);
    Seconds(12);
    // Giving up is the step that reads the source, so it comes while the watch still holds the 12
    // seconds of this game.
    info.OnGameGiveUp();
    menu.StopViewTime();
    EXPECT_EQ(info.BannerShowDuration, 12'000);
    // Takes the source away again, so that it does not outlast this test.
    SolitaireGameTableInfo::SetBannerShowTimeSource(nullptr);
}

TEST_F(AdsTest, MenuHandlersComeAndGoPerOwner) {
    MenuBannerAds menu;
    int loaded = 0, failed = 0, clicked = 0;
    // The value does not matter: the address is the key under which the handlers are kept.
    int owner = 0;
    menu.Subscribe(&owner, {[&] { ++loaded; }, [&] { ++clicked; }, [&] { ++failed; }});
    // A second Subscribe with the same owner replaces the first. If both sets stayed, each event
    // would count twice.
    menu.Subscribe(&owner, {[&] { ++loaded; }, [&] { ++clicked; }, [&] { ++failed; }});
    fake->Events().bannerLoaded.Fire("banner-1", 50);
    fake->Events().bannerClicked.Fire("banner-1");
    fake->Events().bannerFailed.Fire("banner-1", "no fill");
    menu.Unsubscribe(&owner);
    // Fired after Unsubscribe, so loaded has to stay at 1.
    fake->Events().bannerLoaded.Fire("banner-1", 50);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(failed, 1);
}

}  // namespace
}  // namespace sol::ads_test
