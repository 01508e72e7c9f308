/*
 * Turns a node's rectangle into textured quads or triangles: stretched whole, nine-sliced, cropped
 * by a fill or swept as a radial fan. Both Draw methods give up early on a fully transparent
 * colour, then pick a shape. Shapes are built in the node's local space, where y points up, and
 * ctx.world is applied only as vertices are made. Texture rows run downward, so v falls as local y
 * rises. Nothing is cached between draws.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Texture coordinates of a sprite: u0/v0 at its top-left, u1/v1 at its bottom-right.
struct UvBox {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Divides the sprite's pixel rect by the texture size: a 64x32 cell at (64, 0) of a 256x128
// texture gives u 0.25 to 0.5 and v 0 to 0.25. Without a sprite or texture the full 0..1 box comes
// back.
UvBox SpriteUv(const Sprite* s) {
    if (!s || !s->texture || s->texture->width() <= 0) return {};
    float tw = static_cast<float>(s->texture->width()), th = static_cast<float>(s->texture->height());
    return {s->rect.x / tw, s->rect.y / th, (s->rect.x + s->rect.width) / tw,
            (s->rect.y + s->rect.height) / th};
}

// Texture coordinate of a local point of rect r.
Vec2 UvAt(const UvBox& uv, const Rect& r, Vec2 p) {
    // A flat rectangle has no fraction to compute, so it takes 0 instead of dividing by zero.
    float fx = r.width != 0 ? (p.x - r.x) / r.width : 0;
    float fy = r.height != 0 ? (p.y - r.y) / r.height : 0;
    // The v axis is flipped here: with v0 = 0 and v1 = 1, a point a quarter of the way up gets 1 +
    // 0.25 * (0 - 1) = 0.75.
    return {uv.u0 + fx * (uv.u1 - uv.u0), uv.v1 + fy * (uv.v0 - uv.v1)};
}

// uvFrom is the rectangle that uv spans, and r may be just a part of it. That is how a fill crops
// the picture instead of squeezing it.
void EmitRect(DrawContext& ctx, Texture* tex, const Rect& r, const UvBox& uv, const Rect& uvFrom,
              Color color) {
    if (r.width <= 0 || r.height <= 0) return;
    Vec2 local[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    Vec2 corners[4], uvs[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = ctx.world.Apply(local[i]);
        uvs[i] = UvAt(uv, uvFrom, local[i]);
    }
    ctx.renderer.AddQuad(tex, corners, uvs, color);
}

// Dereferences s.texture without a check, so the caller must have made sure that it is set, as
// Image::Draw does.
void DrawSliced(DrawContext& ctx, const Sprite& s, Color color, bool fillCenter) {
    const Rect& r = ctx.rect;
    float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
    float l = s.borderLeft, rgt = s.borderRight, b = s.borderBottom, t = s.borderTop;
    // Borders shrink together when the rect is smaller than they are.
    if (l + rgt > r.width && l + rgt > 0) {
        // With borders 30 and 10 in a rect 20 wide, k is 0.5 and they become 15 and 5. The middle
        // column is then 0 wide and EmitRect drops it.
        float k = r.width / (l + rgt);
        l *= k;
        rgt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    UvBox uv = SpriteUv(&s);
    float xs[4] = {r.x, r.x + l, r.xMax() - rgt, r.xMax()};
    float ys[4] = {r.y, r.y + b, r.yMax() - t, r.yMax()};
    // The texture is cut at the unshrunk borders, so a shrunken corner still shows its whole
    // artwork, scaled down.
    float us[4] = {uv.u0, uv.u0 + s.borderLeft / tw, uv.u1 - s.borderRight / tw, uv.u1};
    // Runs bottom to top like ys, hence from v1 to v0; cellUv below swaps each pair back because
    // UvBox wants the top edge first.
    float vs[4] = {uv.v1, uv.v1 - s.borderBottom / th, uv.v0 + s.borderTop / th, uv.v0};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            if (xi == 1 && yi == 1 && !fillCenter) continue;
            Rect cell{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
            UvBox cellUv{us[xi], vs[yi + 1], us[xi + 1], vs[yi]};
            EmitRect(ctx, s.texture.get(), cell, cellUv, cell, color);
        }
}

// Point where a ray from the centre at `angle` leaves the rect.
Vec2 PerimeterPoint(const Rect& r, float angle) {
    Vec2 c = r.center();
    float dx = std::cos(angle), dy = std::sin(angle);
    float hw = r.width / 2, hh = r.height / 2;
    // A ray almost parallel to an axis never meets that pair of sides; the huge distance lets the
    // other pair win the minimum.
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

// Needs an amount strictly between 0 and 1: the sweep is a divisor below, and Image::Draw handles
// both ends itself.
void DrawRadial(DrawContext& ctx, Texture* tex, const UvBox& uv, Color color, float amount, bool clockwise,
                int origin) {
    const Rect& r = ctx.rect;
    static constexpr float kOriginAngle[4] = {-kPi / 2, 0, kPi / 2, kPi};
    float start = kOriginAngle[std::clamp(origin, 0, 3)];
    // Angles grow counter-clockwise, so clockwise is negative: a quarter from the top runs from
    // pi/2 down to 0.
    float sweep = 2 * kPi * amount * (clockwise ? -1.f : 1.f);
    // The perimeter is straight between corners, so corners plus both ends give an exact fan.
    std::vector<float> angles{start};
    float hw = r.width / 2, hh = r.height / 2;
    float cornerAngles[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw),
                             std::atan2(-hh, hw)};
    for (float ca : cornerAngles) {
        // atan2 yields -pi..pi, but the sweep may reach beyond that on either side, so each corner
        // is also tried whole turns away.
        for (int k = -2; k <= 2; ++k) {
            float a = ca + 2 * kPi * static_cast<float>(k);
            // The fraction of the sweep at which the corner lies. It is positive in both
            // directions because numerator and divisor change sign together; the strict bounds
            // leave out a corner that coincides with an end.
            float rel = (a - start) / sweep;
            if (rel > 0 && rel < 1) angles.push_back(a);
        }
    }
    angles.push_back(start + sweep);
    // Only the corners between the two ends are sorted, in sweep order rather than by angle.
    std::sort(angles.begin() + 1, angles.end() - 1,
              [&](float x, float y) { return (x - start) / sweep < (y - start) / sweep; });
    std::vector<Vertex> verts;
    std::vector<int> idx;
    Vec2 c = r.center();
    verts.push_back({ctx.world.Apply(c), UvAt(uv, r, c), color});
    for (float a : angles) {
        Vec2 p = PerimeterPoint(r, a);
        verts.push_back({ctx.world.Apply(p), UvAt(uv, r, p), color});
    }
    // Vertex 0 is the centre. Three perimeter points give the triangles (0, 1, 2) and (0, 2, 3).
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    ctx.renderer.AddTriangles(tex, verts.data(), static_cast<int>(verts.size()), idx.data(),
                              static_cast<int>(idx.size()));
}

}  // namespace

void Image::SetNativeSize() {
    if (sprite && node()) node()->SetSize(sprite->rect.size());
}

void Image::Draw(DrawContext& ctx) {
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0) return;
    Texture* tex = sprite ? sprite->texture.get() : nullptr;
    UvBox uv = SpriteUv(sprite.get());
    const Rect& r = ctx.rect;
    if (type == Type::Sliced && sprite && tex && sprite->HasBorder()) {
        DrawSliced(ctx, *sprite, c, fillCenter);
        return;
    }
    if (type == Type::Filled) {
        float amount = std::clamp(fillAmount, 0.f, 1.f);
        if (amount <= 0) return;
        if (fillMethod == FillMethod::Radial360) {
            // A full circle is the plain rectangle, so it falls through to the quad at the end.
            if (amount < 1) {
                DrawRadial(ctx, tex, uv, c, amount, fillClockwise, fillOrigin);
                return;
            }
        } else {
            Rect part = r;
            bool fromEnd = fillOrigin == 1;
            if (fillMethod == FillMethod::Horizontal) {
                part.width = r.width * amount;
                // Keeps the right edge fixed: a 100 wide rect at x = 0 with amount 0.3 starts at
                // 70.
                if (fromEnd) part.x = r.xMax() - part.width;
            } else {
                part.height = r.height * amount;
                if (fromEnd) part.y = r.yMax() - part.height;
            }
            EmitRect(ctx, tex, part, uv, r, c);
            return;
        }
    }
    EmitRect(ctx, tex, r, uv, r, c);
}

void RawImage::SetNativeSize() {
    if (texture && node())
        node()->SetSize({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

// A uvRect with y 0.75 and height 0.25 selects the top quarter of the texture: v0 = 0, v1 = 0.25.
void RawImage::Draw(DrawContext& ctx) {
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0) return;
    // uvRect is y-up from the bottom; the texture's rows run downward.
    UvBox uv{uvRect.x, 1 - uvRect.yMax(), uvRect.xMax(), 1 - uvRect.y};
    EmitRect(ctx, texture.get(), ctx.rect, uv, ctx.rect, c);
}

}  // namespace engine
