/*
 * Checks the reel in two halves: BuildOrder, which picks and shuffles the four items, and the
 * stepping that drifts, spins and stops them. Randomness comes in as a function, so a seed fixes
 * each order, and the tests call Step or IdleStep themselves in place of a frame loop. Reset must
 * place an order before the reel can move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "rewards/spin_reel.h"

namespace sol {
namespace {

// The generator sits behind a shared pointer, so copies of the returned function draw from one
// sequence instead of each repeating it.
std::function<float()> Seeded(unsigned seed) {
    auto gen = std::make_shared<std::mt19937>(seed);
    return [gen] { return std::uniform_real_distribution<float>(0.f, 1.f)(*gen); };
}

TEST(SpinReelTest, TheReelHoldsTheRewardAndThreeFillersOnceEach) {
    const std::vector<int> spares = {1001, 1002, 1003, 1005, 1006, 2001, 2003};
    struct Case {
        int reward;
        std::set<int> expected;
    } cases[] = {
        {1001, {1001, 1004, 2002, 2004}},
        {1006, {1006, 1004, 2002, 2004}},
        // A reward equal to a filler takes the first spare that is not on the reel yet.
        {1004, {1004, 2002, 2004, 1001}},
        {2002, {2002, 1004, 2004, 1001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        std::set<std::vector<int>> orders;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            const std::vector<int> order = SpinReel::BuildOrder(c.reward, spares, Seeded(seed));
            ASSERT_EQ(order.size(), 4u);
            EXPECT_EQ(std::set<int>(order.begin(), order.end()), c.expected);
            // The set keeps distinct orders only; four items allow 24 of them.
            orders.insert(order);
        }
        // The order differs between openings.
        EXPECT_GT(orders.size(), 5u);
    }
}

TEST(SpinReelTest, TheSpinStopsWithTheRewardInTheMiddle) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<int> order = SpinReel::BuildOrder(1001, {}, Seeded(seed));
        SpinReel reel;
        reel.Reset(order, 1001);
        // Some idle drift first, as long as the player waits.
        for (unsigned i = 0; i < seed * 37; ++i) reel.IdleStep();
        int finished = 0;
        reel.StartSpin([&] { ++finished; });
        // The cap of 3600 steps keeps a spin that never ends from hanging the test; the checks
        // below then fail instead.
        int steps = 0;
        while (reel.IsRotating() && steps < 60 * 60) {
            reel.Step();
            ++steps;
        }
        EXPECT_EQ(finished, 1);
        EXPECT_GE(reel.RewardY(), 0.f);
        EXPECT_LT(reel.RewardY(), 7.f);
        EXPECT_GE(reel.CurRound(), SpinReel::MAX_ROUND);
        EXPECT_EQ(reel.SlowRoundTimes(), SpinReel::MAX_SLOW_ROUND);
        // Seconds at 60 ticks a second: a spin the player can watch, not an instant or a minute.
        EXPECT_GT(steps, 60 * 2);
        EXPECT_LT(steps, 60 * 30);
        // Stopped: further ticks move nothing.
        const std::vector<float> ys = reel.Ys();
        reel.Step();
        EXPECT_EQ(reel.Ys(), ys);
    }
}

TEST(SpinReelTest, APressDuringTheSpinStartsNoSecondOne) {
    SpinReel reel;
    reel.Reset({1004, 1001, 2002, 2004}, 1001);
    int finished = 0;
    reel.StartSpin([&] { ++finished; });
    for (int i = 0; i < 30; ++i) reel.Step();
    const float speed = reel.Speed();
    // Adding 100 tells the callbacks apart: if this one were taken, finished would not end at 1.
    reel.StartSpin([&] { finished += 100; });
    EXPECT_EQ(reel.Speed(), speed);
    while (reel.IsRotating()) reel.Step();
    EXPECT_EQ(finished, 1);
}

TEST(SpinReelTest, TheIdleDriftKeepsTheItemsApart) {
    SpinReel reel;
    reel.Reset({1004, 1001, 2002, 2004}, 1001);
    for (int i = 0; i < 2000; ++i) reel.IdleStep();
    std::vector<float> ys = reel.Ys();
    // Sorted by position, so neighbours can be compared whichever item is at the end of the reel
    // by now.
    std::sort(ys.begin(), ys.end());
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], SpinReel::ITEM_SPACE, 1.5f);
}

}  // namespace
}  // namespace sol
