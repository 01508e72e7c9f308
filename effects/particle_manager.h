#pragma once
// Shows particle impacts: local effects that live for their row's time and may start a follow-up
// (the fireworks before the win animation), and one long-lived particle per layer (the table
// background's and the theme preview's). Templates load by resource id and are named by it.
#include <functional>
#include <map>
#include <vector>

#include "config/rows/config_rows.h"
#include "effects/impact_globals.h"
#include "engine/assets/asset.h"
#include "engine/routines/timers.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Node;
}

namespace sol {

class ParticleManager : public engine::Component {
public:
    void Init() {}
    void ParticlePlay(const ImpactModel& row, engine::Node* parent, int nextActionTime,
                      std::function<void()> finished, ImpactShowPlace place);
    void ShowBackgroundParticle(int resId, engine::Node* parent, ImpactShowPlace place);
    void ShowLocalParticle(int resId, engine::Node* parent, int nextActionTime,
                           std::function<void()> finished);
    void StopBackgroundParticle();
    void StopShownBackgroundParticle();
    void DestroyParticle(int resId);

    engine::Node* BackgroundInstance() const { return background_.get(); }
    engine::Node* PreviewInstance() const { return preview_.get(); }
    engine::Node* LocalInstance(int resId) const;

    void OnDestroy() override;

private:
    struct Template {
        int resId = 0;
        engine::assets::AssetPtr asset;
    };
    // Runs `again` once the template of resId is loaded (at once when it is); false when it is
    // not there yet. A failed load runs `failed` instead.
    bool GetOrLoad(int resId, bool global, ImpactShowPlace place, std::function<void()> again,
                   std::function<void()> failed);
    void PlayLocalParticle(int resId, engine::Node* parent, int nextActionTime,
                           std::function<void()> finished);
    static void SetSortingLayer(engine::Node* instance, const char* layer, const char* missing);

    Template backgroundTemplate_, previewTemplate_;
    engine::Ref<engine::Node> background_, preview_;
    // Counts the shows and stops of each layer: a load that arrives after a later one was asked
    // for shows nothing.
    int backgroundAsks_ = 0, previewAsks_ = 0;
    std::map<int, ImpactModel> rows_;
    std::map<int, engine::assets::AssetPtr> localTemplates_;
    std::map<int, engine::Ref<engine::Node>> localInstances_;
    std::vector<Template> loadedLocal_;
    // Requests waiting for a load under way, by resource id and kind (global or local).
    std::map<std::pair<int, bool>, std::vector<std::pair<std::function<void()>, std::function<void()>>>>
        waiting_;
};

}  // namespace sol
