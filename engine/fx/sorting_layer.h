#pragma once
// Named draw layers for particle systems, so an effect can draw behind or above nodes it is not a
// sibling of (a board's particles between the board and the cards, a preview's above a view).
//
// "Default" is the tree itself: a system on it draws where it stands. Any other layer draws where
// its host stands: a SortingLayerHost on a node marks the place, and every live system on that
// layer draws when the host is drawn, in sortingOrder, then in the order they became live. Nodes
// under the host's node draw right after, so a whole overlay can be put on a layer by parenting
// it there. Hosts of several layers on one node draw them in the layers' fixed order. A layer
// without a live host draws its systems in place.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/graphic.h"

namespace engine::fx {

class ParticleSystem;

class SortingLayers {
public:
    static constexpr std::string_view kDefault = "Default";
    // The known layers, back to front.
    static const std::vector<std::string>& Names();
    // Place in Names(); -1 for a name that is not a layer.
    static int Order(std::string_view name);
};

class SortingLayerHost : public Graphic {
public:
    SortingLayerHost() { raycastTarget = false; }
    std::string layer = "ParticleBgLayer";

    void OnEnable() override;
    void OnDisable() override;
    void Draw(DrawContext& ctx) override;
    bool HitTest(Vec2, const Rect&) const override { return false; }

    // The live host of a layer, or none (the first one to become live wins).
    static SortingLayerHost* For(std::string_view layer);
};

namespace detail {
// Live particle systems, in the order they became live (kept by ParticleSystem).
std::vector<ParticleSystem*>& LiveSystems();
}  // namespace detail

}  // namespace engine::fx
