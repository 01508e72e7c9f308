#pragma once
// The one dispatcher of game events: each event is an impact id, looked up in the "impact" rows,
// and handed by its type to the particle, audio or animation player. The rows are read once and
// kept until the configuration tables change.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "config/rows/config_rows.h"
#include "effects/impact_globals.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/singleton.h"

namespace engine {
class Node;
}

namespace sol {

class AudioManager;
class ParticleManager;
class AnimManager;

class ImpactManager : public Singleton<ImpactManager> {
public:
    using RowSource = std::function<std::vector<ImpactModel>()>;

    // Creates the three players under host and initialises them; events before this do nothing.
    void InitAllImpactManager(engine::Node* host);
    void ShowImpact(int id, engine::Node* effectParent, int nextActionTime,
                    std::function<void()> finishedAction, ImpactShowPlace place);

    void NormalBtnClicked() { Show(ImpactGlobals::SoundBtnClick); }
    void OnResetAllCards() { Show(ImpactGlobals::SoundReset); }
    void OnSendCardBegin() { Show(ImpactGlobals::SoundSendCard); }
    void OnHintCardRevealed() { Show(ImpactGlobals::SoundCardRevealed); }
    void OnCardMoved() { Show(ImpactGlobals::SoundCardRevealed); }
    void OnDragCardBegin() { Show(ImpactGlobals::SoundDragUp); }
    void OnDragCardEnd() { Show(ImpactGlobals::SoundDragDown); }
    void OnCardMoveToResultAreaEnd() { Show(ImpactGlobals::SoundMoveToResult); }
    void OnShake() { Show(ImpactGlobals::SoundShake); }
    void OnHint() { Show(ImpactGlobals::SoundHint); }
    void OnUndo() { Show(ImpactGlobals::SoundUndo); }
    void OnScoreRecordBreak() { Show(ImpactGlobals::SoundWin); }
    // The sound switch is read where each sound plays; these start and stop nothing.
    void OnEnterGame();
    void OnMusicSwitchChanged();

    // Kind 0: fireworks, the follow-up 1.5 s later; kind 1: ribbons, 1.0 s. Any other kind, and
    // any effect that cannot show, runs the follow-up at once.
    void OnAllCardCollected(int kind, engine::Node* effectParent, std::function<void()> finishedAction);
    void OnBackgroundChanged(int impactId, engine::Node* effectParent);
    void OnThemePreview(int impactId, engine::Node* effectParent, ImpactShowPlace place);
    void StopBackgroundParticle();
    void StopShownBackgroundParticle();
    void StopBackgroundAnim();

    bool IsInitialised() const { return Audio() && Particles() && Anims(); }
    AudioManager* Audio() const;
    ParticleManager* Particles() const;
    AnimManager* Anims() const;

    // The rows' source (the read-only configuration by default); the kept rows are dropped.
    void SetRowSource(RowSource source);
    void ForgetRows() { rows_.reset(); }

private:
    void Show(int id) { ShowImpact(id, nullptr, -1, nullptr, ImpactShowPlace::ParticleBgLayer); }
    std::optional<ImpactModel> Row(int id);

    engine::Ref<engine::Component> audio_, particles_, anims_;
    RowSource rowSource_;
    std::optional<std::map<int, ImpactModel>> rows_;
    int dataUpdateToken_ = 0;
};

}  // namespace sol
