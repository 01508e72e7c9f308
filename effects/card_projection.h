#pragma once
// A small software 3D projection for card-sized quads: each quad has a position, a rotation
// (degrees about x, then y, then z) and a uniform scale; a perspective camera on the -z side
// looks along +z. Projected quads come back far to near, each split into a grid of triangles so
// that the renderer's affine texture mapping stays close to the perspective one.
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/math.h"

namespace sol {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct CardQuad3D {
    Vec3 position;
    Vec3 rotation;  // degrees
    float scale = 1;
    engine::Vec2 size{180, 252};
    // Texture cells of the two sides (texture coordinates, v downward).
    engine::Vec2 frontUv0{0, 0}, frontUv1{1, 1};
    engine::Vec2 backUv0{0, 0}, backUv1{1, 1};
};

struct Camera3D {
    Vec3 position{0, 0, -1800};
    float fovDegrees = 60;
    float viewHeight = 2208;  // the canvas height the field of view spans
};

struct ProjectedQuad {
    bool front = true;  // which side faces the camera
    float depth = 0;    // distance along the view axis of the quad's centre
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
};

// Quads behind the camera, or with a corner behind it, are left out. `grid` cells per side.
std::vector<ProjectedQuad> ProjectQuads(const std::vector<CardQuad3D>& quads, const Camera3D& camera,
                                        int grid = 4);

}  // namespace sol
