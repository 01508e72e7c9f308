/*
 * Value types for positions, rectangles, colours and transforms, with no shared state. Points pass
 * through Affine2D::Apply; transforms are chained with operator*, and Inverse takes a point back
 * the other way. Colours stay as floats through multiplication and are clamped only when read out
 * as bytes.
 */
#pragma once
// Small 2D maths for the node tree. Canvas space: design pixels, origin at the bottom-left corner
// of the canvas, x to the right, y upward.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr bool operator==(const Vec2&) const = default;
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    float Length() const { return std::sqrt(x * x + y * y); }
};

inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
// t is not clamped: values outside 0..1 extrapolate past a or b.
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

// Axis-aligned rectangle; (x, y) is the minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    // All four edges count as inside, so a point on the border shared by two adjacent rectangles
    // is in both.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color FromRGBA8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    uint8_t R8() const { return To8(r); }
    uint8_t G8() const { return To8(g); }
    uint8_t B8() const { return To8(b); }
    uint8_t A8() const { return To8(a); }

private:
    // Clamping first keeps the cast in byte range; rounding, not truncating, turns 0.5 (127.5)
    // into 128 and lets FromRGBA8 values come back unchanged.
    static uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
};

// 2x3 affine matrix: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Positive angles turn counterclockwise with y upward: 90 degrees takes (1, 0) to (0, 1).
    static Affine2D RotateDegrees(float deg) {
        float r = deg * 3.14159265358979f / 180.f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // (*this) * o: apply o first, then this.
    Affine2D operator*(const Affine2D& o) const {
        // The offset of o passes through this matrix's linear part, so order matters:
        // Translate({10, 0}) * Scale({2, 2}) takes (1, 0) to (12, 0), the reverse order to (22,
        // 0).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    float Determinant() const { return a * d - b * c; }
    // Singular matrices (a zero scale, a card edge-on mid-flip) map everything to the origin.
    Affine2D Inverse() const {
        float det = Determinant();
        // The determinant is an area factor, so a small uniform scale such as 0.0005 (2.5e-7) also
        // counts as singular.
        if (std::fabs(det) < 1e-6f) return {0, 0, 0, 0, 0, 0};
        float id = 1.f / det;
        Affine2D r{d * id, -b * id, -c * id, a * id, 0, 0};
        // Uses the linear part already inverted in r. For scale 2 and tx 10, r.a is 0.5 and r.tx
        // is -5, so 14 goes back to 2.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // Must keep the same threshold as Inverse, whose all-zero result is otherwise
    // indistinguishable from a real mapping to the origin.
    bool IsInvertible() const { return std::fabs(Determinant()) >= 1e-6f; }
};

}  // namespace engine
