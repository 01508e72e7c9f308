/*
 * Runs three card effects: the burst when a card lands, the shake, and the cascade after a win. A
 * landing loads and shows an effect chosen by configuration and suit, and later landings replay it
 * until a removal timer takes it away. A shake ends by an animator event or, failing that, by a
 * timeout. The cascade fixes its whole card order and clip choice up front, then a repeating timer
 * starts one card per tick.
 */
#include "effects/card_effects.h"

#include <algorithm>
#include <random>

#include "engine/core/process_state.h"
#include "core/services/core_services.h"
#include "effects/effect_assets.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/node.h"
#include "table/table_card_view.h"

namespace sol {
namespace {

struct LandEffectValue {
    int value = -1;
};

int& LandEffect() { return engine::ProcessState::Get<LandEffectValue>().value; }

}  // namespace

// -1 means not read yet. The configured value is then kept for the process, so later configuration
// changes have no effect until ResetForTests.
int CardLandEffectConfig::GetCardLandEffect() {
    if (LandEffect() == -1) LandEffect() = CoreServices::Config().GetInt("card_land_effect", 1);
    return LandEffect();
}

// Only effect 2 depends on the suit: (2, 3) gives 81051, while (1, 3) gives 81000. Unknown effects
// and suits outside 1 to 4 also fall back to 81000.
int CardLandEffectConfig::EffectResId(int landEffect, int suit) {
    if (landEffect == 3) return 81050;
    if (landEffect != 2) return 81000;
    switch (suit) {
        case 1:
            return 81054;  // spade
        case 2:
            return 81053;  // heart
        case 3:
            return 81051;  // club
        case 4:
            return 81052;  // diamond
        default:
            return 81000;
    }
}

void CardLandEffectConfig::ResetForTests() { LandEffect() = -1; }

// --- landing --------------------------------------------------------------------------------

int CardResultEffect::EffectResId(const CardModel& card) {
    // Chosen once per component and then kept, so a later call with a card of another suit returns
    // the first choice.
    if (resId_ == -1)
        resId_ = CardLandEffectConfig::EffectResId(CardLandEffectConfig::GetCardLandEffect(), card.suit);
    return resId_;
}

void CardResultEffect::OnDestroy() { engine::Timers::CancelAll(ownerId()); }

void CardResultEffect::StartRemovalTimer() {
    // One timer per card: a second landing restarts it.
    if (removal_) engine::Timers::Cancel(removal_);
    removal_ = engine::Timers::After(ownerId(), RemoveAfterSeconds, [this] {
        // Cleared first, so RemoveResultAnimation does not try to cancel the timer that is running
        // it.
        removal_ = 0;
        RemoveResultAnimation();
    });
}

// An effect still on show is replayed and its removal put off; otherwise the first landing starts
// a load.
void CardResultEffect::PlayMoveResultAnimation(const CardModel& card) {
    if (engine::Node* effect = effect_.get()) {
        if (engine::Node* child = effect->Find(ParticleChild))
            if (auto* ps = child->GetComponent<engine::fx::ParticleSystem>()) ps->Play();
        StartRemovalTimer();
        return;
    }
    // A landing while the effect loads is shown by that load.
    if (loading_) return;
    loading_ = true;
    engine::Ref<engine::Component> self(this);
    EffectAssets::Load(EffectResId(card), [this, self](engine::assets::AssetPtr asset) {
        if (!self) return;
        // Cleared before the result is checked, so a failed load leaves the next landing free to
        // try again.
        loading_ = false;
        engine::Node* effect = asset ? EffectAssets::Instantiate(asset, node()) : nullptr;
        if (!effect) return;
        effect->rect().anchoredPosition = {0, 0};
        effect_ = effect;
        StartRemovalTimer();
    });
}

// Also works when called early or with nothing shown. The next landing then creates a new effect.
void CardResultEffect::RemoveResultAnimation() {
    if (removal_) engine::Timers::Cancel(removal_);
    removal_ = 0;
    engine::Node* effect = effect_.get();
    effect_ = {};
    if (!effect) return;
    effect->SetActive(false);
    engine::Destroy(effect);
}

// --- shake ----------------------------------------------------------------------------------

void CardFontAnimation::Awake() {
    animator = GetComponent<engine::Animator>();
    // Without an animator no event arrives, and the timeout in Shake alone ends the shaking state.
    if (animator) animator->SetEventHandler("ShakeEnd", [this] { ShakeEnd(); });
}

void CardFontAnimation::OnDestroy() { engine::Timers::CancelAll(ownerId()); }

void CardFontAnimation::Shake() {
    IsShaking = true;
    if (animator) animator->SetTrigger(Trigger);
    // An earlier shake's timeout would otherwise clear IsShaking partway through this one.
    if (timeout_) engine::Timers::Cancel(timeout_);
    timeout_ = engine::Timers::After(ownerId(), ShakeTimeoutSeconds, [this] {
        timeout_ = 0;
        IsShaking = false;
    });
}

void CardFontAnimation::ShakeEnd() {
    IsShaking = false;
    // Back to rest, so the next trigger enters the shake again.
    if (animator && animator->controller()) animator->Play(animator->controller()->defaultState);
    if (timeout_) engine::Timers::Cancel(timeout_);
    timeout_ = 0;
}

// --- per-card win animation -----------------------------------------------------------------

void CardViewWinAnimationController::StartCardsWinAnimation(
    const std::vector<std::vector<TableCardView*>>& piles, std::function<void()> done) {
    // Only one run at a time: a run replaced here never calls its done.
    StopCardsWinAnimation();
    std::vector<TableCardView*> order;
    // The first pile sets the number of rows, so it has to be the longest. Rows run from the last
    // index down to 0, each taking one card from every pile that reaches it, in shuffled order:
    // four piles of 13 give 52 entries, starting with row 12.
    const int rows = piles.empty() ? 0 : static_cast<int>(piles.front().size());
    std::minstd_rand random(std::random_device{}());
    std::vector<int> pileOrder(piles.size());
    std::vector<std::string> clipOf;
    for (int row = rows - 1; row >= 0; --row) {
        for (size_t i = 0; i < pileOrder.size(); ++i) pileOrder[i] = static_cast<int>(i);
        for (size_t i = 0; i < pileOrder.size(); ++i)
            std::swap(pileOrder[i], pileOrder[random() % pileOrder.size()]);
        for (int p : pileOrder) {
            const auto& pile = piles[static_cast<size_t>(p)];
            if (row >= static_cast<int>(pile.size())) continue;
            order.push_back(pile[static_cast<size_t>(row)]);
            // The clips form two sets of four, indexed by pile, and a coin flip picks the set:
            // pile 2 gets clip 2 or 6. An index past the list gives an empty name, and that card
            // plays nothing.
            size_t clip = static_cast<size_t>(p) + ((random() & 1) ? 4 : 0);
            clipOf.push_back(clip < animations.size() ? animations[clip] : std::string());
        }
    }
    if (order.empty()) {
        if (done) done();
        return;
    }
    // Shared, because the timer's lambda cannot change its own captures and any copy of it must
    // advance the same counter.
    auto next = std::make_shared<size_t>(0);
    std::vector<engine::Ref<engine::Component>> cards(order.begin(), order.end());
    timer_ = engine::Timers::Every(
        ownerId(), CardInterval,
        [this, next, cards, clipOf, done] {
            const size_t i = (*next)++;
            if (i >= cards.size()) return;
            // A card destroyed during the run is skipped but still uses up its tick.
            if (auto* card = static_cast<TableCardView*>(cards[i].get())) {
                card->node()->SetAsLastSibling();
                auto* anim = card->node()->GetComponent<engine::Animator>();
                if (!anim && controller) {
                    anim = card->node()->AddComponent<engine::Animator>();
                    anim->SetController(controller);
                }
                if (anim && !clipOf[i].empty()) anim->Play(clipOf[i]);
            }
            // done follows the start of the last card's clip, not its end. Stopping comes first,
            // so a new run started by done keeps its timer.
            if (i + 1 == cards.size()) {
                StopCardsWinAnimation();
                if (done) done();
            }
        },
        engine::TimeKind::Scaled, 0);
}

// Halts only the cards still to come: clips already started play on, and done is not called.
void CardViewWinAnimationController::StopCardsWinAnimation() {
    if (timer_) engine::Timers::Cancel(timer_);
    timer_ = 0;
}

}  // namespace sol
