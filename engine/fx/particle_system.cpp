/*
 * Simulates and draws the particles of one component. Update passes the frame time to Step, which
 * first ages and moves the living particles through Advance and then, while playing, works out
 * which bursts and how much of the rate fall due and has Emit create them. DrawParticles turns
 * what is left into one batch of quads. SetEffect stops playback and clears the particles, so a
 * new effect needs Play before it emits. Randomness comes from a generator owned by the system and
 * seeded on each play, so a fixed seed repeats the same draws.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/fx/sorting_layer.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "engine/time/time.h"

namespace engine::fx {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180.f;
// A longer step (a stalled frame, a test skipping ahead) is taken as this much.
constexpr float kMaxStep = 10;
// Slack in burst and rate times: a burst at 0.2 s fires in the frame that reaches it even when
// the summed frame times fall a hair short.
constexpr double kTimeSlack = 1e-6;

uint32_t& SeedBase() {
    static uint32_t base = 1;
    return base;
}
uint32_t& SeedCounter() {
    static uint32_t counter = 0;
    return counter;
}

// Draws on a counter shared by all systems, so the seeds depend on the order in which systems
// play. The final | 1 keeps the result from being 0, which PlaySelf reads as "choose a seed".
uint32_t NextSeed() {
    // A splitmix step, so neighbouring counters give unrelated sequences.
    uint64_t z = (static_cast<uint64_t>(SeedBase()) << 32) + ++SeedCounter() + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31)) | 1u;
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleSystem::Random::Seed(uint32_t s) {
    state = 0;
    Next();
    state += s;
    Next();
}

uint32_t ParticleSystem::Random::Next() {
    // PCG32 (XSH RR).
    uint64_t old = state;
    state = old * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 / 16777216,
// so 1 is never returned.
float ParticleSystem::Random::Unit() { return static_cast<float>(Next() >> 8) * (1.f / 16777216.f); }

void ParticleSystem::ResetSeedSequence(uint32_t base) {
    SeedBase() = base;
    SeedCounter() = 0;
}

// Clearing playing_ also protects burstCycles_: it still has the old effect's size, and Step does
// not index it until PlaySelf has resized it.
void ParticleSystem::SetEffect(std::shared_ptr<const ParticleEffect> effect) {
    effect_ = std::move(effect);
    particles_.clear();
    playing_ = false;
    // Reserves for at most 1024 at first; an effect that allows more grows the vector when it
    // needs to.
    if (effect_) particles_.reserve(static_cast<size_t>(std::min(effect_->maxParticles, 1024)));
}

template <class F>
void ParticleSystem::ForTree(F&& f, bool withChildren) const {
    // This system comes first, then those found under each child. Without a node it is the only
    // one visited.
    f(const_cast<ParticleSystem&>(*this));
    if (!withChildren || !node()) return;
    for (const auto& child : node()->children()) {
        std::vector<ParticleSystem*> below;
        child->GetComponentsInChildren<ParticleSystem>(below);
        for (ParticleSystem* s : below) f(*s);
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForTree([](ParticleSystem& s) { s.PlaySelf(); }, withChildren);
}

// Restarts the emission clock but keeps particles already in flight. played_ is set even without
// an effect, so Start will not play again by itself.
void ParticleSystem::PlaySelf() {
    played_ = true;
    if (!effect_) return;
    random_.Seed(seed ? seed : NextSeed());
    time_ = 0;
    passStart_ = 0;
    rateEmitted_ = 0;
    burstCycles_.assign(effect_->bursts.size(), 0);
    playing_ = true;
}

// Ends emission only. Step goes on ageing the living particles until they expire, whereas Clear
// removes them and lets emission continue.
void ParticleSystem::Stop(bool withChildren) {
    ForTree([](ParticleSystem& s) { s.playing_ = false; }, withChildren);
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree([](ParticleSystem& s) { s.particles_.clear(); }, withChildren);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    ForTree([&](ParticleSystem& s) { alive = alive || s.playing_ || !s.particles_.empty(); }, withChildren);
    return alive;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
    return effect_ ? p.color * effect_->colorOverLife.Evaluate(t) : p.color;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
    return effect_ ? p.size * effect_->sizeOverLife.Evaluate(t) : p.size;
}

void ParticleSystem::Advance(float dt) {
    const ParticleEffect& e = *effect_;
    // The exponential makes drag independent of the frame rate: two steps of dt / 2 damp as much
    // as one of dt.
    const float damp = e.drag > 0 ? std::exp(-e.drag * dt) : 1.f;
    const Vec2 pull = e.gravity * dt;
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        // Dropping expired particles first keeps age / lifetime below 1 and avoids dividing by a
        // zero lifetime.
        if (p.age >= p.lifetime) continue;
        p.velocity = p.velocity * damp + pull;
        // speedOverLife scales the distance moved, not the stored velocity; otherwise its factor
        // would compound from step to step.
        p.position += p.velocity * (e.speedOverLife.Evaluate(p.age / p.lifetime) * dt);
        p.rotation += p.angularVelocity * dt;
        // Compacts in place: kept never passes i, so no unread particle is overwritten, and the
        // order stays the same.
        particles_[kept++] = p;
    }
    particles_.resize(kept);
}

void ParticleSystem::Emit(int count, const Affine2D& world) {
    const ParticleEffect& e = *effect_;
    // Room is what maxParticles leaves. With 400 allowed and 380 alive, a burst of 120 yields 20
    // and the rest are lost. A count of zero or less runs no iterations.
    count = std::min(count, e.maxParticles - static_cast<int>(particles_.size()));
    const bool inWorld = e.space == SimulationSpace::World;
    const EmitShape& sh = e.shape;
    for (int n = 0; n < count; ++n) {
        Vec2 pos, dir{0, 1};
        switch (sh.type) {
            case ShapeType::Point: {
                float a = random_.Unit() * 2 * kPi;
                dir = {std::cos(a), std::sin(a)};
                break;
            }
            case ShapeType::Circle: {
                float a = random_.Unit() * sh.arc * kDegrees;
                // The square root spreads particles evenly over the area: a draw of 0.25 lands at
                // half the radius, whose disc covers a quarter of the whole. Without it they would
                // crowd the centre.
                float r = sh.edge ? sh.radius : sh.radius * std::sqrt(random_.Unit());
                dir = {std::cos(a), std::sin(a)};
                pos = dir * r;
                break;
            }
            case ShapeType::Cone: {
                float a = random_.Range(-sh.angle, sh.angle) * kDegrees;
                // An angle of 0 points straight up and positive angles lean towards -x.
                dir = {-std::sin(a), std::cos(a)};
                pos = {random_.Range(-sh.radius, sh.radius), 0};
                break;
            }
            case ShapeType::Box:
                // Braced initialisers are evaluated left to right, so x is always drawn before y
                // and a seed gives the same positions.
                pos = {random_.Range(-sh.size.x / 2, sh.size.x / 2),
                       random_.Range(-sh.size.y / 2, sh.size.y / 2)};
                break;
            case ShapeType::Line:
                pos = {random_.Range(-sh.length / 2, sh.length / 2), 0};
                break;
        }
        Particle p;
        Vec2 velocity = dir * random_.Range(e.speed);
        // World-space particles take the node's transform once, at birth, and do not follow it
        // afterwards. Velocity uses only the linear part, since a direction must not be shifted by
        // the node's position.
        if (inWorld) {
            pos = world.Apply(pos);
            velocity = {world.a * velocity.x + world.c * velocity.y,
                        world.b * velocity.x + world.d * velocity.y};
        }
        p.position = pos;
        p.velocity = velocity;
        p.lifetime = random_.Range(e.lifetime);
        p.size = random_.Range(e.size);
        p.rotation = random_.Range(e.rotation);
        p.angularVelocity = random_.Range(e.angularVelocity);
        p.color = Mix(e.startColorMin, e.startColorMax, random_.Unit());
        particles_.push_back(p);
    }
}

void ParticleSystem::Step(float seconds) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!effect_ || !(seconds > 0)) return;
    const float dt = std::min(seconds, kMaxStep);
    // Runs before emission, so particles born in this step start at age 0 and first move in the
    // next one. It also runs when stopped, which lets the remaining particles finish.
    Advance(dt);
    if (!playing_) return;
    const ParticleEffect& e = *effect_;
    time_ += dt;
    double at = time_ - e.startDelay - passStart_;  // emission time in this pass
    if (at < 0) return;
    const Affine2D world = e.space == SimulationSpace::World && node() ? node()->WorldMatrix() : Affine2D{};
    // One turn per pass of the effect, since a long step may cross the end of a looping pass
    // several times.
    for (int pass = 0;; ++pass) {
        const double end = std::min<double>(at, e.duration) + kTimeSlack;
        for (size_t i = 0; i < e.bursts.size(); ++i) {
            const Burst& b = e.bursts[i];
            // Fires each cycle that has come due. With time 0 and interval 0.4, a first step of
            // 0.5 s fires cycles 0 and 1 and leaves the one at 0.8 for later. Cycles at or past
            // the duration do not fire.
            while (burstCycles_[i] < b.cycles) {
                double when = b.time + static_cast<double>(burstCycles_[i]) * b.interval;
                if (when > end || when >= e.duration) break;
                Emit(b.count, world);
                ++burstCycles_[i];
            }
        }
        // The rate counts over every pass, so a fraction left at the end of one carries into the next.
        auto due = static_cast<int64_t>(std::floor(e.rate * (passStart_ + end - kTimeSlack) + kTimeSlack));
        // At a rate of 10 and a duration of 0.25, the first pass makes 2 of its 2.5 particles, and
        // by the end of the second 5 are due, so 3 follow.
        if (due > rateEmitted_) {
            Emit(static_cast<int>(std::min<int64_t>(due - rateEmitted_, e.maxParticles)), world);
            // Counts what was due, not what Emit had room for, so particles refused at the limit
            // are not made up later.
            rateEmitted_ = due;
        }
        if (at < e.duration) break;
        if (!e.loop) {
            playing_ = false;
            break;
        }
        // Moves to the next pass while time_ runs on. With a duration of 2 and at = 2.3, the next
        // pass starts with 0.3 already elapsed.
        at -= e.duration;
        passStart_ += e.duration;
        if (pass >= 8) {
            // A step spanning many passes (a tiny duration) skips the rest of them.
            double skipped = std::floor(at / e.duration);
            at -= skipped * e.duration;
            passStart_ += skipped * e.duration;
            // Marks the skipped passes' share of the rate as done, or the next turn would emit all
            // of it at once.
            rateEmitted_ = static_cast<int64_t>(std::floor(e.rate * passStart_ + kTimeSlack));
        }
        std::fill(burstCycles_.begin(), burstCycles_.end(), 0);
    }
}

void ParticleSystem::Start() {
    // A Play or PlaySelf that came before Start is not restarted.
    if (playOnAwake && !played_) PlaySelf();
}

void ParticleSystem::Update() { Step(Time::deltaTime()); }

void ParticleSystem::OnEnable() { detail::LiveSystems().push_back(this); }

// The live list holds raw pointers, so the entry must be gone before this object is.
void ParticleSystem::OnDisable() {
    auto& live = detail::LiveSystems();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void ParticleSystem::Draw(DrawContext& ctx) {
    // Leaves the drawing out when its non-default layer has a host. A layer without one falls back
    // to drawing here, in the node's own turn.
    if (sortingLayer != SortingLayers::kDefault && SortingLayerHost::For(sortingLayer)) return;
    DrawParticles(ctx.renderer, ctx.world, ctx.alpha);
}

void ParticleSystem::DrawParticles(Renderer& renderer, const Affine2D& world, float alpha) {
    if (!effect_ || particles_.empty()) return;
    const ParticleEffect& e = *effect_;
    Texture* texture = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1, aspect = 1;
    if (texture && texture->width() > 0 && texture->height() > 0) {
        float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
        // Turns the sprite's pixel rectangle into 0..1 texture coordinates: x 64 and width 32 in a
        // 256-wide texture give 0.25 to 0.375. Particle size sets the height, and aspect widens it
        // to match the rectangle.
        u0 = sprite->rect.x / tw;
        v0 = sprite->rect.y / th;
        u1 = (sprite->rect.x + sprite->rect.width) / tw;
        v1 = (sprite->rect.y + sprite->rect.height) / th;
        if (sprite->rect.height > 0) aspect = sprite->rect.width / sprite->rect.height;
    }
    const Color tint = DrawColor(alpha);
    const bool local = e.space == SimulationSpace::Local;
    const size_t n = particles_.size();
    vertices_.resize(n * 4);
    // The indices only ever grow, because quad q always uses the same six: q = 2 gives 8, 9, 10,
    // 8, 10, 11. A smaller batch uses the front of the list.
    if (indices_.size() < n * 6) {
        for (size_t q = indices_.size() / 6; q < n; ++q) {
            int b = static_cast<int>(q * 4);
            indices_.insert(indices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    }
    size_t quads = 0;
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        Color c = p.color * e.colorOverLife.Evaluate(t) * tint;
        float s = p.size * e.sizeOverLife.Evaluate(t);
        // Skipped particles leave no gap, as quads counts only those written, and only that many
        // are submitted.
        if (c.a <= 0.002f || s <= 0) continue;
        float hw = s * aspect / 2, hh = s / 2;
        float cs = 1, sn = 0;
        if (p.rotation != 0) {
            cs = std::cos(p.rotation * kDegrees);
            sn = std::sin(p.rotation * kDegrees);
        }
        const Vec2 offsets[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        // The first two corners are the low-y ones and take v1, the far edge of the rectangle, so
        // the image stands upright with y pointing up.
        const Vec2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        Vertex* v = &vertices_[quads * 4];
        for (int k = 0; k < 4; ++k) {
            Vec2 corner{p.position.x + offsets[k].x * cs - offsets[k].y * sn,
                        p.position.y + offsets[k].x * sn + offsets[k].y * cs};
            // Local particles pass through the node's current transform. World ones already hold
            // world positions, so their size and rotation ignore the node's scale and turn.
            v[k] = {local ? world.Apply(corner) : corner, uvs[k], c};
        }
        ++quads;
    }
    if (quads == 0) return;
    renderer.AddTriangles(texture, e.blend, vertices_.data(), static_cast<int>(quads * 4), indices_.data(),
                          static_cast<int>(quads * 6));
}

}  // namespace engine::fx
