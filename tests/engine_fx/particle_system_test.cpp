/*
 * Steps particle systems by hand, without a renderer, and checks how many particles they hold,
 * where these start and how they look as they age. Make parses an effect, puts it on a new node
 * and starts it; Run or Step then moves that one system's clock, and the test reads its particles.
 * Time passes only through these calls, so a child system must be stepped on its own. The scene
 * and the engine's seed sequence are shared by the whole process, and the fixture resets them
 * around the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/particle_system.h"
#include "engine/fx/sorting_layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using engine::Node;
using engine::fx::ParticleEffect;
using engine::fx::ParticleSystem;

namespace {

constexpr float kFrame = 1.f / 60.f;

class ParticleSystemTest : public ::testing::Test {
protected:
    // Both resets are needed for tests to be independent of their order: the scene would keep
    // nodes of an earlier test, and systems without a seed of their own draw from a sequence that
    // earlier tests have moved on.
    void SetUp() override {
        engine::Scene::Instance().Clear();
        ParticleSystem::ResetSeedSequence();
    }
    void TearDown() override { engine::Scene::Instance().Clear(); }

    // A playing system of the effect (parsed from text) on a new node.
    ParticleSystem* Make(const std::string& effect, uint32_t seed = 1, Node* parent = nullptr) {
        std::string error;
        auto e = ParticleEffect::Parse(effect, &error);
        EXPECT_TRUE(e) << error;
        if (!e) return nullptr;
        Node* n = Node::Create("Emitter", parent);
        auto* ps = n->AddComponent<ParticleSystem>();
        ps->SetEffect(std::make_shared<const ParticleEffect>(std::move(*e)));
        ps->seed = seed;
        ps->Play();
        return ps;
    }
    // Frames of 1/60 s until `seconds` have passed since the last call.
    void Run(ParticleSystem* ps, float seconds) {
        // Rounded, not truncated, so that a quotient landing just under a whole number does not
        // lose a frame: 0.25 s is 15 frames.
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) ps->Step(kFrame);
    }
};

TEST_F(ParticleSystemTest, BurstsFireTheirCountsAtTheirTimes) {
    struct Case {
        const char* what;
        std::string effect;
        std::vector<std::pair<float, int>> counts;  // seconds since play -> live particles
    };
    // Lives of 100 s outlast every case, so the live count equals the number emitted so far.
    const std::string life = R"("lifetime": 100, )";
    // The times checked lie clear of the moments a burst fires, so a frame more or less does not
    // matter. For the cycles, bursts fall at 0, 0.25 and 0.5 s: 20 are live at 0.1 s, 40 at 0.3 s,
    // 60 at 0.6 s, and still 60 at 1.9 s because there are only three.
    const Case cases[] = {
        {"one burst at the start",
         "{" + life + R"("duration": 2, "bursts": [{"count": 30}]})",
         {{kFrame, 30}, {1.5f, 30}}},
        {"a later burst",
         "{" + life + R"("duration": 2, "bursts": [{"time": 0.5, "count": 10}]})",
         {{0.4f, 0}, {0.6f, 10}}},
        {"cycles at an interval",
         "{" + life + R"("duration": 2, "bursts": [{"count": 20, "cycles": 3, "interval": 0.25}]})",
         {{0.1f, 20}, {0.3f, 40}, {0.6f, 60}, {1.9f, 60}}},
        {"two bursts add up",
         "{" + life + R"("duration": 2, "bursts": [{"count": 4}, {"time": 1, "count": 6}]})",
         {{0.5f, 4}, {1.1f, 10}}},
        {"a loop fires again each pass",
         "{" + life + R"("duration": 1, "loop": true, "bursts": [{"count": 5}]})",
         {{0.5f, 5}, {1.1f, 10}, {2.1f, 15}}},
        {"a burst past the duration never fires",
         "{" + life + R"("duration": 1, "bursts": [{"time": 1.5, "count": 5}]})",
         {{3, 0}}},
        {"the start delay comes first",
         "{" + life + R"("duration": 1, "startDelay": 0.5, "bursts": [{"count": 7}]})",
         {{0.4f, 0}, {0.6f, 7}}},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make(c.effect);
        ASSERT_TRUE(ps) << c.what;
        float at = 0;
        for (auto [time, count] : c.counts) {
            // Run takes a span, not a point in time, so only the part since the last check is
            // played: for checks at 0.4 and 0.6 s that is 24 frames and then 12.
            Run(ps, time - at);
            at = time;
            EXPECT_EQ(ps->particleCount(), count) << c.what << " at " << time << " s";
        }
    }
}

// Each case plays one second, in 60 frames or in a single step, and both ways must emit the same.
// Lives of 5 s mean that no particle is lost before the count.
TEST_F(ParticleSystemTest, RateEmitsItsCountOverASecond) {
    struct Case {
        const char* what;
        std::string effect;
        bool oneStep;
        int expected;
    };
    // At 7.5 a second only 7 whole particles are out after a second and the half is kept for
    // later. The looping case depends on that carry across passes: four passes of 0.25 s make 7.5
    // each, 30 together, whereas dropping the fraction at the end of each pass would give 28.
    const Case cases[] = {
        {"30 a second", R"({"lifetime": 5, "duration": 5, "rate": 30})", false, 30},
        {"in one step", R"({"lifetime": 5, "duration": 5, "rate": 30})", true, 30},
        {"a fraction is carried, not rounded up", R"({"lifetime": 5, "duration": 5, "rate": 7.5})", false, 7},
        {"after half a second's delay", R"({"lifetime": 5, "duration": 5, "rate": 30, "startDelay": 0.5})",
         false, 15},
        {"across loop passes", R"({"lifetime": 5, "duration": 0.25, "loop": true, "rate": 30})", false, 30},
        {"until the duration ends", R"({"lifetime": 5, "duration": 0.5, "rate": 30})", false, 15},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make(c.effect);
        ASSERT_TRUE(ps) << c.what;
        if (c.oneStep) ps->Step(1.f);
        else Run(ps, 1.f);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
    }
}

TEST_F(ParticleSystemTest, MaxParticlesCapsBurstsAndRate) {
    ParticleSystem* burst =
        Make(R"({"lifetime": 10, "duration": 2, "maxParticles": 100, "bursts": [{"count": 500}]})");
    Run(burst, 0.5f);
    EXPECT_EQ(burst->particleCount(), 100);

    // Short lives free room that the rate fills again, never above the cap.
    ParticleSystem* rate = Make(R"({"lifetime": 0.5, "duration": 3, "maxParticles": 50, "rate": 1000})");
    // The highest count over all frames is kept, since a brief overshoot would not show at the
    // end. Uncapped, 1000 a second with lives of 0.5 s would settle near 500, so the cap of 50 is
    // reached within a few frames and holds for the rest of the two seconds.
    int most = 0;
    for (int i = 0; i < 120; ++i) {
        rate->Step(kFrame);
        most = std::max(most, rate->particleCount());
    }
    EXPECT_EQ(most, 50);
    EXPECT_EQ(rate->particleCount(), 50);
}

// The life is 1 s, so an age in seconds and a share of the life are the same number. Each key is a
// time followed by its values.
TEST_F(ParticleSystemTest, ColourAndSizeFollowTheirKeysAndHoldTheLast) {
    ParticleSystem* ps = Make(R"({"lifetime": 1, "duration": 1, "bursts": [{"count": 1}], "size": 10,
      "startColor": [1, 1, 1, 1],
      "colorOverLife": [[0, 1, 1, 1, 1], [0.5, 1, 0, 0, 1], [0.75, 0, 0, 1, 0.5]],
      "sizeOverLife": [[0, 1], [0.5, 3]]})");
    ps->Step(0.001f);  // emitted at age 0
    ASSERT_EQ(ps->particleCount(), 1);
    struct Check {
        float age;
        engine::Color color;
        float size;
    };
    // At 0.25 the size factor is halfway from 1 to 3, so 10 becomes 20. At 0.625 the colour is
    // halfway between the keys at 0.5 and 0.75, while the size is already past its last key and
    // stays at 3 times 10.
    const Check checks[] = {
        {0.25f, {1, 0.5f, 0.5f, 1}, 20},  // halfway between the first two keys
        {0.625f, {0.5f, 0, 0.5f, 0.75f}, 30},
        {0.9f, {0, 0, 1, 0.5f}, 30},  // past the last key: the last key
    };
    float age = 0;
    for (const Check& c : checks) {
        // Ages in the table are totals, so the step is the difference; they must be listed in
        // rising order.
        ps->Step(c.age - age);
        age = c.age;
        const auto& p = ps->particles().at(0);
        engine::Color got = ps->ColorOf(p);
        EXPECT_NEAR(got.r, c.color.r, 1e-3) << "age " << c.age;
        EXPECT_NEAR(got.g, c.color.g, 1e-3) << "age " << c.age;
        EXPECT_NEAR(got.b, c.color.b, 1e-3) << "age " << c.age;
        EXPECT_NEAR(got.a, c.color.a, 1e-3) << "age " << c.age;
        EXPECT_NEAR(ps->SizeOf(p), c.size, 1e-3) << "age " << c.age;
    }
    // From age 0.9 this leads to 1.1, past the life of 1 s.
    ps->Step(0.2f);
    EXPECT_EQ(ps->particleCount(), 0) << "a particle dies at the end of its life";
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndClearRemovesThem) {
    ParticleSystem* ps = Make(R"({"lifetime": 0.5, "duration": 1, "rate": 20})");
    // The child runs a copy of the same effect. Play, Stop, Clear and IsAlive take in the children
    // unless told otherwise, but stepping does not, which lets the test age the two systems
    // separately.
    Node* child = Node::Create("Spark", ps->node());
    auto* sub = child->AddComponent<ParticleSystem>();
    sub->SetEffect(std::make_shared<const ParticleEffect>(*ps->effect()));
    sub->Play();
    Run(ps, 0.3f);
    Run(sub, 0.3f);
    ASSERT_GT(ps->particleCount(), 0);
    ASSERT_GT(sub->particleCount(), 0);

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(sub->isPlaying()) << "Stop reaches the children";
    EXPECT_TRUE(ps->IsAlive()) << "stopped, its particles still live";
    // Longer than the 0.5 s life, so every particle left by the stop has died, and none is added.
    Run(ps, 0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive(false));
    EXPECT_TRUE(ps->IsAlive()) << "the child's particles have not been stepped out";
    Run(sub, 0.6f);
    EXPECT_FALSE(ps->IsAlive());

    // Only the parent is started, yet the child emits again below: Play reaches the children as
    // Stop does.
    ps->Play();
    Run(ps, 0.2f);
    Run(sub, 0.2f);
    ps->Clear(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_GT(sub->particleCount(), 0) << "a clear without children keeps theirs";
    EXPECT_TRUE(ps->IsAlive(false)) << "cleared but still emitting";
    // Clear alone leaves a system emitting, so both calls are needed before it counts as dead.
    ps->Stop();
    ps->Clear();
    EXPECT_EQ(sub->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, OneSeedGivesOneSequence) {
    const std::string effect = R"({"lifetime": [1, 3], "duration": 2, "rate": 40, "speed": [50, 300],
      "size": [5, 30], "rotation": [0, 360], "startColor": [[1, 0, 0], [0, 0, 1]], "gravity": 200,
      "shape": {"type": "cone", "angle": 40, "radius": 30}})";
    // Each run builds a new system and lists the values that involve chance, particle by particle.
    // The lists are compared exactly, without a tolerance, so the same seed must repeat the same
    // draws in the same order.
    auto run = [&](uint32_t seed) {
        ParticleSystem* ps = Make(effect, seed);
        Run(ps, 0.75f);
        std::vector<float> out;
        for (const auto& p : ps->particles())
            out.insert(out.end(), {p.position.x, p.position.y, p.size, p.rotation, p.lifetime, p.color.r});
        return out;
    };
    auto first = run(42);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);

    // Without a seed of its own a system takes the engine's sequence, which can be restarted.
    ParticleSystem::ResetSeedSequence(9);
    // The two runs take successive seeds from the sequence, a first. After the restart one more
    // run must therefore repeat a, not b.
    auto a = run(0), b = run(0);
    EXPECT_NE(a, b);
    ParticleSystem::ResetSeedSequence(9);
    EXPECT_EQ(run(0), a);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticles) {
    struct Case {
        const char* shape;
        // A plain function pointer, so the checks below cannot capture anything; their limits are
        // written out to match the shape beside them.
        bool (*ok)(const ParticleSystem::Particle&);
    };
    const Case cases[] = {
        {R"({"type": "point"})",
         [](const ParticleSystem::Particle& p) { return p.position.Length() < 1e-3f; }},
        {R"({"type": "circle", "radius": 50, "edge": true})",
         [](const ParticleSystem::Particle& p) {
             // On the rim, moving outward.
             return std::fabs(p.position.Length() - 50) < 1e-2f &&
                    p.position.x * p.velocity.x + p.position.y * p.velocity.y > 0;
         }},
        {R"({"type": "circle", "radius": 50, "arc": 90})",
         [](const ParticleSystem::Particle& p) {
             // An arc of 90 degrees starts at the positive x axis and covers the quarter where x
             // and y are both positive. The small negative margin allows for a cosine or sine that
             // is not quite 0 at its ends.
             return p.position.Length() <= 50.01f && p.velocity.x >= -1e-3f && p.velocity.y >= -1e-3f;
         }},
        {R"({"type": "cone", "angle": 30, "radius": 10})",
         [](const ParticleSystem::Particle& p) {
             // The angle is measured from straight up to either side. The upward part of the
             // velocity must be at least cos(30.5°), about 0.86, of the speed; the extra half
             // degree is for rounding.
             return std::fabs(p.position.x) <= 10 &&
                    p.velocity.y >= std::cos(30.5f * 3.14159f / 180) * p.velocity.Length();
         }},
        {R"({"type": "box", "size": [100, 40]})",
         [](const ParticleSystem::Particle& p) {
             // Sizes are full extents around the emitter, so a box of 100 by 40 reaches 50 and 20
             // to each side. Particles leave straight up.
             return std::fabs(p.position.x) <= 50 && std::fabs(p.position.y) <= 20 && p.velocity.x == 0 &&
                    p.velocity.y > 0;
         }},
        {R"({"type": "line", "length": 300})",
         [](const ParticleSystem::Particle& p) {
             // The exact 0 for y, with a velocity that points up, also requires that particles
             // have not yet moved in the step that emits them.
             return std::fabs(p.position.x) <= 150 && p.position.y == 0 && p.velocity.y > 0;
         }},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make(
            std::string(
                R"({"lifetime": 5, "duration": 1, "speed": 100, "bursts": [{"count": 200}], "shape": )") +
            c.shape + "}");
        ASSERT_TRUE(ps) << c.shape;
        // Just long enough to fire the burst at time 0, so positions are still those the shape
        // gave.
        ps->Step(1e-4f);
        ASSERT_EQ(ps->particleCount(), 200);
        // Failures are counted, so a wrong shape gives one message instead of up to 200.
        int bad = 0;
        for (const auto& p : ps->particles()) bad += !c.ok(p);
        EXPECT_EQ(bad, 0) << c.shape;
    }
}

// A step of 1e30 s over a loop of 0.001 s spans 1e33 passes, each asking for 10 million burst
// particles, so walking through them one by one would never finish. The step has to return with
// the count at the cap.
TEST_F(ParticleSystemTest, AHugeStepOfATinyLoopEndsAndStaysCapped) {
    ParticleSystem* ps = Make(R"({"duration": 0.001, "loop": true, "rate": 100000, "maxParticles": 10000,
      "bursts": [{"count": 10000, "cycles": 1000, "interval": 0}], "lifetime": 3600})");
    ps->Step(1e30f);
    // Comparisons with NaN are false, so a time that took it in could stall the system for good.
    // After this step it must still be playing with its particles intact.
    ps->Step(std::nanf(""));
    EXPECT_EQ(ps->particleCount(), 10000);
    EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
