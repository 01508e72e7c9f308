/*
 * Turns game events into effects: an impact id is looked up in the kept rows, and the row's type
 * picks the particle, audio or animation player. ShowImpact is the common path, and before
 * InitAllImpactManager has run it does no more than run the caller's follow-up. Rows are read at
 * the first lookup that needs them and dropped when the tables change or the row source is
 * replaced. A particle row takes the follow-up along to its player; the other paths run it before
 * ShowImpact returns.
 */
#include "effects/impact_manager.h"

#include "config/quillon/kp_quillon.h"
#include "effects/anim_manager.h"
#include "effects/audio_manager.h"
#include "effects/effect_assets.h"
#include "effects/particle_manager.h"
#include "foundation/log/kp_log.h"
#include "foundation/singleton_obj.h"

namespace sol {

// The refs are typed as plain components, so the cast gives back the real player. An empty ref
// casts to null, which is what IsInitialised and the stop methods test for.
AudioManager* ImpactManager::Audio() const { return dynamic_cast<AudioManager*>(audio_.get()); }
ParticleManager* ImpactManager::Particles() const { return dynamic_cast<ParticleManager*>(particles_.get()); }
AnimManager* ImpactManager::Anims() const { return dynamic_cast<AnimManager*>(anims_.get()); }

void ImpactManager::InitAllImpactManager(engine::Node* host) {
    EffectCanvas::RegisterPrefabType();
    auto* audio = SingletonObj::CreateIns<AudioManager>(host);
    auto* particles = SingletonObj::CreateIns<ParticleManager>(host);
    auto* anims = SingletonObj::CreateIns<AnimManager>(host);
    audio_ = audio;
    particles_ = particles;
    anims_ = anims;
    audio->Init();
    particles->Init();
    anims->Init();
    EffectAssets::LoadAtlas();
    // Rows of tables that changed since are read again.
    rows_.reset();
    // The earlier registration goes first, so initialising again leaves one callback and not two.
    // A token of 0 means none was registered yet.
    if (dataUpdateToken_) KPQuillon::RemoveDataUpdateCallBack(dataUpdateToken_);
    dataUpdateToken_ = KPQuillon::AddDataUpdateCallBack([] { Instance().ForgetRows(); });
}

// An empty source puts the configuration table back in use, because Row falls back to it.
void ImpactManager::SetRowSource(RowSource source) {
    rowSource_ = std::move(source);
    rows_.reset();
}

// The row is returned by value, so dropping the kept rows while an effect starts cannot invalidate
// it.
std::optional<ImpactModel> ImpactManager::Row(int id) {
    if (!rows_) {
        std::vector<ImpactModel> list = rowSource_ ? rowSource_() : KPQuillon::GetTableList<ImpactModel>();
        // An empty answer (tables not open yet) is not kept, so a later event reads them again.
        if (list.empty()) return std::nullopt;
        rows_.emplace();
        // emplace keeps the first row when two share an id; later duplicates are ignored.
        for (const auto& r : list) rows_->emplace(r.id, r);
    }
    auto it = rows_->find(id);
    if (it == rows_->end()) return std::nullopt;
    return it->second;
}

void ImpactManager::ShowImpact(int id, engine::Node* effectParent, int nextActionTime,
                               std::function<void()> finishedAction, ImpactShowPlace place) {
    // Captures finishedAction by reference, so it must not be called once the action has been
    // moved out. That is why the particle case returns and does not break.
    auto runFollowUp = [&finishedAction] {
        if (finishedAction) finishedAction();
    };
    if (!IsInitialised()) return runFollowUp();
    auto row = Row(id);
    if (!row) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "ImpactModel error: no ID: {0}.", id);
        return runFollowUp();
    }
    switch (static_cast<ImpactType>(row->type)) {
        case ImpactType::Particle:
            Particles()->ParticlePlay(*row, effectParent, nextActionTime, std::move(finishedAction), place);
            return;
        case ImpactType::Audio:
            Audio()->AudioPlay(*row);
            break;
        case ImpactType::Anim:
            Anims()->AnimPlay(*row, effectParent, place);
            break;
    }
    // Only a local particle carries the follow-up; nothing may wait for one that never comes.
    runFollowUp();
}

// No event starts music; each sound reads the switch as it plays.
void ImpactManager::OnEnterGame() {}

void ImpactManager::OnMusicSwitchChanged() {}

// The delay counts only if the row is a local particle; a row of another kind runs the follow-up
// without waiting.
void ImpactManager::OnAllCardCollected(int kind, engine::Node* effectParent,
                                       std::function<void()> finishedAction) {
    switch (kind) {
        case 0:
            ShowImpact(ImpactGlobals::ParticleFireWork, effectParent, 1500, std::move(finishedAction),
                       ImpactShowPlace::ParticleBgLayer);
            return;
        case 1:
            ShowImpact(ImpactGlobals::ParticleRibbon, effectParent, 1000, std::move(finishedAction),
                       ImpactShowPlace::ParticleBgLayer);
            return;
        default:
            if (finishedAction) finishedAction();
    }
}

// Both kinds are stopped because the new effect may be of a different type from the old one. With
// -1 the layer simply stays empty.
void ImpactManager::OnBackgroundChanged(int impactId, engine::Node* effectParent) {
    StopBackgroundParticle();
    StopBackgroundAnim();
    if (impactId != -1) ShowImpact(impactId, effectParent, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
}

// Only the preview's own particle is stopped, so the table's particle keeps running underneath.
// The animation is shared with the table and has to go.
void ImpactManager::OnThemePreview(int impactId, engine::Node* effectParent, ImpactShowPlace place) {
    StopShownBackgroundParticle();
    StopBackgroundAnim();
    ShowImpact(impactId, effectParent, -1, nullptr, place);
}

void ImpactManager::StopBackgroundParticle() {
    if (auto* p = Particles()) p->StopBackgroundParticle();
}

void ImpactManager::StopShownBackgroundParticle() {
    if (auto* p = Particles()) p->StopShownBackgroundParticle();
}

void ImpactManager::StopBackgroundAnim() {
    if (auto* a = Anims()) a->StopBackgroundAnim();
}

}  // namespace sol
