/*
 * Draws particle systems at their layer's host instead of at their own place in the tree. Hosts
 * sit in one shared list while enabled, and the first enabled host listed for a layer owns it.
 * When a node's hosts are drawn, one of them gathers the layers owned on that node and draws the
 * live systems of each.
 */
#include "engine/fx/sorting_layer.h"

#include <algorithm>

#include "engine/fx/particle_system.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/node.h"

namespace engine::fx {
namespace {

std::vector<SortingLayerHost*>& Hosts() {
    static std::vector<SortingLayerHost*> hosts;
    return hosts;
}

// The alpha the renderer would give the node: the product of its enabled alpha groups, up to
// the first that ignores its parents.
float GroupAlpha(const Node* node) {
    float alpha = 1;
    for (const Node* n = node; n; n = n->parent()) {
        auto* group = n->GetComponent<CanvasGroup>();
        if (!group || !group->enabled()) continue;
        alpha *= group->alpha;
        // The break comes after the multiplication, so the group that ignores its parents still
        // counts: 0.5 here under a parent of 0.8 gives 0.5, not 0.4.
        if (group->ignoreParentGroups) break;
    }
    return alpha;
}

void DrawLayer(const std::string& layer, Renderer& renderer) {
    std::vector<ParticleSystem*> on;
    for (ParticleSystem* s : detail::LiveSystems())
        if (s->sortingLayer == layer && s->enabled() && s->node()) on.push_back(s);
    std::stable_sort(on.begin(), on.end(), [](const ParticleSystem* a, const ParticleSystem* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (ParticleSystem* s : on) {
        float alpha = GroupAlpha(s->node());
        // Position and alpha come from the system's own node; the host decides only when it is
        // drawn.
        if (alpha > 0) s->DrawParticles(renderer, s->node()->WorldMatrix(), alpha);
    }
}

}  // namespace

const std::vector<std::string>& SortingLayers::Names() {
    static const std::vector<std::string> names = {std::string(kDefault), "ParticleBgLayer",
                                                   "TopParticleBgLayer"};
    return names;
}

int SortingLayers::Order(std::string_view name) {
    const auto& names = Names();
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

void SortingLayerHost::OnEnable() { Hosts().push_back(this); }

void SortingLayerHost::OnDisable() {
    auto& hosts = Hosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

SortingLayerHost* SortingLayerHost::For(std::string_view layer) {
    // The default layer never has a host, even if one is set to that name.
    if (layer == SortingLayers::kDefault) return nullptr;
    for (SortingLayerHost* h : Hosts())
        if (h->layer == layer && h->enabled()) return h;
    return nullptr;
}

void SortingLayerHost::Draw(DrawContext& ctx) {
    // The first live host of this node draws every layer hosted here, in the fixed order.
    std::vector<const std::string*> here;
    for (auto* h : node()->GetComponents<SortingLayerHost>()) {
        // Skips a host that lost its layer to an earlier one, on this node or another.
        if (For(h->layer) != h) continue;
        // With owning hosts A and B on one node, A draws both layers and B returns here, so no
        // layer is drawn twice.
        if (here.empty() && h != this) return;
        here.push_back(&h->layer);
    }
    std::stable_sort(here.begin(), here.end(), [](const std::string* a, const std::string* b) {
        return SortingLayers::Order(*a) < SortingLayers::Order(*b);
    });
    for (const std::string* layer : here) DrawLayer(*layer, ctx.renderer);
}

namespace detail {
std::vector<ParticleSystem*>& LiveSystems() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}
}  // namespace detail

}  // namespace engine::fx
