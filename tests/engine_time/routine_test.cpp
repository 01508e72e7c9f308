/*
 * Checks the coroutine scheduler: a routine runs inside Start up to its first wait and is then
 * resumed by the frames that the fixture pumps. Small routines write to a log or count their
 * steps, and the tests compare that record after a known number of frames. Owners are plain
 * addresses used as keys, through which a group of routines can be stopped together. The second
 * half starts routines from a component's Update, in the middle of a frame, to show that their
 * first wait lasts until the next one.
 */
#include <string>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/routines/routine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "frame_fixture.h"

using namespace engine;

namespace {

class RoutineTest : public FrameTest {
protected:
    std::vector<std::string> log_;
    int owner_ = 0;
    const void* owner() const { return &owner_; }
};

// Suspends n times, so it needs n frames after Start to reach "end"; with n = 0 it finishes inside
// Start. The coroutine keeps only a reference to the log, which must outlive it.
Routine Steps(std::vector<std::string>& log, int n) {
    for (int i = 0; i < n; ++i) {
        log.push_back("step" + std::to_string(i));
        co_await NextFrame{};
    }
    log.push_back("end");
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child-begin");
    co_await NextFrame{};
    log.push_back("child-end");
}

Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent-begin");
    co_await Child(log);
    log.push_back("parent-after-child");
    co_await NextFrame{};
    log.push_back("parent-end");
}

}  // namespace

// Start logs step0, the first frame step1, and the second frame leaves the loop and logs the end,
// after which the handle is no longer running.
TEST_F(RoutineTest, RunsAtOnceUpToFirstSuspensionThenOneStepPerFrame) {
    RoutineHandle h = Routines::Start(owner(), Steps(log_, 2));
    EXPECT_EQ(log_, (std::vector<std::string>{"step0"}));
    EXPECT_TRUE(Routines::IsRunning(h));
    Frame();
    EXPECT_EQ(log_.back(), "step1");
    Frame();
    EXPECT_EQ(log_.back(), "end");
    EXPECT_FALSE(Routines::IsRunning(h));
    EXPECT_EQ(Routines::Count(), 0);
}

// The routine is finished before Start returns, so there is nothing to refer to and the handle is
// 0.
TEST_F(RoutineTest, RoutineThatNeverSuspendsReturnsNoHandle) {
    EXPECT_EQ(Routines::Start(owner(), Steps(log_, 0)), 0u);
    EXPECT_EQ(log_, (std::vector<std::string>{"end"}));
}

TEST_F(RoutineTest, WaitSecondsUsesScaledTimeAndRealtimeIgnoresScale) {
    int scaledAt = -1, realAt = -1, frame = 0;
    // A lambda coroutine reads its captures through the closure object, not from its own frame.
    // The closure is therefore a named local that outlives the routine; calling a temporary lambda
    // would leave the captures dangling after the first wait.
    auto scaled = [&]() -> Routine {
        co_await WaitSeconds{1.0};
        scaledAt = frame;
    };
    auto real = [&]() -> Routine {
        co_await WaitSecondsRealtime{1.0};
        realAt = frame;
    };
    Time::SetTimeScale(0.5f);
    Routines::Start(owner(), scaled());
    Routines::Start(owner(), real());
    // Counts in the variable the routines read. At half speed one scaled second takes two real
    // ones: 120 frames of 1/60 s against 60 for the realtime wait.
    for (frame = 1; frame <= 130; ++frame) Frame();
    EXPECT_EQ(realAt, 60);
    EXPECT_EQ(scaledAt, 120);
}

TEST_F(RoutineTest, WaitSecondsZeroStillWaitsOneFrame) {
    bool done = false;
    auto r = [&]() -> Routine {
        co_await WaitSeconds{0.0};
        done = true;
    };
    Routines::Start(owner(), r());
    EXPECT_FALSE(done);
    Frame();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, WaitUntilChecksAtOnceThenEveryFrame) {
    bool flag = true;
    int passes = 0;
    auto r = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        ++passes;
        flag = false;
        // The flag was just cleared, so this wait does suspend and is checked again in later
        // frames.
        co_await WaitUntil{[&] { return flag; }};
        ++passes;
    };
    Routines::Start(owner(), r());
    EXPECT_EQ(passes, 1);  // already true: no suspension
    Frames(5);
    EXPECT_EQ(passes, 1);
    flag = true;
    Frame();
    EXPECT_EQ(passes, 2);
}

// The child's first part runs within Start. When the child ends, the parent goes on in the same
// frame, with no frame lost in between.
TEST_F(RoutineTest, SubRoutineRunsAtOnceAndResumesCallerInTheFrameItEnds) {
    Routines::Start(owner(), Parent(log_));
    EXPECT_EQ(log_, (std::vector<std::string>{"parent-begin", "child-begin"}));
    Frame();
    EXPECT_EQ(log_,
              (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-after-child"}));
    Frame();
    EXPECT_EQ(log_.back(), "parent-end");
}

TEST_F(RoutineTest, StoppedRoutineRunsNoMore) {
    RoutineHandle h = Routines::Start(owner(), Steps(log_, 5));
    Frame();
    Routines::Stop(h);
    Frames(5);
    EXPECT_EQ(log_, (std::vector<std::string>{"step0", "step1"}));
    EXPECT_FALSE(Routines::IsRunning(h));
}

TEST_F(RoutineTest, RoutineStoppingItselfRunsNoFurtherStep) {
    RoutineHandle self = 0;
    int after = 0;
    auto r = [&]() -> Routine {
        // This wait is needed: self is assigned only once Start returns, so a Stop before it would
        // still see 0.
        co_await NextFrame{};
        Routines::Stop(self);
        // Stop does not cut the running step short; the routine goes on to this wait and is not
        // resumed from it.
        co_await NextFrame{};
        ++after;
    };
    self = Routines::Start(owner(), r());
    Frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Routines::Count(), 0);
}

TEST_F(RoutineTest, OwnerDestroyedStopsItsRoutinesAndSubRoutines) {
    int other = 0;
    Routines::Start(owner(), Parent(log_));
    std::vector<std::string> otherLog;
    Routines::Start(&other, Steps(otherLog, 3));
    // The parent is waiting inside its child here. Neither logs anything more, while the routine
    // of the other owner runs to its end.
    NotifyOwnerDestroyed(owner());
    Frames(3);
    EXPECT_EQ(log_, (std::vector<std::string>{"parent-begin", "child-begin"}));
    EXPECT_EQ(otherLog.back(), "end");
    EXPECT_EQ(Routines::CountOf(owner()), 0);
}

// The exception is thrown while a frame resumes the routine; the runner must contain it and still
// resume the second routine.
TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    auto bad = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    Routines::Start(owner(), bad());
    Routines::Start(owner(), Steps(log_, 2));
    Frames(3);
    EXPECT_EQ(log_.back(), "end");
    EXPECT_EQ(Routines::Count(), 0);
}

namespace engine {
namespace {

// What a routine waits on first; whatever it is, the frame the routine began in ends first.
enum class FirstWait { NextFrame, ZeroSeconds, ZeroRealtime, Condition, StartedByARoutine };

// Records the frame number before and after one wait. The pointers are copied into the coroutine,
// but what they point to must outlive it.
Routine RecordFrames(FirstWait wait, std::vector<int64_t>* frames, int* checks) {
    frames->push_back(Time::frameCount());
    switch (wait) {
        case FirstWait::NextFrame:
        case FirstWait::StartedByARoutine:
            co_await NextFrame{};
            break;
        case FirstWait::ZeroSeconds:
            co_await WaitSeconds{0.0};
            break;
        case FirstWait::ZeroRealtime:
            co_await WaitSecondsRealtime{0.0};
            break;
        case FirstWait::Condition:
            co_await WaitUntil{[checks] { return ++*checks > 1; }};  // false at once, true at any later look
            break;
    }
    frames->push_back(Time::frameCount());
}

// Starts the recorder from the routine runner itself, one frame after its own start.
Routine StartRecorderNextFrame(std::vector<int64_t>* frames, int* checks, const void* owner) {
    co_await NextFrame{};
    Routines::Start(owner, RecordFrames(FirstWait::NextFrame, frames, checks));
}

// Starts its routine once, from inside a frame's update. The check counter is a member, so it
// lives as long as the component that owns the routine.
class StartsOnUpdate : public Component {
public:
    FirstWait wait = FirstWait::NextFrame;
    std::vector<int64_t>* frames = nullptr;
    int checks = 0;
    bool started = false;
    void Update() override {
        if (started) return;
        started = true;
        if (wait == FirstWait::StartedByARoutine)
            Routines::Start(this, StartRecorderNextFrame(frames, &checks, this));
        else Routines::Start(this, RecordFrames(wait, frames, &checks));
    }
};

class RoutineSceneTest : public FrameTest {
protected:
    void TearDown() override {
        Scene::Instance().Clear();
        Scene::Instance().FlushDestroyed();
        FrameTest::TearDown();
    }
    // Runs the scene update as the body of the frame, so that Update, and the Start call in it,
    // happen while the frame is under way.
    void SceneFrame() {
        Frame(kFrame, [] { Scene::Instance().Update(); });
    }
};

TEST_F(RoutineSceneTest, ARoutineStartedDuringAFrameWaitsForTheNextOne) {
    const std::pair<const char*, FirstWait> cases[] = {
        {"next frame", FirstWait::NextFrame},
        {"zero seconds", FirstWait::ZeroSeconds},
        {"zero real seconds", FirstWait::ZeroRealtime},
        {"condition", FirstWait::Condition},
        {"started by a routine", FirstWait::StartedByARoutine},
    };
    for (const auto& [what, wait] : cases) {
        SCOPED_TRACE(what);
        std::vector<int64_t> frames;
        Node* n = Node::Create("Starter");
        auto* c = n->AddComponent<StartsOnUpdate>();
        c->wait = wait;
        c->frames = &frames;
        // Two frames are enough for most cases. A recorder started by a routine needs three: one
        // to start the starter, one for the first entry, one for the second. The bound ends the
        // loop if a routine never resumes.
        for (int i = 0; i < 4 && frames.size() < 2; ++i) {
            size_t before = frames.size();
            SceneFrame();
            EXPECT_LE(frames.size(), before + 1) << "both steps ran in one frame";
        }
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1], frames[0] + 1);
        // The component holds a pointer to this pass's local vector, so it is destroyed before the
        // next case begins.
        Destroy(n);
        Scene::Instance().FlushDestroyed();
    }
}

// A predicate that captures an object with a destructor, named before the co_await, and one that
// captures only plain values inline: both run clean (g++ 12 double-destroys co_await temporaries).
Routine WaitOnCapturedText(const bool* flag, int* done) {
    // Long enough to need heap memory in the usual string implementations, so destroying the
    // captured copy twice would be a double free.
    std::string text(64, 'x');
    auto ready = [text, flag] { return *flag && !text.empty(); };
    co_await WaitUntil{ready};
    co_await WaitUntil{[flag] { return *flag; }};
    ++*done;
}

class RoutineCaptureTest : public FrameTest {};

TEST_F(RoutineCaptureTest, PredicatesWithCapturesSurviveTheWait) {
    bool flag = false;
    int done = 0;
    int owner = 0;
    Routines::Start(&owner, WaitOnCapturedText(&flag, &done));
    Frames(3);
    EXPECT_EQ(done, 0);
    // One frame is enough for both waits: the first resumes, and the second finds the flag already
    // true and does not suspend.
    flag = true;
    Frame();
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace engine
