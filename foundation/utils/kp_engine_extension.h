#pragma once
// Colours from integers and parenting of scene objects.
#include <cstdint>

#include "engine/scene/math.h"

namespace engine {
class Node;
class Component;
}  // namespace engine

namespace sol {

class KPEngineExtension {
public:
    // Each channel = the 0-255 integer / 255; the input colour is not used.
    static engine::Color InitWithRGBA(const engine::Color& color, int r, int g, int b, int a);
    // From 0xRRGGBBAA.
    static engine::Color InitWithUINT(const engine::Color& color, uint32_t uColor);

    // Main thread only. Keeps the world position when `flag` is true.
    static void SetParent(engine::Node* obj, engine::Node* parent, bool flag);
    static void SetParent(engine::Component* obj, engine::Node* parent, bool flag);
};

}  // namespace sol
