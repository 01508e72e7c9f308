/*
 * Turns cards placed in 3D into flat triangle lists for the renderer. For each quad it picks the
 * side that faces the camera, projects a grid of points by dividing by depth, and drops the quad
 * if a point is too near. The survivors are sorted far to near, so drawing them in order lets
 * nearer cards cover farther ones.
 */
#include "effects/card_projection.h"

#include <algorithm>
#include <cmath>

namespace sol {
namespace {

constexpr float kDeg = 3.14159265358979f / 180.f;
constexpr float kNear = 1.f;

// Turns about x, then y, then z, each step working on the result of the one before; another order
// gives another pose. With {90, 0, 0} the point (0, 1, 0) goes to (0, 0, 1).
Vec3 Rotate(Vec3 v, Vec3 deg) {
    const float cx = std::cos(deg.x * kDeg), sx = std::sin(deg.x * kDeg);
    const float cy = std::cos(deg.y * kDeg), sy = std::sin(deg.y * kDeg);
    const float cz = std::cos(deg.z * kDeg), sz = std::sin(deg.z * kDeg);
    v = {v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
    v = {v.x * cy + v.z * sy, v.y, -v.x * sy + v.z * cy};
    return {v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
}

}  // namespace

std::vector<ProjectedQuad> ProjectQuads(const std::vector<CardQuad3D>& quads, const Camera3D& cam, int grid) {
    grid = std::clamp(grid, 1, 16);
    // The clamp keeps the tangent away from zero and from its pole at 90 degrees. The default
    // camera gives 1104 / tan(30°), about 1912, so a card 1800 away is drawn about 1.06 times its
    // size.
    const float focal = cam.viewHeight / 2 / std::tan(std::clamp(cam.fovDegrees, 1.f, 170.f) * kDeg / 2);
    std::vector<ProjectedQuad> out;
    out.reserve(quads.size());
    for (const CardQuad3D& q : quads) {
        auto world = [&](float u, float v) {
            // u, v in [0, 1] across the card, v = 0 at its top.
            Vec3 local{(u - 0.5f) * q.size.x * q.scale, (0.5f - v) * q.size.y * q.scale, 0};
            Vec3 r = Rotate(local, q.rotation);
            return Vec3{r.x + q.position.x - cam.position.x, r.y + q.position.y - cam.position.y,
                        r.z + q.position.z - cam.position.z};
        };
        // The front's normal points at the camera (-z) before any rotation.
        const Vec3 n = Rotate({0, 0, -1}, q.rotation);
        const Vec3 c{q.position.x - cam.position.x, q.position.y - cam.position.y,
                     q.position.z - cam.position.z};
        ProjectedQuad p;
        // Positive when the normal leans toward the camera; a card exactly edge-on gives 0 and
        // counts as its back.
        p.front = n.x * -c.x + n.y * -c.y + n.z * -c.z > 0;
        p.depth = c.z;
        const engine::Vec2 uv0 = p.front ? q.frontUv0 : q.backUv0;
        const engine::Vec2 uv1 = p.front ? q.frontUv1 : q.backUv1;
        bool visible = true;
        p.vertices.reserve(static_cast<size_t>((grid + 1) * (grid + 1)));
        for (int j = 0; j <= grid && visible; ++j) {
            for (int i = 0; i <= grid; ++i) {
                const float u = static_cast<float>(i) / grid, v = static_cast<float>(j) / grid;
                const Vec3 w = world(u, v);
                // One point this close drops the whole quad, which also keeps the divisions by w.z
                // below away from zero. The break leaves only the inner loop; the flag ends the
                // outer one.
                if (w.z < kNear) {
                    visible = false;
                    break;
                }
                // Seen from behind the picture is mirrored; the back reads the right way round.
                const float tu = p.front ? u : 1 - u;
                p.vertices.push_back({{focal * w.x / w.z, focal * w.y / w.z},
                                      {uv0.x + (uv1.x - uv0.x) * tu, uv0.y + (uv1.y - uv0.y) * v},
                                      engine::Color::White()});
            }
        }
        if (!visible) continue;
        for (int j = 0; j < grid; ++j)
            for (int i = 0; i < grid; ++i) {
                // With grid 4 the first cell has a=0, b=1, d=5, e=6, giving triangles 0-1-6 and
                // 0-6-5.
                const int a = j * (grid + 1) + i, b = a + 1, d = a + grid + 1, e = d + 1;
                p.indices.insert(p.indices.end(), {a, b, e, a, e, d});
            }
        out.push_back(std::move(p));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ProjectedQuad& a, const ProjectedQuad& b) { return a.depth > b.depth; });
    return out;
}

}  // namespace sol
