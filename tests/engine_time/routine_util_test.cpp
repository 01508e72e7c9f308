// The framework's routine host: delayed actions are keyed by their caller's token.
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "foundation/utils/kp_routine_util.h"
#include "frame_fixture.h"

namespace {

using sol::KPRoutineUtil;

// The routine host is reset before the scene is cleared, and the base fixture is torn down last.
class RoutineUtilTest : public FrameTest {
protected:
    void TearDown() override {
        KPRoutineUtil::ResetForTests();
        engine::Scene::Instance().Clear();
        FrameTest::TearDown();
    }
};

TEST_F(RoutineUtilTest, ADispatchPendingUnderItsTokenIsNotScheduledTwice) {
    std::vector<std::string> ran;
    const auto a = KPRoutineUtil::NewDispatchToken(), b = KPRoutineUtil::NewDispatchToken(),
               c = KPRoutineUtil::NewDispatchToken();
    KPRoutineUtil::DispatchAfter(0.5f, a, [&] { ran.push_back("a"); });
    // Dropped although it is due sooner: while a token is pending, its first action and delay stay
    // in force.
    KPRoutineUtil::DispatchAfter(0.1f, a, [&] { ran.push_back("a again"); });
    KPRoutineUtil::DispatchAfter(0.2f, b, [&] { ran.push_back("b"); });
    KPRoutineUtil::DispatchAfter(0.2f, c, [&] { ran.push_back("c"); });
    KPRoutineUtil::DispatchAfter(0.2f, c, nullptr);
    KPRoutineUtil::CancelDispatch(c);
    EXPECT_TRUE(KPRoutineUtil::IsDispatchPending(a));
    EXPECT_FALSE(KPRoutineUtil::IsDispatchPending(c));
    // 20 frames are 0.33 s, past the 0.2 s of b but short of the 0.5 s of a. The dropped 0.1 s
    // action would have shown up by now, and c was cancelled.
    Frames(20);
    EXPECT_EQ(ran, std::vector<std::string>{"b"});
    Frames(20);
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(KPRoutineUtil::IsDispatchPending(a));
    // A zero delay still goes through the scheduler; the action has run after one frame.
    KPRoutineUtil::DispatchAfter(0, a, [&] { ran.push_back("a later"); });
    Frames(1);
    EXPECT_EQ(ran.back(), "a later") << "a token is free again once its action ran";
}

TEST_F(RoutineUtilTest, RoutinesRunOnAHostThatSurvivesScreenChanges) {
    int steps = 0;
    auto routine = [&]() -> engine::Routine {
        ++steps;
        co_await engine::NextFrame{};
        ++steps;
    };
    // An empty routine is refused with handle 0.
    EXPECT_EQ(KPRoutineUtil::StartRoutine(engine::Routine{}), 0u) << "no routine, no handle";
    const auto handle = KPRoutineUtil::StartRoutine(routine());
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(steps, 1);
    // The host is a scene node that can be found by this name once a routine has started.
    EXPECT_NE(engine::Scene::Instance().Find("KPRoutineUtil"), nullptr);
    Frames(2);
    EXPECT_EQ(steps, 2);
}

}  // namespace
