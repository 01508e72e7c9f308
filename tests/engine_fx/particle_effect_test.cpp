/*
 * Feeds JSON text to the particle effect parser and checks both outcomes: a full description must
 * arrive with the right values, defaults and conversions, and faulty ones must be refused. Each
 * parse stands alone and reports through the error string passed to it, which has to name the
 * member at fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/particle_effect.h"

using engine::fx::ParticleEffect;

namespace {

TEST(ParticleEffectTest, ReadsEveryMember) {
    std::string error;
    // The text also holds a member called "unknown" with nested content, which must be passed over
    // rather than refused.
    auto e = ParticleEffect::Parse(R"({
    "duration": 2.5, "loop": true, "startDelay": 0.25, "maxParticles": 400,
    "rate": 12, "bursts": [{"time": 0.5, "count": 120, "cycles": 3, "interval": 0.4}, {"count": 9}],
    "shape": {"type": "circle", "radius": 20, "arc": 180, "edge": true},
    "lifetime": [1.2, 1.8], "speed": 300, "size": [14, 26], "rotation": [0, 360], "angularVelocity": [-90, 90],
    "startColor": [[1, 0.8, 0.3], [1, 0.4, 0.6, 0.5]], "gravity": 400, "drag": 1.5,
    "sizeOverLife": [[1, 0.2], [0, 1]], "speedOverLife": [[0, 1], [1, 0.5]],
    "colorOverLife": [[0, 1, 1, 1, 1], [1, 1, 0, 0]],
    "sprite": {"atlas": "fx", "name": "dot"}, "blend": "add", "space": "world",
    "type": "ParticleSystem", "seed": 4, "unknown": {"nested": [1, 2]}})",
                                   &error);
    // ASSERT rather than EXPECT, since everything below dereferences the result.
    ASSERT_TRUE(e) << error;
    EXPECT_FLOAT_EQ(e->duration, 2.5f);
    EXPECT_TRUE(e->loop);
    EXPECT_FLOAT_EQ(e->startDelay, 0.25f);
    EXPECT_EQ(e->maxParticles, 400);
    ASSERT_EQ(e->bursts.size(), 2u);
    EXPECT_EQ(e->bursts[0].cycles, 3);
    EXPECT_FLOAT_EQ(e->bursts[0].interval, 0.4f);
    EXPECT_EQ(e->bursts[1].count, 9);
    EXPECT_EQ(e->bursts[1].cycles, 1) << "a burst fires once unless told otherwise";
    EXPECT_EQ(e->shape.type, engine::fx::ShapeType::Circle);
    EXPECT_TRUE(e->shape.edge);
    EXPECT_FLOAT_EQ(e->shape.arc, 180);
    EXPECT_FLOAT_EQ(e->speed.min, 300) << "one number is both ends of a range";
    EXPECT_FLOAT_EQ(e->speed.max, 300);
    // The two colours of startColor are the ends of a range: the first has three components, the
    // second brings its own alpha of 0.5.
    EXPECT_FLOAT_EQ(e->startColorMin.a, 1) << "a colour without alpha is opaque";
    EXPECT_FLOAT_EQ(e->startColorMax.a, 0.5f);
    EXPECT_FLOAT_EQ(e->gravity.y, -400) << "a number pulls downward";
    EXPECT_FLOAT_EQ(e->sizeOverLife.keys.front().t, 0) << "keys are sorted by time";
    // The keys are given in reverse order. Sorted, the size runs from 1 at time 0 to 0.2 at time
    // 1, so halfway it is 1 − 0.8 × 0.5 = 0.6.
    EXPECT_FLOAT_EQ(e->sizeOverLife.Evaluate(0.5f), 0.6f);
    // The first number of a colour key is its time, so the key [1, 1, 0, 0] is red at the end of
    // life, with no green.
    EXPECT_EQ(e->colorOverLife.Evaluate(1).g, 0);
    EXPECT_EQ(e->spriteAtlas, "fx");
    EXPECT_EQ(e->spriteName, "dot");
    EXPECT_EQ(e->blend, engine::BlendMode::Additive);
    EXPECT_EQ(e->space, engine::fx::SimulationSpace::World);
}

TEST(ParticleEffectTest, RefusesWrongKindsAndBoundsNamingTheMember) {
    struct Case {
        // A std::string because the deeply nested cases are assembled at run time.
        std::string text;
        const char* named;
    };
    // Covers wrong kinds, limits and reversed ranges: 1e40 does not fit a float, 2.5 is no whole
    // count, and [2, 1] has its ends swapped. Array positions in names count from zero, so the
    // second burst is bursts[1]. The 300 nested brackets are well-formed JSON but too deep, and
    // are refused even inside a member the parser does not know.
    const Case cases[] = {
        {R"({"duration": "2"})", "duration"},
        {R"({"duration": 0})", "duration"},
        {R"({"loop": 1})", "loop"},
        {R"({"startDelay": -1})", "startDelay"},
        {R"({"maxParticles": 1e9})", "maxParticles"},
        {R"({"maxParticles": 2.5})", "maxParticles"},
        {R"({"rate": 1e40})", "rate"},
        {R"({"bursts": {"time": 0}})", "bursts"},
        {R"({"bursts": [{"count": -1}]})", "bursts[0].count"},
        {R"({"bursts": [{"count": 1}, {"cycles": 0}]})", "bursts[1].cycles"},
        {R"({"bursts": [3]})", "bursts[0]"},
        {R"({"shape": "circle"})", "shape"},
        {R"({"shape": {"radius": 3}})", "shape.type"},
        {R"({"shape": {"type": "star"}})", "shape.type"},
        {R"({"shape": {"type": "circle", "arc": 400}})", "shape.arc"},
        {R"({"shape": {"type": "box", "size": [10]}})", "shape.size"},
        {R"({"lifetime": [2, 1]})", "lifetime"},
        {R"({"lifetime": [0, 1]})", "lifetime"},
        {R"({"speed": [1, "x"]})", "speed"},
        {R"({"size": [-1, 2]})", "size"},
        {R"({"startColor": [[1, 0, 0], [0, 1]]})", "startColor"},
        {R"({"startColor": [2, 0, 0]})", "startColor"},
        {R"({"gravity": [0]})", "gravity"},
        {R"({"drag": -0.5})", "drag"},
        {R"({"sizeOverLife": [[1.5, 1]]})", "sizeOverLife"},
        {R"({"sizeOverLife": []})", "sizeOverLife"},
        {R"({"speedOverLife": [0, 1]})", "speedOverLife"},
        {R"({"colorOverLife": [[0, 1, 1]]})", "colorOverLife"},
        {R"({"sprite": "fx/dot"})", "sprite"},
        {R"({"blend": "multiply"})", "blend"},
        {R"({"space": 1})", "space"},
        {R"([1, 2])", "not an object"},
        {R"({"duration": )", "does not parse"},
        {std::string(300, '[') + std::string(300, ']'), "does not parse"},
        {R"({"x": )" + std::string(300, '[') + std::string(300, ']') + "}", "does not parse"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Messages show only the first 60 characters, because the nested cases are over 600 long.
        EXPECT_FALSE(ParticleEffect::Parse(c.text, &error)) << c.text.substr(0, 60);
        // Looks for the name anywhere in the error, so the wording around it may change freely.
        EXPECT_NE(error.find(c.named), std::string::npos) << c.text.substr(0, 60) << " -> " << error;
    }
}

}  // namespace
