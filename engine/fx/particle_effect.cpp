/*
 * Reads a particle effect from JSON and evaluates its curves over a particle's life. Parse turns
 * text into a document and passes it to FromJson, which fills a default effect member by member
 * through Reader and the Read helpers. They share one error string and one convention: a missing
 * member returns true and leaves the default, while a bad one writes the error and returns false.
 * The first false ends the reading and the partly filled effect is dropped. The curves and
 * gradients come out sorted by t, which both Evaluate methods rely on.
 */
#include "engine/fx/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset.h"

namespace engine::fx {
namespace {

using nlohmann::json;

constexpr float kMaxSeconds = 3600;
constexpr float kMaxPixels = 100000;
constexpr float kMaxDegrees = 100000;

using assets::JsonFloat;

// Builds the range text for error messages. std::to_string gives six decimals, so the trailing
// zeros go, then a bare point: 0.001 comes from "0.001000", and 3600 from "3600.000000" by way of
// "3600.".
std::string Bounds(float lo, float hi) {
    auto text = [](float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    return "a number from " + text(lo) + " to " + text(hi);
}

// Reads the members of one object; the first refusal stays in `error`.
class Reader {
public:
    // Keeps references to the object and the error string, so both must outlive the Reader. The
    // prefix goes before the key in messages, as in "shape.radius is not a number from 0 to
    // 100000".
    Reader(const json& j, std::string& error, std::string prefix = {})
        : j_(j), error_(error), prefix_(std::move(prefix)) {}

    const json* Find(const char* key) const {
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    // Returns false so that a reader can report and refuse in one return statement.
    bool Fail(const char* key, const std::string& what) {
        error_ = prefix_ + key + " is not " + what;
        return false;
    }

    bool Number(const char* key, float& out, float lo, float hi) {
        const json* v = Find(key);
        if (!v) return true;
        float f = 0;
        if (!JsonFloat(*v, f) || f < lo || f > hi) return Fail(key, Bounds(lo, hi));
        out = f;
        return true;
    }
    // Goes through float, so 3.0 passes as 3 while 2.5 is refused. The limits in use here are
    // small enough for a float to hold each whole number exactly.
    bool Int(const char* key, int& out, int lo, int hi) {
        const json* v = Find(key);
        if (!v) return true;
        float f = 0;
        if (!JsonFloat(*v, f) || f != std::floor(f) || f < static_cast<float>(lo) ||
            f > static_cast<float>(hi))
            return Fail(key, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        out = static_cast<int>(f);
        return true;
    }
    bool Bool(const char* key, bool& out) {
        const json* v = Find(key);
        if (!v) return true;
        if (!v->is_boolean()) return Fail(key, "true or false");
        out = v->get<bool>();
        return true;
    }
    bool Text(const char* key, std::string& out) {
        const json* v = Find(key);
        if (!v) return true;
        if (!v->is_string()) return Fail(key, "text");
        out = v->get<std::string>();
        return true;
    }
    // One of the names, by index.
    template <class E>
    bool Choice(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> names) {
        const json* v = Find(key);
        if (!v) return true;
        std::string list;
        for (const auto& [name, value] : names) {
            if (v->is_string() && *v == name) {
                out = value;
                return true;
            }
            list += (list.empty() ? "" : ", ") + std::string(name);
        }
        return Fail(key, "one of " + list);
    }
    // [min, max] or one number for both.
    bool Range(const char* key, FloatRange& out, float lo, float hi) {
        const json* v = Find(key);
        if (!v) return true;
        float a = 0, b = 0;
        if (v->is_number()) {
            if (!JsonFloat(*v, a)) return Fail(key, Bounds(lo, hi));
            b = a;
        } else if (!v->is_array() || v->size() != 2 || !JsonFloat((*v)[0], a) || !JsonFloat((*v)[1], b)) {
            return Fail(key, "[min, max]");
        }
        // With a <= b also required, checking a against lo and b against hi bounds both ends. A
        // single 5 becomes {5, 5}, while [5, 3] is refused.
        if (a < lo || b > hi || a > b) return Fail(key, "[min, max] with min <= max, " + Bounds(lo, hi));
        out = {a, b};
        return true;
    }
    bool Vec(const char* key, Vec2& out, float lo, float hi) {
        const json* v = Find(key);
        if (!v) return true;
        float x = 0, y = 0;
        if (!v->is_array() || v->size() != 2 || !JsonFloat((*v)[0], x) || !JsonFloat((*v)[1], y) || x < lo ||
            y < lo || x > hi || y > hi)
            return Fail(key, "two numbers, each " + Bounds(lo, hi));
        out = {x, y};
        return true;
    }
    bool CurveKeys(const char* key, Curve& out) {
        const json* v = Find(key);
        if (!v) return true;
        if (!v->is_array() || v->empty() || v->size() > ParticleEffect::kMaxKeys)
            return Fail(key,
                        "a list of 1 to " + std::to_string(ParticleEffect::kMaxKeys) + " [t, value] keys");
        // The new keys replace those already in out. A bad key further on leaves the list half
        // filled, which does no harm because FromJson then discards the effect.
        out.keys.clear();
        for (const auto& k : *v) {
            Curve::Key key2;
            if (!k.is_array() || k.size() != 2 || !JsonFloat(k[0], key2.t) || !JsonFloat(k[1], key2.value) ||
                key2.t < 0 || key2.t > 1 || std::fabs(key2.value) > kMaxPixels)
                return Fail(key, "a list of [t, value] keys with t from 0 to 1");
            out.keys.push_back(key2);
        }
        // Evaluate needs ascending t. The stable sort keeps keys with equal t in file order, so a
        // pair such as [0.5, 1], [0.5, 0] makes a deliberate step from 1 to 0.
        std::stable_sort(out.keys.begin(), out.keys.end(),
                         [](const auto& a, const auto& b) { return a.t < b.t; });
        return true;
    }
    bool GradientKeys(const char* key, Gradient& out) {
        const json* v = Find(key);
        if (!v) return true;
        if (!v->is_array() || v->empty() || v->size() > ParticleEffect::kMaxKeys)
            return Fail(
                key, "a list of 1 to " + std::to_string(ParticleEffect::kMaxKeys) + " [t, r, g, b, a] keys");
        out.keys.clear();
        for (const auto& k : *v) {
            Gradient::Key g;
            // Alpha starts at 1 and stays so when a key has only four numbers, t and three
            // channels.
            float c[4] = {1, 1, 1, 1};
            bool ok = k.is_array() && (k.size() == 4 || k.size() == 5) && JsonFloat(k[0], g.t) && g.t >= 0 &&
                      g.t <= 1;
            // Element 0 is t, so channel i - 1 comes from element i. The ok test in the condition
            // stops at the first bad number, and also skips the loop when k has the wrong shape or
            // size, which keeps c within its four slots.
            for (size_t i = 1; ok && i < k.size(); ++i)
                ok = JsonFloat(k[i], c[i - 1]) && c[i - 1] >= 0 && c[i - 1] <= 1;
            if (!ok) return Fail(key, "a list of [t, r, g, b(, a)] keys with every number from 0 to 1");
            g.color = {c[0], c[1], c[2], c[3]};
            out.keys.push_back(g);
        }
        std::stable_sort(out.keys.begin(), out.keys.end(),
                         [](const auto& a, const auto& b) { return a.t < b.t; });
        return true;
    }

private:
    const json& j_;
    std::string& error_;
    std::string prefix_;
};

// Leaves out untouched unless every channel is good. It writes no message; ReadStartColor does
// that for its callers.
bool ReadColor(const json& v, Color& out) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i)
        if (!JsonFloat(v[i], c[i]) || c[i] < 0 || c[i] > 1) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool ReadStartColor(const json& j, ParticleEffect& e, std::string& error) {
    auto it = j.find("startColor");
    if (it == j.end()) return true;
    const json& v = *it;
    bool ok = false;
    // The first element tells the two forms apart: a number means one colour, an array means a
    // list of colours. In a list of one, front and back are the same element, so both ends get
    // that colour.
    if (v.is_array() && !v.empty() && v[0].is_array()) {
        ok = (v.size() == 1 || v.size() == 2) && ReadColor(v[0], e.startColorMin) &&
             ReadColor(v.back(), e.startColorMax);
    } else {
        ok = ReadColor(v, e.startColorMin);
        e.startColorMax = e.startColorMin;
    }
    if (!ok) error = "startColor is not one colour or two ([r, g, b(, a)], every number from 0 to 1)";
    return ok;
}

bool ReadGravity(Reader& r, ParticleEffect& e) {
    const json* v = r.Find("gravity");
    if (!v) return true;
    if (v->is_number()) {
        float g = 0;
        if (!JsonFloat(*v, g) || std::fabs(g) > kMaxPixels)
            return r.Fail("gravity", Bounds(-kMaxPixels, kMaxPixels));
        // Positive y points up here, so a pull downward is stored negated: 400 becomes {0, -400}.
        // The [x, y] form below is taken with its signs as written.
        e.gravity = {0, -g};
        return true;
    }
    return r.Vec("gravity", e.gravity, -kMaxPixels, kMaxPixels);
}

bool ReadBursts(const json& j, ParticleEffect& e, std::string& error) {
    auto it = j.find("bursts");
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() > ParticleEffect::kMaxBursts) {
        error = "bursts is not a list of at most " + std::to_string(ParticleEffect::kMaxBursts) + " bursts";
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const json& bj = (*it)[i];
        // Gives nested errors their place, for example "bursts[2].time is not a number from 0 to
        // 3600".
        std::string where = "bursts[" + std::to_string(i) + "].";
        if (!bj.is_object()) {
            error = "bursts[" + std::to_string(i) + "] is not an object";
            return false;
        }
        // Each burst starts from the defaults, so a member left out means time 0, count 0, one
        // cycle and interval 0.
        Burst b;
        Reader r(bj, error, where);
        if (!r.Number("time", b.time, 0, kMaxSeconds) ||
            !r.Int("count", b.count, 0, ParticleEffect::kMaxParticlesLimit) ||
            !r.Int("cycles", b.cycles, 1, 1000) || !r.Number("interval", b.interval, 0, kMaxSeconds))
            return false;
        e.bursts.push_back(b);
    }
    return true;
}

bool ReadShape(const json& j, EmitShape& s, std::string& error) {
    auto it = j.find("shape");
    if (it == j.end()) return true;
    if (!it->is_object()) {
        error = "shape is not an object";
        return false;
    }
    Reader r(*it, error, "shape.");
    // The type is the one member that must be there once a shape is given. The message reads
    // "shape.type is not given".
    if (!r.Find("type")) return r.Fail("type", "given");
    // Each member is checked whatever the type, so a bad radius refuses the effect even on a box.
    return r.Choice("type", s.type,
                    {{"point", ShapeType::Point},
                     {"circle", ShapeType::Circle},
                     {"cone", ShapeType::Cone},
                     {"box", ShapeType::Box},
                     {"line", ShapeType::Line}}) &&
           r.Number("radius", s.radius, 0, kMaxPixels) && r.Number("arc", s.arc, 0, 360) &&
           r.Bool("edge", s.edge) && r.Number("angle", s.angle, 0, 180) &&
           r.Vec("size", s.size, 0, kMaxPixels) && r.Number("length", s.length, 0, kMaxPixels);
}

bool ReadSprite(const json& j, ParticleEffect& e, std::string& error) {
    auto it = j.find("sprite");
    if (it == j.end()) return true;
    // The order matters: contains runs before each lookup because operator[] on a const json
    // requires the key to exist.
    if (!it->is_object() || !it->contains("atlas") || !(*it)["atlas"].is_string() || !it->contains("name") ||
        !(*it)["name"].is_string()) {
        error = "sprite is not an atlas and a name";
        return false;
    }
    e.spriteAtlas = (*it)["atlas"].get<std::string>();
    e.spriteName = (*it)["name"].get<std::string>();
    return true;
}

}  // namespace

// Keys must be sorted by t. Below the first key its value holds, and from the last key on the last
// value holds. With keys [0, 1] and [1, 0.2], t = 0.25 gives 1 + (0.2 - 1) * 0.25 = 0.8.
float Curve::Evaluate(float t) const {
    if (keys.empty()) return 1;
    if (t <= keys.front().t) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        // The strict test picks the first key past t, so t is at least a.t and below b.t. The
        // divisor is therefore above zero, even when several keys share a t.
        if (t < keys[i].t) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            float f = (t - a.t) / (b.t - a.t);
            return a.value + (b.value - a.value) * f;
        }
    }
    return keys.back().value;
}

// Works like Curve::Evaluate, blending the four channels separately; the result multiplies the
// start colour, so white leaves it unchanged.
Color Gradient::Evaluate(float t) const {
    if (keys.empty()) return Color::White();
    if (t <= keys.front().t) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t < keys[i].t) {
            const Color& a = keys[i - 1].color;
            const Color& b = keys[i].color;
            float f = (t - keys[i - 1].t) / (keys[i].t - keys[i - 1].t);
            return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                    a.a + (b.a - a.a) * f};
        }
    }
    return keys.back().color;
}

std::optional<ParticleEffect> ParticleEffect::FromJson(const json& j, std::string* error) {
    std::string why;
    // Accepts a null error pointer, and supplies a general message in case a reader returned false
    // without writing one.
    auto fail = [&]() -> std::optional<ParticleEffect> {
        if (error) *error = why.empty() ? "effect is malformed" : why;
        return std::nullopt;
    };
    if (!j.is_object()) {
        why = "effect is not an object";
        return fail();
    }
    ParticleEffect e;
    Reader r(j, why);
    // The && chain stops at the first refusal, so the error names the first bad member in this
    // order, not in file order. The lower limits of 0.001 matter to the particle system: it
    // divides by duration and by lifetime, and a zero duration would never let its pass loop move
    // on.
    bool ok =
        r.Number("duration", e.duration, 0.001f, kMaxSeconds) && r.Bool("loop", e.loop) &&
        r.Number("startDelay", e.startDelay, 0, kMaxSeconds) &&
        r.Int("maxParticles", e.maxParticles, 0, kMaxParticlesLimit) && r.Number("rate", e.rate, 0, 100000) &&
        ReadBursts(j, e, why) && ReadShape(j, e.shape, why) &&
        r.Range("lifetime", e.lifetime, 0.001f, kMaxSeconds) &&
        r.Range("speed", e.speed, -kMaxPixels, kMaxPixels) && r.Range("size", e.size, 0, kMaxPixels) &&
        r.Range("rotation", e.rotation, -kMaxDegrees, kMaxDegrees) &&
        r.Range("angularVelocity", e.angularVelocity, -kMaxDegrees, kMaxDegrees) &&
        ReadStartColor(j, e, why) && ReadGravity(r, e) && r.Number("drag", e.drag, 0, 1000) &&
        r.CurveKeys("sizeOverLife", e.sizeOverLife) && r.CurveKeys("speedOverLife", e.speedOverLife) &&
        r.GradientKeys("colorOverLife", e.colorOverLife) && ReadSprite(j, e, why) &&
        r.Choice("blend", e.blend, {{"alpha", BlendMode::Alpha}, {"add", BlendMode::Additive}}) &&
        r.Choice("space", e.space, {{"local", SimulationSpace::Local}, {"world", SimulationSpace::World}});
    if (!ok) return fail();
    return e;
}

std::optional<ParticleEffect> ParticleEffect::Parse(std::string_view text, std::string* error) {
    json doc = assets::ParseJson(text);
    // A failed parse arrives as a discarded value, which is told apart here so the caller hears of
    // a syntax error and not of a wrong type.
    if (doc.is_discarded()) {
        if (error) *error = "effect JSON does not parse";
        return std::nullopt;
    }
    return FromJson(doc, error);
}

}  // namespace engine::fx
