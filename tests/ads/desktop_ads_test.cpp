// The desktop stand-in on a headless frame loop: the labelled placeholder with its countdown,
// click area and close button, the reward at the end of the countdown, and the banner strip.
#include <gtest/gtest.h>

#include "analytics/ads/desktop_ad_mediation.h"
#include "analytics/ads/kp_reward_ad.h"
#include "analytics/ads/rewarded_video_helper.h"
#include "engine/ui/text.h"
#include "tests/ui/ui_fixture.h"

namespace sol::ads_test {
namespace {

class DesktopAdsTest : public uitest::UITest {
protected:
    // Registers the service before starting it, then runs half a second of frames so that a test
    // begins past the start-up. The local pointer ends here: the returned reference is good for as
    // long as the registry holds the service.
    DesktopAdMediation& Install(DevAdsMode mode, int seconds = 3) {
        auto service = std::make_shared<DesktopAdMediation>(mode, seconds);
        Services::Register<IAdMediation>(service);
        service->Initialize({"desktop-rewarded", {}});
        Seconds(0.5);
        return *service;
    }
    // A null root, a path that leads nowhere and a node without text all give "", so a missing
    // part shows up as a text mismatch and not as a crash.
    static std::string TextAt(engine::Node* root, const char* path) {
        engine::Node* n = root ? root->Find(path) : nullptr;
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "";
    }
    void Tap(engine::Node* n) {
        const engine::Vec2 size = n->Size();
        const engine::Vec2 pivot = n->rect().pivot;
        // Local coordinates start at the pivot, so the centre lies (0.5 - pivot) * size away from
        // it. With pivot (0, 1) and size 100 x 40 that is (50, -20).
        const engine::Vec2 at = n->LocalToWorld({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y});
        engine::EventSystem::Instance().InjectPointerDown(at);
        // The press gets a frame of its own, so press and release are not seen in the same frame.
        Frames(1);
        engine::EventSystem::Instance().InjectPointerUp(at);
        Frames(1);
    }
    // Loads a video and shows it, recording the results.
    void Play(const std::string& unit) {
        RewardedVideoHelper::Instance().Load(unit);
        Seconds(0.5);
        RewardedVideoHelper::Instance().Show(unit, [this](bool earned) { results.push_back(earned); });
        Frames(2);
    }
    // One entry per result, so a video that reported twice would show as two entries.
    std::vector<bool> results;
};

TEST_F(DesktopAdsTest, TheVideoPaysAtTheEndOfTheCountdownAndNotWhenClosedEarly) {
    DesktopAdMediation& ads = Install(DevAdsMode::Fill, 3);
    std::vector<std::string> closed, clicked;
    RewardedVideoHelper::Instance().SetOnClosed([&](const std::string& u) { closed.push_back(u); });
    RewardedVideoHelper::Instance().SetOnClicked([&](const std::string& u) { clicked.push_back(u); });

    Play("desktop-rewarded");
    engine::Node* p = ads.Placeholder();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parent(), top_);
    // The Chinese texts say "test ad, not a real ad", then "rewarded video", then "3 seconds".
    EXPECT_EQ(TextAt(p, "ClickArea/Label"), "测试广告，不是真实广告");
    EXPECT_EQ(TextAt(p, "ClickArea/Kind"), "激励视频");
    EXPECT_EQ(TextAt(p, "Countdown/Text"), "3 秒");
    Tap(p->Find("ClickArea"));
    EXPECT_EQ(clicked, std::vector<std::string>{"desktop-rewarded"});
    Seconds(2.1);  // closed at 2 of 3 seconds
    // A little under 0.9 seconds is left of the 3, and the text says 1: the countdown rounds up.
    EXPECT_EQ(TextAt(p, "Countdown/Text"), "1 秒");
    Tap(p->Find("BtnClose"));
    EXPECT_EQ(ads.Placeholder(), nullptr);
    // Closing before the end gives exactly one false, and the closed callback runs as well.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(closed.size(), 1u);

    results.clear();
    Play("desktop-rewarded");
    // Passes the 3 seconds with the ad still open. The reward arrives at the end of the countdown
    // and does not wait for the close.
    Seconds(3.2);
    EXPECT_EQ(results, std::vector<bool>{true});
    // The countdown text now says "reward received".
    EXPECT_EQ(TextAt(ads.Placeholder(), "Countdown/Text"), "奖励已获得");
    ads.ClosePlaceholder();
    // The close after a paid video adds no second result, while the closed callback still runs,
    // for the second time in this test.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(closed.size(), 2u);
}

TEST_F(DesktopAdsTest, TheBackKeyClosesTheAdAndReachesNothingBeneath) {
    DesktopAdMediation& ads = Install(DevAdsMode::Fill, 3);
    Play("desktop-rewarded");
    ASSERT_NE(ads.Placeholder(), nullptr);
    PressBack();
    EXPECT_EQ(ads.Placeholder(), nullptr);
    // The back key counts as an early close, just like the button.
    EXPECT_EQ(results, std::vector<bool>{false});
    // Once it is gone the key is the page's again.
    EXPECT_FALSE(vm().HandleBackKey());
}

// Both modes must come to the same end for the caller: a single false and no placeholder. The
// second that runs after Play would bring out a late extra result.
TEST_F(DesktopAdsTest, NoneFillsNothingAndFailPlaysNothing) {
    for (DevAdsMode mode : {DevAdsMode::None, DevAdsMode::Fail}) {
        results.clear();
        DesktopAdMediation& ads = Install(mode);
        Play("desktop-rewarded");
        Seconds(1);
        EXPECT_EQ(results, std::vector<bool>{false}) << DesktopAdMediation::ModeName(mode);
        EXPECT_EQ(ads.Placeholder(), nullptr);
        // The wrappers hear the service they were made with.
        RewardedVideoHelper::ResetForTests();
        KPRewardAd::ResetForTests();
    }
}

TEST_F(DesktopAdsTest, TheBannerIsALabelledStripThatComesAndGoes) {
    // Picks the language in which the label is the English text compared below.
    sol::LocalizationManager::Instance().SetLanguage(10);
    for (DevAdsMode mode : {DevAdsMode::None, DevAdsMode::Fill}) {
        DesktopAdMediation& ads = Install(mode);
        std::vector<std::string> heard;
        ads.Events().bannerLoaded.Add([&](const std::string& u, float) { heard.push_back("loaded " + u); });
        ads.Events().bannerFailed.Add([&](const std::string&, const std::string& e) { heard.push_back(e); });
        ads.RequestBanner("desktop-banner", 5, 8);
        Seconds(0.5);
        ads.ShowBanner("desktop-banner", true);
        Frames(1);
        engine::Node* strip = top_->Find("AdBanner");
        if (mode == DevAdsMode::None) {
            EXPECT_EQ(heard, std::vector<std::string>{"no fill"});
            // Showing a banner that was not filled creates no strip.
            EXPECT_EQ(strip, nullptr);
            continue;
        }
        EXPECT_EQ(heard, std::vector<std::string>{"loaded desktop-banner"});
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->activeInHierarchy());
        EXPECT_EQ(TextAt(strip, "Label"), "Test ad, not a real advertisement");
        EXPECT_FLOAT_EQ(strip->Size().y, DesktopAdMediation::kBannerHeight);
        ads.ShowBanner("desktop-banner", false);
        // Hiding keeps the node and makes it inactive, while destroying takes it out of the tree.
        // The look-up comes a frame after the destroy, and strip must not be used from then on.
        EXPECT_FALSE(strip->activeInHierarchy());
        ads.DestroyBanner("desktop-banner");
        Frames(1);
        EXPECT_EQ(top_->Find("AdBanner"), nullptr);
    }
}

}  // namespace
}  // namespace sol::ads_test
