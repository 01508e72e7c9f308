/*
 * Builds colours from integer channels and moves scene objects under a new parent, doing nothing
 * for a null object.
 */
#include "foundation/utils/kp_engine_extension.h"

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace sol {

engine::Color KPEngineExtension::InitWithRGBA(const engine::Color&, int r, int g, int b, int a) {
    return engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

engine::Color KPEngineExtension::InitWithUINT(const engine::Color&, uint32_t uColor) {
    // The top byte is red, the lowest alpha: 0xFF800000 gives red 1, green 128 / 255, blue 0,
    // alpha 0.
    return engine::Color{static_cast<float>((uColor >> 24) & 0xFF) / 255.0f,
                         static_cast<float>((uColor >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((uColor >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(uColor & 0xFF) / 255.0f};
}

void KPEngineExtension::SetParent(engine::Node* obj, engine::Node* parent, bool flag) {
    if (obj != nullptr) obj->SetParent(parent, flag);
}

void KPEngineExtension::SetParent(engine::Component* obj, engine::Node* parent, bool flag) {
    // The component is tested before node() is called on it; the other overload tests the node.
    if (obj != nullptr) SetParent(obj->node(), parent, flag);
}

}  // namespace sol
