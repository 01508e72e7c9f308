/*
 * Lets a chain of cubic Bezier segments be walked by distance. FromControlPoints samples the curve
 * once into two parallel tables, parameter and running length. Distance and fraction queries look
 * up a parameter there, and the segment polynomials turn it into a point or a direction. The
 * lengths are sums of straight chords, so more samples per segment bring the speed closer to even.
 */
#include "engine/anim/bezier_path.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

std::optional<BezierPath> BezierPath::FromControlPoints(std::vector<Vec2> points, int samplesPerSegment) {
    // Neighbouring segments share an end point: 7 points give two segments, while 6 are refused.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0) return std::nullopt;
    BezierPath p;
    p.points_ = std::move(points);
    int n = p.segmentCount();
    // Two segments at 32 samples give 64 steps and 65 table entries, as both ends are stored.
    int samples = std::max(samplesPerSegment, 1) * n;
    p.params_.reserve(samples + 1);
    p.lengths_.reserve(samples + 1);
    Vec2 prev = p.PointAtParameter(0);
    float total = 0;
    for (int i = 0; i <= samples; ++i) {
        float t = static_cast<float>(i) / samples;
        Vec2 pt = p.PointAtParameter(t);
        total += Dist(prev, pt);
        prev = pt;
        p.params_.push_back(t);
        p.lengths_.push_back(total);
    }
    return p;
}

Vec2 BezierPath::Segment(int s, float u) const {
    const Vec2& a = points_[s * 3];
    const Vec2& b = points_[s * 3 + 1];
    const Vec2& c = points_[s * 3 + 2];
    const Vec2& d = points_[s * 3 + 3];
    float v = 1 - u;
    float w0 = v * v * v, w1 = 3 * v * v * u, w2 = 3 * v * u * u, w3 = u * u * u;
    return {a.x * w0 + b.x * w1 + c.x * w2 + d.x * w3, a.y * w0 + b.y * w1 + c.y * w2 + d.y * w3};
}

Vec2 BezierPath::Derivative(int s, float u) const {
    const Vec2& a = points_[s * 3];
    const Vec2& b = points_[s * 3 + 1];
    const Vec2& c = points_[s * 3 + 2];
    const Vec2& d = points_[s * 3 + 3];
    float v = 1 - u;
    float w0 = 3 * v * v, w1 = 6 * v * u, w2 = 3 * u * u;
    return {(b.x - a.x) * w0 + (c.x - b.x) * w1 + (d.x - c.x) * w2,
            (b.y - a.y) * w0 + (c.y - b.y) * w1 + (d.y - c.y) * w2};
}

Vec2 BezierPath::PointAtParameter(float t) const {
    int n = segmentCount();
    // With two segments, t = 0.75 scales to 1.5: segment 1 at u = 0.5. At t = 1 the min keeps the
    // last segment with u = 1, where segment n would read past points_.
    float scaled = std::clamp(t, 0.f, 1.f) * n;
    int s = std::min(static_cast<int>(scaled), n - 1);
    return Segment(s, scaled - s);
}

float BezierPath::ParameterAtDistance(float distance) const {
    if (lengths_.empty()) return 0;
    distance = std::clamp(distance, 0.f, length());
    // Finds the first sample at or beyond the distance, then interpolates from the one before.
    // With lengths 0, 10, 30 and parameters 0, 0.5, 1, distance 20 gives f = 0.5 and parameter
    // 0.75.
    auto it = std::lower_bound(lengths_.begin(), lengths_.end(), distance);
    size_t i = static_cast<size_t>(it - lengths_.begin());
    if (i == 0) return params_.front();
    if (i >= lengths_.size()) return params_.back();
    float span = lengths_[i] - lengths_[i - 1];
    float f = span > 0 ? (distance - lengths_[i - 1]) / span : 0.f;
    return params_[i - 1] + (params_[i] - params_[i - 1]) * f;
}

Vec2 BezierPath::PointAtDistance(float distance) const {
    return PointAtParameter(ParameterAtDistance(distance));
}

float BezierPath::FoldDistance(float distance, EndOfPath rule) const {
    const float len = length();
    if (len <= 0 || !std::isfinite(distance)) return 0;
    switch (rule) {
        case EndOfPath::Stop:
            return std::clamp(distance, 0.f, len);
        case EndOfPath::Loop: {
            float d = std::fmod(distance, len);
            // fmod keeps the sign of its input: on a length of 10, -3 stays -3 and becomes 7 here.
            if (d < 0) d += len;
            // The end itself is the last point, not the first again.
            return d == 0 && distance > 0 ? len : d;
        }
        case EndOfPath::Reverse: {
            // One period is there and back: on a length of 10, 13 folds to 7 and 23 to 3.
            float d = std::fmod(std::fabs(distance), 2 * len);
            return d > len ? 2 * len - d : d;
        }
    }
    return 0;
}

Vec2 BezierPath::PointAtDistance(float distance, EndOfPath rule) const {
    return PointAtDistance(FoldDistance(distance, rule));
}

Vec2 BezierPath::PointAtFraction(float fraction) const {
    return PointAtDistance(std::clamp(fraction, 0.f, 1.f) * length());
}

Vec2 BezierPath::TangentAtFraction(float fraction) const {
    int n = segmentCount();
    float scaled = ParameterAtDistance(std::clamp(fraction, 0.f, 1.f) * length()) * n;
    int s = std::min(static_cast<int>(scaled), n - 1);
    Vec2 d = Derivative(s, scaled - s);
    float len = std::hypot(d.x, d.y);
    return len > 0 ? Vec2{d.x / len, d.y / len} : Vec2{0, 0};
}

}  // namespace engine
