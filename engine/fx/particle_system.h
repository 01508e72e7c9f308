#pragma once
// A particle emitter component: emits by rate and bursts from a shape, moves, ages, colours and
// sizes its particles, and draws them as textured quads in one triangle batch.
//
// In prefabs: {"type": "ParticleSystem", <effect members, see particle_effect.h>, "seed": 7,
//              "playOnAwake": true, "sortingLayer": "ParticleBgLayer", "sortingOrder": 0,
//              "color": [r, g, b, a]}
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/particle_effect.h"
#include "engine/render/sprite.h"
#include "engine/scene/graphic.h"

namespace engine::fx {

class ParticleSystem : public Graphic {
public:
    struct Particle {
        Vec2 position;  // in the emitter's space (local) or on the canvas (world)
        Vec2 velocity;
        float age = 0, lifetime = 1;
        float size = 1;
        float rotation = 0, angularVelocity = 0;
        Color color;  // start colour
    };

    ParticleSystem() { raycastTarget = false; }

    void SetEffect(std::shared_ptr<const ParticleEffect> effect);
    const ParticleEffect* effect() const { return effect_.get(); }
    SpritePtr sprite;
    // Non-zero: every Play starts the same random sequence. Zero: each Play takes the next seed
    // of the engine's sequence (ResetSeedSequence).
    uint32_t seed = 0;
    // Plays before its first update, unless Play already ran.
    bool playOnAwake = true;
    // One of SortingLayers::Names(); at a layer's host, higher orders draw later.
    std::string sortingLayer = "Default";
    int sortingOrder = 0;

    // Starts over from the beginning (after the start delay); live particles stay. withChildren
    // also reaches the systems of the node's active descendants.
    void Play(bool withChildren = true);
    // Emission ends; live particles finish their lives.
    void Stop(bool withChildren = true);
    // Removes the live particles; emission goes on if playing.
    void Clear(bool withChildren = true);
    // Emitting, waiting for its start delay, or particles still alive.
    bool IsAlive(bool withChildren = true) const;
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's colour and size now (start values through the curves of its life).
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Advances this system by seconds (Update does it by the frame's delta).
    void Step(float seconds);
    // Appends this system's quads to the renderer as one batch.
    void DrawParticles(Renderer& renderer, const Affine2D& world, float alpha);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void Draw(DrawContext& ctx) override;
    bool HitTest(Vec2, const Rect&) const override { return false; }

    // Restarts the sequence that seeds systems without a seed of their own.
    static void ResetSeedSequence(uint32_t base = 1);

private:
    struct Random {
        uint64_t state = 0;
        void Seed(uint32_t s);
        uint32_t Next();
        float Unit();  // [0, 1)
        float Range(float a, float b) { return a + (b - a) * Unit(); }
        float Range(const FloatRange& r) { return Range(r.min, r.max); }
    };
    template <class F>
    void ForTree(F&& f, bool withChildren) const;
    void PlaySelf();
    void Emit(int count, const Affine2D& world);
    void Advance(float dt);

    std::shared_ptr<const ParticleEffect> effect_;
    std::vector<Particle> particles_;
    std::vector<int> burstCycles_;  // cycles fired in this pass
    Random random_;
    double time_ = 0;       // since Play, start delay included
    double passStart_ = 0;  // emission time (after the start delay) at which this loop pass began
    int64_t rateEmitted_ = 0;
    bool playing_ = false;  // emitting or waiting for the start delay
    bool played_ = false;   // Play ran at least once
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine::fx
