/*
 * Connects the table and the views to ImpactManager: table events become impacts, cards receive
 * their effect components, and the board gets a layer for its background effect. Install comes
 * first and starts loading the shake clip; cards attached before it arrives wait in a list and are
 * served by SetShakeController. The layer and impact id last shown on the table are kept in
 * process state. EndThemePreview compares that record with the board now in force to decide what
 * to bring back.
 */
#include "effects/impact_table_effects.h"

#include "effects/card_effects.h"
#include "effects/effect_assets.h"
#include "effects/impact_manager.h"
#include "effects/particle_manager.h"
#include "engine/core/process_state.h"
#include "engine/fx/sorting_layer.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"
#include "resources/game_theme_manager.h"
#include "table/table_card_view.h"
#include "table/table_services.h"
#include "ui/ui_hooks.h"

namespace sol {

void ImpactTableEffects::Install() {
    auto effects = std::make_shared<ImpactTableEffects>();
    TableServices::SetEffects(effects);
    UIHooks& hooks = UIHooks::Get();
    hooks.normalButtonClicked = [] { ImpactManager::Instance().NormalBtnClicked(); };
    // This only clears the preview's effects. Bringing back a table animation that was stopped
    // along the way is left to EndThemePreview.
    hooks.stopPreviewEffects = [] {
        ImpactManager::Instance().StopShownBackgroundParticle();
        ImpactManager::Instance().StopBackgroundAnim();
    };
    hooks.showThemePreview = [](int impactId, engine::Node* parent) {
        ImpactManager::Instance().OnThemePreview(impactId, parent, ImpactShowPlace::TopLayer);
    };
    hooks.endThemePreview = EndThemePreview;
    // The load callback holds a weak pointer, so a clip that arrives after the effects object has
    // gone is dropped.
    std::weak_ptr<ImpactTableEffects> weak = effects;
    EffectAssets::Load(ShakeAnimatorResId, [weak](engine::assets::AssetPtr asset) {
        auto self = weak.lock();
        if (!self) return;
        auto json = engine::assets::As<engine::assets::JsonAsset>(asset);
        std::string why;
        auto controller = json ? engine::AnimatorController::FromJson(json->document, &why) : std::nullopt;
        if (!controller) {
            // The table's own wobble stands in.
            KPLog::Log("ImpactTableEffects: no card shake clip " + why);
            return;
        }
        self->SetShakeController(std::make_shared<const engine::AnimatorController>(std::move(*controller)));
    });
}

namespace {
// The layer the table's board effect shows on and the effect it shows.
struct TableBoardEffect {
    // Both fields are written together in ShowOnTable. An impactId of -1 means the table shows no
    // effect, although the layer may still be there.
    engine::Ref<engine::Node> layer;
    int impactId = -1;
};

// Finds the layer or builds it on first use, so repeated calls for one table share a single layer.
// Null when there is no table or it has no "Bg" child; callers then show nothing.
engine::Node* EffectLayer(engine::Node* table) {
    engine::Node* bg = table ? table->Find("Bg") : nullptr;
    if (!bg) return nullptr;
    engine::Node* layer = bg->Find("ParticleBgLayer");
    if (!layer) {
        // Under the board picture and above it, below the cards: the background effect layer.
        layer = engine::Node::Create("ParticleBgLayer", bg);
        layer->rect().Stretch();
        layer->AddComponent<engine::fx::SortingLayerHost>()->layer = "ParticleBgLayer";
    }
    return layer;
}

// Every effect meant for the table's board goes through here, so the record matches what was last
// asked for. An id of -1 is recorded too and just stops the old effect.
void ShowOnTable(engine::Node* layer, int impactId) {
    engine::ProcessState::Get<TableBoardEffect>() = {engine::Ref<engine::Node>(layer), impactId};
    ImpactManager::Instance().OnBackgroundChanged(impactId, layer);
}
}  // namespace

// Without a theme manager or a current background the answer is -1, the same value that stands for
// a board with no effect.
int ImpactTableEffects::CurrentBoardImpactId() {
    GameThemeManager* themes = GameThemeManager::Instance();
    BackgroundPtr board = themes ? themes->GetCurrentBackground() : nullptr;
    return board ? board->impactId : -1;
}

void ImpactTableEffects::AttachToTable(engine::Node* gameArea) {
    AttachToTable(gameArea, CurrentBoardImpactId());
}

void ImpactTableEffects::AttachToTable(engine::Node* gameArea, int boardImpactId) {
    if (engine::Node* layer = EffectLayer(gameArea)) ShowOnTable(layer, boardImpactId);
}

// The layer stays on record and only the id is cleared. If the board in force has impact 7, a
// later EndThemePreview finds 7 against -1 and shows the effect again.
void ImpactTableEffects::StopBackgroundEffects() {
    ImpactManager& m = ImpactManager::Instance();
    m.StopBackgroundParticle();
    m.StopBackgroundAnim();
    engine::ProcessState::Get<TableBoardEffect>().impactId = -1;
}

void ImpactTableEffects::OnBackgroundChanged(int impactId, engine::Node* table) {
    if (engine::Node* layer = EffectLayer(table)) ShowOnTable(layer, impactId);
}

void ImpactTableEffects::EndThemePreview() {
    ImpactManager& m = ImpactManager::Instance();
    m.StopShownBackgroundParticle();
    // There is one animation at a time: the preview's goes, and the table's, which the preview
    // stopped, comes back.
    m.StopBackgroundAnim();
    const auto& board = engine::ProcessState::Get<TableBoardEffect>();
    engine::Node* layer = board.layer.get();
    // No table has been built, or its layer went with it, so there is nowhere to bring an effect
    // back to.
    if (!layer) return;
    // A board set from the preview: the table crosses over to it and shows its effect at the end.
    if (GameThemeManager* themes = GameThemeManager::Instance(); themes && themes->shouldResetBg) return;
    const int now = CurrentBoardImpactId();
    // If the record says 5 and the board now has 7, the table effect is replaced as a whole. If
    // both say 7, a running table particle is left alone, so it does not start over; with no
    // particle instance, as when the effect is an animation, it is shown again.
    if (now != board.impactId) {
        ShowOnTable(layer, now);
    } else if (now != -1 && m.Particles() && !m.Particles()->BackgroundInstance()) {
        // The preview left a table particle running; only what it stopped comes back.
        m.ShowImpact(now, layer, -1, nullptr, ImpactShowPlace::ParticleBgLayer);
    }
}

void ImpactTableEffects::OnEvent(TableEvent event) {
    ImpactManager& m = ImpactManager::Instance();
    switch (event) {
        case TableEvent::SendCardBegin:
            m.OnSendCardBegin();
            break;
        // The passage of a dealt card fires no impact; only the start of the deal does.
        case TableEvent::SendCardPassage:
            break;
        case TableEvent::ResetAllCards:
            m.OnResetAllCards();
            break;
        case TableEvent::HintCardRevealed:
            m.OnHintCardRevealed();
            break;
        case TableEvent::CardMoved:
            m.OnCardMoved();
            break;
        case TableEvent::DragCardBegin:
            m.OnDragCardBegin();
            break;
        case TableEvent::DragCardEnd:
            m.OnDragCardEnd();
            break;
        case TableEvent::CardMoveToResultAreaEnd:
            m.OnCardMoveToResultAreaEnd();
            break;
        case TableEvent::Shake:
            m.OnShake();
            break;
        case TableEvent::Hint:
            m.OnHint();
            break;
        case TableEvent::Undo:
            m.OnUndo();
            break;
        case TableEvent::ScoreRecordBreak:
            m.OnScoreRecordBreak();
            break;
    }
}

// The table node becomes the effect's parent. The follow-up is moved on and not copied, so this
// call has no further claim on it.
void ImpactTableEffects::OnAllCardCollected(int kind, engine::Node* table, std::function<void()> done) {
    ImpactManager::Instance().OnAllCardCollected(kind, table, std::move(done));
}

// May be called more than once for a card: the landing effect is added only if absent. A card
// queued twice while the clip loads is harmless, since AttachShake skips a face that already has
// its component.
void ImpactTableEffects::AttachCard(TableCardView& card) {
    if (!card.GetComponent<CardResultEffect>()) card.node()->AddComponent<CardResultEffect>();
    if (shake_) {
        AttachShake(card);
    } else {
        waitingForShake_.emplace_back(&card);
    }
}

// CardFontAnimation on the face doubles as the mark that the card is done. All animators are given
// the same shared controller.
void ImpactTableEffects::AttachShake(TableCardView& card) {
    engine::Node* face = card.cardFrontImg ? card.cardFrontImg->node() : nullptr;
    if (!face || face->GetComponent<CardFontAnimation>()) return;
    auto* animator = face->AddComponent<engine::Animator>();
    animator->SetController(shake_);
    face->AddComponent<CardFontAnimation>();
}

void ImpactTableEffects::SetShakeController(std::shared_ptr<const engine::AnimatorController> controller) {
    // The controller must be in place before the loop below, because AttachShake hands shake_ to
    // each animator.
    shake_ = std::move(controller);
    auto waiting = std::move(waitingForShake_);
    waitingForShake_.clear();
    // A card destroyed while waiting gives a null pointer here and is passed over.
    for (auto& ref : waiting)
        if (auto* card = dynamic_cast<TableCardView*>(ref.get())) AttachShake(*card);
}

// Does nothing for a card that never went through AttachCard.
void ImpactTableEffects::PlayMoveResultAnimation(TableCardView& card) {
    if (auto* effect = card.GetComponent<CardResultEffect>()) effect->PlayMoveResultAnimation(card.card);
}

void ImpactTableEffects::RemoveMoveResultAnimation(TableCardView& card) {
    if (auto* effect = card.GetComponent<CardResultEffect>()) effect->RemoveResultAnimation();
}

namespace {
// Null when the card has no front image or the shake clip has not been attached to it.
CardFontAnimation* FontAnimation(const TableCardView& card) {
    engine::Node* face = card.cardFrontImg ? card.cardFrontImg->node() : nullptr;
    return face ? face->GetComponent<CardFontAnimation>() : nullptr;
}
}  // namespace

// False tells the caller that no clip took the shake, which covers a clip still loading and one
// that failed to load.
bool ImpactTableEffects::Shake(TableCardView& card) {
    CardFontAnimation* anim = FontAnimation(card);
    if (!anim) return false;
    anim->Shake();
    return true;
}

bool ImpactTableEffects::IsShaking(const TableCardView& card) const {
    const CardFontAnimation* anim = FontAnimation(card);
    return anim && anim->IsShaking;
}

}  // namespace sol
