// The props' rewarded video: one request while a load is out, one result per show, and the
// result dropped once it has run.
#include <gtest/gtest.h>

#include <optional>

#include "analytics/ads/kp_reward_ad.h"
#include "analytics/ads/rewarded_video_helper.h"
#include "analytics/ads/solitaire_interstitial_ad_manager.h"
#include "tests/ads/ads_fixture.h"

namespace sol::ads_test {
namespace {

class RewardedTest : public AdsTest {
protected:
    RewardedVideoHelper& helper() { return RewardedVideoHelper::Instance(); }
    AdMediationEvents& events() { return fake->Events(); }
    // Every result the caller of Show hears.
    std::vector<bool> results;
    // The callback holds the fixture and appends each result it hears, so a test can check how
    // often it ran as well as what it was told.
    std::function<void(bool)> Recorder() {
        return [this](bool earned) { results.push_back(earned); };
    }
};

TEST_F(RewardedTest, LoadTwiceWhileOneIsOutAsksOnce) {
    helper().Load("reward-1");
    helper().Load("reward-1");
    // The last number is the latitude the helper passes on. The second Load finds a request still
    // out and sends none.
    EXPECT_EQ(fake->Count("RequestRewardedVideo reward-1 99999"), 1);
    events().rewardedLoaded.Fire("reward-1");
    EXPECT_FALSE(helper().IsLoadPending());
    // Firing the loaded event does not change the fake's ready set, so the test fills it by hand.
    // With a video ready the third Load has nothing to ask for, and the count stays at 1.
    fake->readyVideos.insert("reward-1");
    helper().Load("reward-1");
    EXPECT_EQ(fake->Count("RequestRewardedVideo reward-1 99999"), 1);
}

TEST_F(RewardedTest, ALoadRefusedBeforeTheServiceIsUpDoesNotBlockTheNext) {
    fake->initialized = false;
    helper().Load("reward-1");
    EXPECT_TRUE(log->Has("-->>load reward ad with unit idreward-1 failed, mopub not init"));
    // The refused load must not stay marked as pending, or the next Load would be taken for a
    // second one and send no request.
    EXPECT_FALSE(helper().IsLoadPending());
    fake->initialized = true;
    helper().Load("reward-1");
    EXPECT_EQ(fake->Count("RequestRewardedVideo reward-1 99999"), 1);
}

TEST_F(RewardedTest, OneResultPerShowWhateverHappens) {
    // One row is one show: whether a video is ready, the events that follow the show, the results
    // the caller must hear, and how many shows reach the service.
    struct Case {
        const char* name;
        bool ready;
        std::function<void(AdMediationEvents&)> play;
        std::vector<bool> expected;
        int showCalls;
    } cases[] = {
        {"watched",
         true,
         [](AdMediationEvents& e) {
             e.rewardedShown.Fire("reward-1");
             // The reward gives true, and the close after it must not add a false.
             e.rewardedReceivedReward.Fire("reward-1", "reward", 1.0f);
             e.rewardedClosed.Fire("reward-1");
         },
         {true},
         1},
        {"closed early",
         true,
         [](AdMediationEvents& e) {
             e.rewardedShown.Fire("reward-1");
             e.rewardedClosed.Fire("reward-1");
         },
         {false},
         1},
        {"no ad", false, [](AdMediationEvents&) {}, {false}, 0},
        {"play fails",
         true,
         [](AdMediationEvents& e) { e.rewardedFailedToPlay.Fire("reward-1", "decoder"); },
         {false},
         1},
    };
    for (const Case& c : cases) {
        results.clear();
        // The fake and the helper live through all the rows, so calls and readiness start afresh
        // in each.
        fake->calls.clear();
        fake->readyVideos.clear();
        if (c.ready) fake->readyVideos.insert("reward-1");
        // With a video ready this sends no request. In the "no ad" row the request goes
        // unanswered, and Show gives false at once without reaching the service.
        helper().Load("reward-1");
        helper().Show("reward-1", Recorder());
        c.play(events());
        // Whatever comes later (another failure, a second close) reaches nobody.
        events().rewardedLoadFailed.Fire("reward-1", "no fill");
        events().rewardedClosed.Fire("reward-1");
        // Comparing the whole list checks the value and the number of results together, so an
        // extra result from the late events would fail here.
        EXPECT_EQ(results, c.expected) << c.name;
        EXPECT_EQ(fake->Count("ShowRewardedVideo reward-1"), c.showCalls) << c.name;
    }
    // This is the wrapper's line for a show without an ad. Its absence means that in the "no ad"
    // row the helper gave its answer before it came to the wrapper.
    EXPECT_FALSE(log->Has("reward cancel show, no valid ad 5622"));
}

// A second SetOnShown replaces the first, so "first shown" is not heard. The result comes ahead of
// the closed callback, so by the time the close is heard the outcome is known.
TEST_F(RewardedTest, TheOnClosedCallbackFollowsTheRewardAndTheLastSetterWins) {
    std::vector<std::string> heard;
    helper().SetOnShown([&](const std::string& u) { heard.push_back("first shown " + u); });
    helper().SetOnShown([&](const std::string& u) { heard.push_back("shown " + u); });
    helper().SetOnClosed([&](const std::string& u) { heard.push_back("closed " + u); });
    helper().SetOnClicked([&](const std::string& u) { heard.push_back("clicked " + u); });
    fake->readyVideos.insert("reward-1");
    helper().Load("reward-1");
    helper().Show("reward-1", [&](bool earned) { heard.push_back(earned ? "earned" : "not earned"); });
    events().rewardedShown.Fire("reward-1");
    events().rewardedClicked.Fire("reward-1");
    events().rewardedReceivedReward.Fire("reward-1", "reward", 1.0f);
    events().rewardedClosed.Fire("reward-1");
    EXPECT_EQ(heard,
              (std::vector<std::string>{"shown reward-1", "clicked reward-1", "earned", "closed reward-1"}));
}

TEST_F(RewardedTest, AShownVideoStoresItsTimeForTheInterstitialPacing) {
    fake->readyVideos.insert("reward-1");
    helper().Load("reward-1");
    helper().Show("reward-1", Recorder());
    // Time passes between the call to Show and the shown event. The stored time must hold the 1234
    // ms, which proves that it is taken at the event and not at the call.
    clock->Advance(1234);
    events().rewardedShown.Fire("reward-1");
    EXPECT_EQ(
        SolitaireInterstitialAdManager::StoredTime(SolitaireInterstitialAdManager::REWARD_AD_LAST_SHOW_TIME),
        kStart + 1234);
    EXPECT_TRUE(log->Has("-->>reward last show time: "));
}

TEST_F(RewardedTest, TheWrapperReportsAMissingAdOnItsDisplayFailedChain) {
    KPRewardAd& ads = KPRewardAd::Instance();
    // Stays empty if no failure is reported, which keeps a missing report apart from one with an
    // empty text.
    std::optional<std::string> error;
    ads.AddAdDisplayFailedEvent([&](const std::string&, const std::string& e) { error = e; });
    ads.ShowAd("reward-1");
    // The failure is reported before ShowAd returns, with no event fired by the test.
    EXPECT_EQ(error, "no loaded ad");
    EXPECT_TRUE(log->Has("---->>>> reward cancel show, no valid ad 5622"));
    // The missing ad is noticed ahead of the service, which is not asked to show anything.
    EXPECT_EQ(fake->Count("ShowRewardedVideo reward-1"), 0);
}

}  // namespace
}  // namespace sol::ads_test
