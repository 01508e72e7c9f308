#pragma once
// What a particle emitter does, read from an effect's JSON. Every member is optional:
//
//   {"duration": 2, "loop": false, "startDelay": 0, "maxParticles": 400,
//    "rate": 0, "bursts": [{"time": 0, "count": 120, "cycles": 3, "interval": 0.4}],
//    "shape": {"type": "circle", "radius": 20, "arc": 360, "edge": false},
//    "lifetime": [1.2, 1.8], "speed": [300, 520], "size": [14, 26], "rotation": [0, 360],
//    "angularVelocity": [-90, 90], "startColor": [[1, 0.8, 0.3, 1], [1, 0.4, 0.6, 1]],
//    "gravity": 400, "drag": 1.5,
//    "sizeOverLife": [[0, 1], [1, 0.2]], "speedOverLife": [[0, 1], [1, 0.5]],
//    "colorOverLife": [[0, 1, 1, 1, 1], [0.7, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
//    "sprite": {"atlas": "fx", "name": "dot"}, "blend": "add", "space": "world"}
//
// Units are canvas pixels, seconds and degrees. Ranges are [min, max] (or one number for both);
// a start colour is one colour or two to pick between. Shapes: point (every direction), circle
// (radius, arc from +x counter-clockwise, edge: on the rim only; outward), cone (angle either side
// of up, radius of its base), box (size [w, h]; up), line (length along x; up). Gravity is a pull
// downward or an [x, y] acceleration. Curves are [t, value] keys over the life (0..1) multiplying
// the start value; a gradient is [t, r, g, b(, a)] keys multiplying the start colour. Past the
// last key a curve holds its last value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/renderer.h"
#include "engine/scene/math.h"

namespace engine::fx {

struct FloatRange {
    float min = 0, max = 0;
};

// Piecewise linear over [0, 1]; no keys means 1 everywhere.
struct Curve {
    struct Key {
        float t = 0, value = 1;
    };
    std::vector<Key> keys;
    float Evaluate(float t) const;
};

// Piecewise linear colours over [0, 1]; no keys means white.
struct Gradient {
    struct Key {
        float t = 0;
        Color color;
    };
    std::vector<Key> keys;
    Color Evaluate(float t) const;
};

struct Burst {
    float time = 0;
    int count = 0;
    int cycles = 1;
    float interval = 0;
};

enum class ShapeType { Point, Circle, Cone, Box, Line };

struct EmitShape {
    ShapeType type = ShapeType::Point;
    float radius = 0;
    float arc = 360;
    bool edge = false;
    float angle = 25;
    Vec2 size{0, 0};
    float length = 0;
};

enum class SimulationSpace { Local, World };

struct ParticleEffect {
    // Bounds a file cannot pass, so a bad one cannot ask for unbounded memory or work.
    static constexpr int kMaxParticlesLimit = 10000;
    static constexpr int kMaxBursts = 64;
    static constexpr int kMaxKeys = 32;

    float duration = 1;
    bool loop = false;
    float startDelay = 0;
    int maxParticles = 1000;
    float rate = 0;
    std::vector<Burst> bursts;
    EmitShape shape;
    FloatRange lifetime{1, 1};
    FloatRange speed{100, 100};
    FloatRange size{32, 32};
    FloatRange rotation{0, 0};
    FloatRange angularVelocity{0, 0};
    Color startColorMin = Color::White();
    Color startColorMax = Color::White();
    Vec2 gravity{0, 0};
    float drag = 0;
    Curve sizeOverLife;
    Curve speedOverLife;
    Gradient colorOverLife;
    std::string spriteAtlas, spriteName;  // empty: flat-coloured squares
    BlendMode blend = BlendMode::Alpha;
    SimulationSpace space = SimulationSpace::Local;

    // Members of another kind or outside their bounds refuse the whole effect; the error names
    // the member. Unknown members are ignored (a prefab body also carries its own).
    static std::optional<ParticleEffect> FromJson(const nlohmann::json& j, std::string* error);
    static std::optional<ParticleEffect> Parse(std::string_view text, std::string* error);
};

}  // namespace engine::fx
