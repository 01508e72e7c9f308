/*
 * Checks tweens and sequences: the values they set, the frame in which callbacks fire, and how
 * they end. Setters and callbacks write to locals, which the tests compare after a counted number
 * of 1/60 s frames. A tween takes its options through chained calls and then advances with the
 * frames until it completes, is killed or loses its owner. Sequences place tweens and callbacks on
 * a common timeline, yet a tween inside one still answers to its own owner.
 */
#include <string>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/tween/tween.h"
#include "frame_fixture.h"

using namespace engine;

namespace {
class TweenTest : public FrameTest {
protected:
    int owner_ = 0;
    const void* owner() const { return &owner_; }
};

struct EaseCase {
    Ease ease;
    float from, to;
};
}  // namespace

TEST_F(TweenTest, EveryEaseEndsExactlyOnItsEndValue) {
    // Many of these ends have no exact float form, so computing from + (to - from) could miss them
    // by a rounding error; the checks below ask for exact equality.
    const std::vector<EaseCase> cases = {
        {Ease::Linear, 0.1f, 0.7f},      {Ease::OutQuad, -3.3f, 7.9f},  {Ease::InOutCubic, 1.f, 1.2f},
        {Ease::OutCubic, 0.f, 1242.f},   {Ease::InOutSine, 0.3f, 0.9f}, {Ease::OutBack, 2.2f, -1.1f},
        {Ease::OutBounce, 0.f, 0.333f},  {Ease::InElastic, 5.f, 0.1f},  {Ease::InOutExpo, 0.01f, 0.02f},
        {Ease::InOutBounce, 10.f, 3.3f}, {Ease::OutElastic, 0.f, 1.f},  {Ease::InOutBack, -1.f, 1.f},
    };
    for (const auto& c : cases) {
        std::vector<float> values;
        bool completed = false;
        // Created inside a frame, so that same frame applies the start value and the duration is
        // counted from the next one.
        Frame(kFrame, [&] {
            Tweens::Value(owner(), c.from, c.to, 0.25, [&](float v) { values.push_back(v); })
                .SetEase(c.ease)
                .OnComplete([&] { completed = true; });
        });
        Frames(14);  // 0.25 s is 15 frames after the start frame
        EXPECT_FALSE(completed);
        Frame();
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.front(), c.from) << static_cast<int>(c.ease);
        EXPECT_EQ(values.back(), c.to) << static_cast<int>(c.ease);
        EXPECT_TRUE(completed);
    }
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, PointerTweenReadsStartWhenItStartsAfterItsDelay) {
    float alpha = 0.2f;
    Tweens::Fade(owner(), &alpha, 1.f, 0.5).SetDelay(0.5).SetEase(Ease::Linear);
    Frames(10);
    alpha = 0.6f;  // changed during the delay: the tween starts from here
    // Together with the 10 frames above this uses up the 0.5 s delay. The next frame is the first
    // of 30 that move alpha, covering 1/30 of the remaining 0.4.
    Frames(20);
    Frame();
    EXPECT_NEAR(alpha, 0.6f + 0.4f / 30.f, 1e-4);
    Frames(30);
    EXPECT_EQ(alpha, 1.f);
}

TEST_F(TweenTest, MoveAndYoyoLoops) {
    Float2 pos{0, 0};
    int completes = 0;
    Tweens::Move(owner(), &pos, Float2{100, -50}, 0.5)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([&] { ++completes; });
    // Each loop lasts 30 frames: out to the target, halfway back after 15 more, home after another
    // 15. Completion is reported once for both loops, not per loop.
    Frames(30);
    EXPECT_EQ(pos, (Float2{100, -50}));
    Frames(15);
    EXPECT_NEAR(pos.x, 50.f, 1e-3);
    Frames(15);
    EXPECT_EQ(pos, (Float2{0, 0}));
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, SequenceCallbacksAndStepsAtTheirTimes) {
    std::vector<std::pair<std::string, int>> events;
    int frame = 0;
    float scale = 1.f, alpha = 0.f;
    Sequence seq = Tweens::NewSequence(owner());
    seq.Append(Tweens::Value(owner(), 1.f, 1.2f, 0.35, [&](float v) { scale = v; }).SetEase(Ease::Linear))
        .Insert(0.0, Tweens::Fade(owner(), 0.f, 1.f, 0.35, [&](float v) { alpha = v; }).OnComplete([&] {
            events.push_back({"alpha-done", frame});
        }))
        .AppendCallback([&] {
            events.push_back({"after-grow", frame});
        })
        .AppendInterval(0.5)
        .AppendCallback([&] {
            events.push_back({"after-wait", frame});
        })
        .Append(Tweens::Value(owner(), 1.2f, 1.f, 0.25, [&](float v) { scale = v; }))
        .InsertCallback(0.1,
                        [&] {
                            events.push_back({"at-0.1", frame});
                        })
        .OnComplete([&] {
            events.push_back({"done", frame});
        });
    // 0.35 + 0.5 + 0.25; the inserted fade and callback lie within that span and add nothing. In
    // frames, growth ends at 21, the wait at 51 and the whole at 66.
    EXPECT_NEAR(seq.Duration(), 1.1, 1e-9);
    for (frame = 1; frame <= 80; ++frame) Frame();
    // Frame 0 applies the start; 1/60 s per frame after it.
    const std::vector<std::pair<std::string, int>> expected = {
        {"at-0.1", 6}, {"alpha-done", 21}, {"after-grow", 21}, {"after-wait", 51}, {"done", 66}};
    // The order counts too: in frame 21 the inserted fade completes before the callback appended
    // after the growth.
    EXPECT_EQ(events, expected);
    EXPECT_EQ(scale, 1.f);
    EXPECT_EQ(alpha, 1.f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    float a = 0.f, b = 0.f;
    int aDone = 0, bDone = 0, lateCallback = 0;
    Tween ta = Tweens::Value(owner(), 0.f, 10.f, 1.0, [&](float v) { a = v; }).OnComplete([&] { ++aDone; });
    Sequence sb = Tweens::NewSequence(owner());
    sb.Append(Tweens::Value(owner(), 0.f, 10.f, 1.0, [&](float v) { b = v; }))
        .AppendCallback([&] { ++lateCallback; })
        .OnComplete([&] { ++bDone; });
    Frames(10);
    float aAtKill = a;
    // A plain kill leaves the value where it is and does not report completion.
    ta.Kill();
    // Killing with completion jumps to the end value, runs the callback still ahead on the
    // timeline and then reports the end, once each.
    sb.Kill(true);
    Frames(60);
    EXPECT_EQ(a, aAtKill);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(b, 10.f);
    EXPECT_EQ(lateCallback, 1);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, EndlessLoopCompletesAtTheEndOfItsCurrentLoop) {
    float v = 0.f;
    int done = 0;
    Tween t = Tweens::Value(owner(), 0.f, 1.f, 0.5, [&](float x) { v = x; }).SetLoops(-1).OnComplete([&] {
        ++done;
    });
    // 100 frames are 1.67 s, which is inside the fourth loop of 0.5 s.
    Frames(100);
    EXPECT_TRUE(t.IsActive());
    t.Complete();
    EXPECT_EQ(v, 1.f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillByOwnerAndDestroyedOwnerReachIntoOtherSequences) {
    int cardA = 0, cardB = 0, table = 0;
    int aSets = 0, bSets = 0, cSets = 0;
    Tweens::Value(&cardA, 0.f, 1.f, 1.0, [&](float) { ++aSets; });
    Tweens::Value(&cardB, 0.f, 1.f, 1.0, [&](float) { ++bSets; });
    Sequence seq = Tweens::NewSequence(&table);
    // The sequence belongs to the table but this step belongs to the first card, so destroying the
    // card must silence the step without ending the sequence.
    seq.Append(Tweens::Value(&cardA, 0.f, 1.f, 1.0, [&](float) { ++cSets; }));
    Frame();
    EXPECT_EQ(Tweens::KillAll(&cardB), 1);
    NotifyOwnerDestroyed(&cardA);
    // Taken after the kills, so any later setter call shows up as a difference.
    int aBefore = aSets, bBefore = bSets, cBefore = cSets;
    // Longer than the one second the sequence lasts, so it can run out even with its only step
    // gone.
    Frames(70);
    EXPECT_EQ(aSets, aBefore);
    EXPECT_EQ(bSets, bBefore);
    EXPECT_EQ(cSets, cBefore);     // the destroyed card's setter is never called again
    EXPECT_FALSE(seq.IsActive());  // the sequence itself ran out
    EXPECT_EQ(Tweens::KillEverything(), 0);
}

TEST_F(TweenTest, UnscaledTweenMovesWhileTimeIsStopped) {
    float scaled = 0.f, unscaled = 0.f;
    Tweens::Value(owner(), 0.f, 1.f, 0.5, [&](float v) { scaled = v; });
    Tweens::Value(owner(), 0.f, 1.f, 0.5, [&](float v) { unscaled = v; }).SetUnscaled();
    Time::SetTimeScale(0.f);
    // 40 frames exceed the 0.5 s duration, so the unscaled tween finishes while the scaled one has
    // not left its start value.
    Frames(40);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_EQ(unscaled, 1.f);
}
