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
  bool raycastTarget = true;

  virtual void Draw(DrawContext& ctx) = 0;
  // Point in the node's local space.
  virtual bool HitTest(Vec2 localPoint, const Rect& rect) const { return rect.Contains(localPoint); }
};

}  // namespace engine
