#pragma once
// Something the renderer draws for its node, and a possible target of pointer raycasts.
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {

class Renderer;

struct DrawContext {
    Renderer& renderer;
    Affine2D world;  // node local space -> canvas
    Rect rect;       // the node's rectangle in its local space
    float alpha;     // product of the alpha groups above
};

class Graphic : public Component {
public:
    Color color = Color::White();
    // Multiplies color when drawn; buttons tint through it so `color` stays the game's own.
    Color tint = Color::White();
    bool raycastTarget = true;

    Color DrawColor(float alpha) const {
        Color c = color * tint;
        c.a *= alpha;
        return c;
    }

    virtual void Draw(DrawContext& ctx) = 0;
    // Point in the node's local space.
    virtual bool HitTest(Vec2 localPoint, const Rect& rect) const { return rect.Contains(localPoint); }
};

}  // namespace engine
