#pragma once
// A chain of cubic Bezier segments sampled by arc length, so that an object can travel along it
// at an even speed. Control points: p0, c0, c1, p1, c2, c3, p2, ... (3n + 1 points, n segments).
#include <optional>
#include <vector>

#include "engine/scene/math.h"

namespace engine {

// What a distance beyond either end of a path gives: start again from the beginning, run back
// along the path, or stay at the end.
enum class EndOfPath { Loop, Reverse, Stop };

class BezierPath {
public:
    // None unless there are 3n + 1 points with n >= 1.
    static std::optional<BezierPath> FromControlPoints(std::vector<Vec2> points, int samplesPerSegment = 32);

    int segmentCount() const { return static_cast<int>((points_.size() - 1) / 3); }
    float length() const { return lengths_.empty() ? 0.f : lengths_.back(); }
    // t in [0, 1] over the whole chain by curve parameter (uneven speed).
    Vec2 PointAtParameter(float t) const;
    // fraction in [0, 1] of the path's length (even speed).
    Vec2 PointAtFraction(float fraction) const;
    Vec2 PointAtDistance(float distance) const;
    Vec2 PointAtDistance(float distance, EndOfPath rule) const;
    // The distance a rule folds any distance to, in [0, length].
    float FoldDistance(float distance, EndOfPath rule) const;
    // Unit direction of travel at a fraction of the length (zero for a degenerate path).
    Vec2 TangentAtFraction(float fraction) const;

private:
    Vec2 Segment(int segment, float u) const;
    Vec2 Derivative(int segment, float u) const;
    // The chain parameter at a distance along the path.
    float ParameterAtDistance(float distance) const;

    std::vector<Vec2> points_;
    std::vector<float> params_;   // sample parameters, 0 .. 1
    std::vector<float> lengths_;  // cumulative length at each sample
};

}  // namespace engine
