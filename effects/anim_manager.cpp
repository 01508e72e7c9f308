/*
 * Keeps one background overlay on screen and loads its prefab on demand. A show whose prefab is
 * not held is recorded as the latest ask, and the load's callback replays it; a show for the held
 * prefab replaces the instance at once. Shows and stops both raise asks_, so a finished load can
 * tell whether its ask is still the newest. The new instance's EffectCanvas then moves it to the
 * layer for the requested place.
 */
#include "effects/anim_manager.h"

#include "effects/effect_assets.h"
#include "engine/fx/sorting_layer.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"

namespace sol {

// Without a host for the layer, the name is still stored and the object stays under its current
// parent.
void EffectCanvas::SetSortingLayer(const std::string& layer) {
    sortingLayer = layer;
    if (auto* host = engine::fx::SortingLayerHost::For(layer);
        host && node() && node()->parent() != host->node())
        node()->SetParent(host->node(), false);
}

void EffectCanvas::RegisterPrefabType() {
    if (!engine::ComponentRegistry::IsRegistered("EffectCanvas"))
        engine::ComponentRegistry::Register<EffectCanvas>("EffectCanvas");
    engine::prefab::Prefab::RegisterProperties(
        "EffectCanvas",
        [](engine::Component& c, const nlohmann::json& j, const engine::prefab::PrefabContext&) {
            // Sets the field alone, so reading a prefab moves no node; that waits for
            // SetSortingLayer. A missing key reads as "Default".
            if (auto* canvas = dynamic_cast<EffectCanvas*>(&c))
                canvas->sortingLayer = j.value("sortingLayer", std::string("Default"));
        },
        {{{"sortingLayer", engine::prefab::FieldKind::Text}}, {}});
}

void AnimManager::AnimPlay(const ImpactModel& row, engine::Node* parent, ImpactShowPlace place) {
    rows_[row.resid] = row;
    if (static_cast<ImpactSTypeAnim>(row.stype) == ImpactSTypeAnim::Global)
        ShowBackgroundAnim(row.resid, parent, place);
}

void AnimManager::ShowBackgroundAnim(int resId, engine::Node* parent, ImpactShowPlace place) {
    const int ticket = ++asks_;
    if (!template_ || templateId_ != resId) {
        // Recorded before Load, because the callback reads latest_ and not the arguments of the
        // call that started it. From a fresh start, asking for 5, 7 and 5 again lets the first
        // load of 5 serve ticket 3; that show raises asks_ to 4, so the second load of 5 is
        // dropped.
        latest_ = {ticket, resId, engine::Ref<engine::Node>(parent), parent != nullptr, place};
        if (loadingId_ == resId) return;  // the load under way shows it
        loadingId_ = resId;
        engine::Ref<engine::Component> self(this);
        EffectAssets::Load(resId, [this, self, resId](engine::assets::AssetPtr asset) {
            if (!self) return;
            if (loadingId_ == resId) loadingId_ = 0;
            // A missing overlay shows nothing and says nothing: the board is still whole.
            if (!asset || asset->type() != engine::assets::AssetType::Prefab) return;
            const Ask ask = latest_;
            if (ask.ticket != asks_ || ask.resId != resId) return;
            // A parent that was given but has died since cancels the show; a null parent passed
            // from the start does not.
            if (ask.hadParent && !ask.parent) return;
            template_ = asset;
            templateId_ = resId;
            ShowBackgroundAnim(resId, ask.parent.get(), ask.place);
        });
        return;
    }
    // One animation at a time: the one it replaces goes.
    if (instance_) {
        instance_->SetActive(false);
        engine::Destroy(instance_.get());
    }
    engine::Node* instance = EffectAssets::Instantiate(template_, parent);
    if (!instance) return;
    instance->SetName(std::to_string(resId));
    // Stored before the canvas check, so an overlay without a canvas can still be stopped or
    // replaced.
    instance_ = instance;
    auto* canvas = instance->GetComponent<EffectCanvas>();
    if (!canvas) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "背景特效动画没有canvas组件");
        return;
    }
    canvas->SetSortingLayer(place == ImpactShowPlace::ParticleBgLayer ? "ParticleBgLayer"
                                                                      : "TopParticleBgLayer");
}

void AnimManager::StopBackgroundAnim() {
    ++asks_;
    if (!instance_) return;
    instance_->SetActive(false);
    engine::Destroy(instance_.get());
    instance_ = {};
    // Let go before ReleaseUnused, so this reference does not keep the prefab in use. The next
    // show loads it again.
    template_ = nullptr;
    templateId_ = 0;
    EffectAssets::ReleaseUnused();
}

}  // namespace sol
