// The loop thread: order, failures that do not stop it, delayed actions and the bounded exit.
#include <gtest/gtest.h>

#include "foundation/record/kp_loop.h"
#include "record_fixture.h"

namespace sol::record_test {
namespace {

// The using-declaration makes Handler callable from the tests, which post to the loop directly.
class TestLoopThread : public KPLoopThread {
public:
    using KPLoopThread::Handler;
};

// Action 10 throws before it reaches the list, so 49 numbers are expected: 0 to 9 and 11 to 49.
// The failure becomes one error line and the loop goes on with action 11.
TEST(KPLoopTest, ActionsRunInPostingOrderAndOneThatThrowsDoesNotStopTheRest) {
    ConsoleLines console;
    TestLoopThread loop;
    loop.Start();
    std::mutex m;
    std::vector<int> ran;
    auto handler = loop.Handler();
    for (int i = 0; i < 50; ++i) {
        // i is copied because the action may run after the for loop has moved on; the rest is
        // captured by reference and outlives the successful exit.
        handler->Post([&, i] {
            if (i == 10) throw std::runtime_error("boom");
            std::lock_guard lock(m);
            ran.push_back(i);
        });
    }
    ASSERT_TRUE(loop.Exit(std::chrono::seconds(5)));
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        if (i != 10) expected.push_back(i);
    EXPECT_EQ(ran, expected) << "the exit runs what was posted before it";
    EXPECT_EQ(console.Count("E temp_error LoopThread Execute Failed : boom"), 1);
    EXPECT_EQ(loop.Handler(), nullptr) << "nothing posts after the exit";
}

// The plain action is posted second but takes 0 from the counter, and the delayed one takes 1.
TEST(KPLoopTest, ADelayedActionWaitsItsTimeAndTheExitDropsOneNotYetDue) {
    TestLoopThread loop;
    loop.Start();
    std::atomic<int> order{0};
    std::atomic<int> delayedAt{-1}, plainAt{-1};
    // Taken before the posting, so the measured wait cannot come out shorter than the real one.
    const auto posted = std::chrono::steady_clock::now();
    std::atomic<int64_t> waitedMs{0};
    loop.Handler()->PostDelayed(std::chrono::milliseconds(150), [&] {
        waitedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - posted)
                .count();
        // Stored last: once the test sees delayedAt set, waitedMs is set as well.
        delayedAt = order++;
    });
    loop.Handler()->Post([&] { plainAt = order++; });
    ASSERT_TRUE(WaitFor([&] { return delayedAt >= 0; }, 5));
    EXPECT_EQ(plainAt, 0);
    EXPECT_EQ(delayedAt, 1);
    EXPECT_GE(waitedMs.load(), 150);

    std::atomic<bool> late{false};
    loop.Handler()->PostDelayed(std::chrono::hours(1), [&] { late = true; });
    const auto exitStart = std::chrono::steady_clock::now();
    EXPECT_TRUE(loop.Exit(std::chrono::seconds(5)));
    // The pending action is an hour away, so an exit that waited for it would use up its 5 seconds
    // and fail.
    EXPECT_LT(std::chrono::steady_clock::now() - exitStart, std::chrono::seconds(2));
    EXPECT_FALSE(late);
}

TEST(KPLoopTest, AnExitWaitsNoLongerThanItsBound) {
    auto loop = std::make_unique<TestLoopThread>();
    loop->Start();
    // The action holds its own reference to the flag, so it stays valid for a thread that outlives
    // this test.
    auto release = std::make_shared<std::atomic<bool>>(false);
    loop->Handler()->Post([release] {
        while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(loop->Exit(std::chrono::milliseconds(100)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    *release = true;  // the detached thread ends by itself, holding what it uses
}

}  // namespace
}  // namespace sol::record_test
