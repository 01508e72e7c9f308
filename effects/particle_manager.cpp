/*
 * Shows particle effects from prefabs that load by resource id. A show method asks GetOrLoad for
 * the template; if it is not there yet, the method stops and is called again when the load
 * finishes. Background and preview each have one template slot, one instance and a request counter
 * that voids outdated loads. Local effects are tracked by resource id and removed by timers owned
 * by this component, which also run the follow-ups.
 */
#include "effects/particle_manager.h"

#include <string>

#include "effects/effect_assets.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

constexpr int kDomain = KPErrorDomain::HandledExeption;

// Gone from the screen now; the node itself goes at the end of the frame.
void DestroyAtOnce(engine::Node* n) {
    if (!n) return;
    n->SetActive(false);
    engine::Destroy(n);
}

}  // namespace

// The timers' callbacks use this component, so they must not outlive it. Follow-ups that are still
// pending are cancelled with them.
void ParticleManager::OnDestroy() { engine::Timers::CancelAll(ownerId()); }

// Null both for an effect that was never shown and for one whose node has since been destroyed.
engine::Node* ParticleManager::LocalInstance(int resId) const {
    auto it = localInstances_.find(resId);
    return it == localInstances_.end() ? nullptr : it->second.get();
}

void ParticleManager::ParticlePlay(const ImpactModel& row, engine::Node* parent, int nextActionTime,
                                   std::function<void()> finished, ImpactShowPlace place) {
    // Kept because PlayLocalParticle needs the row's life time, possibly well after this call when
    // the template has to load. Rows sharing a resource id overwrite each other, the latest
    // winning.
    rows_[row.resid] = row;
    switch (static_cast<ImpactSTypeParticle>(row.stype)) {
        case ImpactSTypeParticle::Global:
            ShowBackgroundParticle(row.resid, parent, place);
            break;
        case ImpactSTypeParticle::Local:
            ShowLocalParticle(row.resid, parent, nextActionTime, std::move(finished));
            return;
    }
    // Only a local particle carries the follow-up; nothing may wait for one that never comes.
    if (finished) finished();
}

// On true neither callback runs and the caller simply carries on. On false the request is queued.
bool ParticleManager::GetOrLoad(int resId, bool global, ImpactShowPlace place, std::function<void()> again,
                                std::function<void()> failed) {
    if (global) {
        const Template& t = place == ImpactShowPlace::TopLayer ? previewTemplate_ : backgroundTemplate_;
        if (t.asset && t.resId == resId) return true;
    } else {
        for (const Template& t : loadedLocal_)
            if (t.resId == resId) return true;
    }
    // The key leaves out the place, so a background and a preview request for one id share a load,
    // which fills the slot of whichever asked first. The other request, on its second try, finds
    // its own slot empty and starts a load of its own.
    const auto key = std::make_pair(resId, global);
    auto& queue = waiting_[key];
    queue.emplace_back(std::move(again), std::move(failed));
    if (queue.size() > 1) return false;  // the load under way answers this one too
    engine::Ref<engine::Component> self(this);
    EffectAssets::Load(resId, [this, self, key, place](engine::assets::AssetPtr asset) {
        if (!self) return;
        // The queue is emptied and erased before any callback runs, because a callback may ask for
        // the same key again and must start a fresh queue.
        auto calls = std::move(waiting_[key]);
        waiting_.erase(key);
        // An asset of any type other than a prefab counts as a failed load.
        const bool ok = asset && asset->type() == engine::assets::AssetType::Prefab;
        if (ok) {
            Template t{key.first, asset};
            if (!key.second) {
                loadedLocal_.push_back(t);
            } else if (place == ImpactShowPlace::TopLayer) {
                previewTemplate_ = t;
            } else {
                backgroundTemplate_ = t;
            }
        }
        for (auto& [again, failed] : calls) {
            if (ok && again) again();
            if (!ok && failed) failed();
        }
    });
    return false;
}

void ParticleManager::SetSortingLayer(engine::Node* instance, const char* layer, const char* missing) {
    if (auto* own = instance->GetComponent<engine::fx::ParticleSystem>()) {
        own->sortingLayer = layer;
    } else {
        KPLog::LogFatal(kDomain, missing);
    }
    // Only direct children are visited; particle systems deeper in the prefab keep the layer they
    // came with.
    for (const auto& c : instance->children())
        if (auto* ps = c->GetComponent<engine::fx::ParticleSystem>()) ps->sortingLayer = layer;
}

void ParticleManager::ShowBackgroundParticle(int resId, engine::Node* parent, ImpactShowPlace place) {
    if (place != ImpactShowPlace::ParticleBgLayer && place != ImpactShowPlace::TopLayer) return;
    const bool top = place == ImpactShowPlace::TopLayer;
    // Suppose request 1 is loading and a stop raises the counter to 2: when the load arrives, 1 no
    // longer matches and nothing is shown. The second call made from again takes a new number
    // itself.
    const int ask = ++(top ? previewAsks_ : backgroundAsks_);
    engine::Ref<engine::Node> parentRef(parent);
    // hadParent tells a caller that passed no parent from one whose parent has been destroyed; the
    // ref is empty in both cases.
    auto again = [this, resId, parentRef, hadParent = parent != nullptr, place, top, ask] {
        // Stopped, or another effect asked for, while this one loaded.
        if (ask != (top ? previewAsks_ : backgroundAsks_)) return;
        // A parent that went while the template loaded takes the effect with it.
        if (hadParent && !parentRef) return;
        ShowBackgroundParticle(resId, parentRef.get(), place);
    };
    // The effect already on the layer is untouched until the new template is there. With no
    // failure callback, a failed load leaves it showing.
    if (!GetOrLoad(resId, true, place, again, nullptr)) return;
    const Template& t = top ? previewTemplate_ : backgroundTemplate_;
    // One effect per layer: the one it replaces goes.
    DestroyAtOnce((top ? preview_ : background_).get());
    engine::Node* instance = EffectAssets::Instantiate(t.asset, parent);
    if (!instance) return;
    instance->SetName(std::to_string(resId));
    if (top) {
        preview_ = instance;
        SetSortingLayer(instance, "TopParticleBgLayer", "TopLayer背景特效动画没有Renderer组件");
    } else {
        background_ = instance;
        SetSortingLayer(instance, "ParticleBgLayer", "背景特效动画没有Renderer组件");
    }
}

void ParticleManager::ShowLocalParticle(int resId, engine::Node* parent, int nextActionTime,
                                        std::function<void()> finished) {
    engine::Ref<engine::Node> parentRef(parent);
    // The follow-up is copied into both callbacks, as only one of them will run. If the parent has
    // gone, the effect is skipped but the follow-up still runs.
    auto again = [this, resId, parentRef, hadParent = parent != nullptr, nextActionTime, finished] {
        if (hadParent && !parentRef) {
            if (finished) finished();
            return;
        }
        ShowLocalParticle(resId, parentRef.get(), nextActionTime, finished);
    };
    // A template that cannot load must not hold the follow-up back (the win waits on it).
    auto failed = [finished] {
        if (finished) finished();
    };
    if (!GetOrLoad(resId, false, ImpactShowPlace::ParticleBgLayer, again, failed)) return;
    for (const Template& t : loadedLocal_)
        if (t.resId == resId) localTemplates_[resId] = t.asset;
    PlayLocalParticle(resId, parent, nextActionTime, std::move(finished));
}

void ParticleManager::PlayLocalParticle(int resId, engine::Node* parent, int nextActionTime,
                                        std::function<void()> finished) {
    auto tpl = localTemplates_.find(resId);
    engine::Node* instance =
        tpl == localTemplates_.end() ? nullptr : EffectAssets::Instantiate(tpl->second, parent);
    if (!instance) {
        KPLog::LogFatal(
            kDomain, "PlayLocalParticle() _InstantiatedGameObjects[resId] is null or not contained resId: " +
                         std::to_string(resId));
        if (finished) finished();
        return;
    }
    instance->SetName(std::to_string(resId));
    // One instance per effect is tracked: an earlier one still showing goes now.
    if (engine::Node* older = LocalInstance(resId)) DestroyAtOnce(older);
    engine::Ref<engine::Node> mine(instance);
    localInstances_[resId] = mine;

    if (finished) {
        // A negative time means at once, while 1500 gives a timer of 1.5 s. The timer is separate
        // from the instance's life, so removing the particle early does not cancel the follow-up.
        if (nextActionTime < 0) {
            finished();
        } else {
            engine::Timers::After(ownerId(), nextActionTime / 1000.0, finished);
        }
    }
    auto row = rows_.find(resId);
    // The follow-up was arranged above, so it does not depend on this life time, even when that is
    // 0.
    const int lifeMs = row == rows_.end() ? 0 : row->second.life_time;
    auto expire = [this, resId, mine] {
        // A replay took the slot: this timer's instance is gone already, the new one stays.
        if (LocalInstance(resId) == mine.get() && mine) DestroyParticle(resId);
    };
    if (lifeMs > 0) {
        engine::Timers::After(ownerId(), lifeMs / 1000.0, expire);
    } else {
        expire();
    }
}

// Drops the template from both stores along with the instance, so the next play of this id loads
// it again.
void ParticleManager::DestroyParticle(int resId) {
    if (auto it = localInstances_.find(resId); it != localInstances_.end()) {
        DestroyAtOnce(it->second.get());
        localInstances_.erase(it);
    }
    localTemplates_.erase(resId);
    std::erase_if(loadedLocal_, [resId](const Template& t) { return t.resId == resId; });
}

void ParticleManager::StopBackgroundParticle() {
    // Raised even when nothing is showing, so that an effect still loading cannot appear after the
    // stop.
    ++backgroundAsks_;
    if (!background_) return;
    DestroyAtOnce(background_.get());
    background_ = {};
    backgroundTemplate_ = {};
    EffectAssets::ReleaseUnused();
}

// Works like StopBackgroundParticle on the preview's own counter, instance and template, leaving
// the table's particle as it is.
void ParticleManager::StopShownBackgroundParticle() {
    ++previewAsks_;
    if (!preview_) return;
    DestroyAtOnce(preview_.get());
    preview_ = {};
    previewTemplate_ = {};
    EffectAssets::ReleaseUnused();
}

}  // namespace sol
