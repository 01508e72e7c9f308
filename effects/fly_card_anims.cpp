/*
 * Three win animations written as coroutines that walk the four foundations from the top row down.
 * Each first waits for its parameter document, sets loaded, then starts the cards at intervals and
 * reports through InvokeEnd. FlyCardAnim01 sends cards after a moving pole, WinAnimTweenSequence
 * throws each row to four peaks and on to the stock button, and FlyCardAnim03 plays a clip on each
 * card where it lies. Tweens are made under the host's owner id, so the host can kill them all at
 * once.
 */
#include "effects/fly_card_anims.h"

#include "effects/win_anim_cards.h"
#include "effects/win_anim_picker.h"
#include "engine/anim/animator.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

constexpr const char* kClip = "default";
// Where the four piles leap to when the parameters name no points.
constexpr engine::Vec2 kDefaultPeaks[4] = {{-420, 300}, {-140, 420}, {140, 420}, {420, 300}};

// Returns null when there is no clip, so callers must test the result before playing. An animator
// already on the node is reused.
engine::Animator* GiveClip(engine::Node* n, const engine::AnimClip* clip, bool loop) {
    if (!clip) return nullptr;
    auto* a = n->GetComponent<engine::Animator>();
    if (!a) a = n->AddComponent<engine::Animator>();
    a->AddClip(kClip, *clip, loop);
    return a;
}

// A document that did not load becomes an empty object, so the parameters are still built, from
// whatever FromJson does without keys.
nlohmann::json DocOrEmpty(const std::shared_ptr<std::optional<nlohmann::json>>& doc) {
    return *doc ? **doc : nlohmann::json::object();
}

}  // namespace

engine::Routine FlyCardAnim01::PlayRoutine(engine::Node* root, int resId, engine::Component* host) {
    auto doc = std::make_shared<std::optional<nlohmann::json>>();
    co_await LoadParams(resId, doc);
    params = Effect01Params::FromJson(DocOrEmpty(doc));
    loaded = true;
    const engine::OwnerId owner = host->ownerId();
    // Points into params, which therefore must not be reassigned while the routine is running.
    const engine::AnimClip* clip = params.AnimationClip ? &*params.AnimationClip : nullptr;

    pole = engine::Node::Create("PoleObj", root);
    pole->rect().anchoredPosition = params.StartPoint;
    engine::Animator* poleClip = GiveClip(pole, clip, true);
    // The pole gets a head start of one interval before the first card leaves.
    co_await engine::WaitSeconds{params.IntervalTime};
    if (poleClip) poleClip->PlayClip(kClip, params.HeadSpeed, 0);

    engine::Sequence last;
    for (int row = 12; row >= 0; --row) {
        for (size_t p = 0; p < piles.size() && p < 4; ++p) {
            // Piles may be shorter than 13 cards; rows they lack are passed over without a wait.
            if (row >= static_cast<int>(piles[p].size())) continue;
            TableCardView* v = piles[p][static_cast<size_t>(row)];
            engine::Node* n = v->node();
            winanim::LiftCard(v, root);
            engine::Animator* own = GiveClip(n, clip, true);
            winanim::ScaleTo(owner, n, params.ScaleSize, params.MoveTime);
            // Read now and not in the callback: the card flies to where the pole is at this
            // moment, so its clip has to start at the same time, say 1.5 s in. By the time the
            // callback runs the pole has moved on and may be destroyed.
            const float poleTime = poleClip ? poleClip->stateTime() : 0;
            engine::Tween move = winanim::MoveTo(owner, n, n->rect().anchoredPosition,
                                                 pole->rect().anchoredPosition, params.MoveTime);
            // The card takes up the pole's path from where the pole was when it left.
            move.OnComplete([own, poleTime] {
                if (own) own->PlayClip(kClip, 1, poleTime);
            });
            // Each card takes MoveTime + LifeTime + FadeTime from its own start. As this is the
            // same for all, the card that starts last also finishes last, and its sequence can
            // stand for the end of the whole effect.
            engine::Sequence s = engine::Tweens::NewSequence(owner);
            s.Append(move);
            s.AppendInterval(params.LifeTime);
            s.Append(winanim::FadeFirstChild(owner, n, params.FadeTime));
            last = s;
            co_await engine::WaitSeconds{params.IntervalTime};
        }
    }
    // No later card needs a target, and cards already in flight took the pole's position and time
    // by value.
    engine::Destroy(pole);
    pole = nullptr;
    last.OnComplete([this] { InvokeEnd(); });
}

void FlyCardAnim01::OnFadedOut() {
    // Removes the pole when the routine has not got that far; the null test avoids destroying it
    // twice.
    if (pole) engine::Destroy(pole);
    pole = nullptr;
}

engine::Routine WinAnimTweenSequence::PlayRoutine(engine::Node* root, int resId, engine::Component* host) {
    auto doc = std::make_shared<std::optional<nlohmann::json>>();
    co_await LoadParams(resId, doc);
    const nlohmann::json j = DocOrEmpty(doc);
    params = Effect02Params::FromJson(j);
    loaded = true;
    const engine::OwnerId owner = host->ownerId();

    engine::Node* panel = root->Find("CardPanel");
    engine::Node* reset = panel ? panel->Find("ResetBtn") : nullptr;
    if (!reset) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "win animation {0}: no CardPanel/ResetBtn",
                        animId);
        co_return;
    }
    const int resetIndex = reset->GetSiblingIndex();
    // Moved under root just long enough to read its place in the coordinates the cards fly in,
    // then returned to its panel and its former sibling slot.
    reset->SetParent(root, true);
    params.EndPoint = reset->rect().anchoredPosition;
    reset->SetParent(panel, true);
    reset->SetSiblingIndex(resetIndex);

    if (params.StartPoint.empty())
        params.StartPoint.assign(std::begin(kDefaultPeaks), std::end(kDefaultPeaks));
    // A document that lists clips needs one per pile; one without plays the moves alone.
    const bool withClips = j.contains("AnimationClip");
    // The loop below indexes both lists by pile, up to 3, so a shorter list would be read past its
    // end.
    if (params.StartPoint.size() < 4 || (withClips && params.AnimationClip.size() < 4)) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay,
                        "win animation {0}: fewer than four clips or points", animId);
        co_return;
    }

    // Counted once before the first lift, so every card is lifted with the same number.
    const int n0 = root->childCount();
    engine::Sequence last;
    for (int row = 12; row >= 0; --row) {
        for (size_t i = 0; i < piles.size() && i < 4; ++i) {
            if (row >= static_cast<int>(piles[i].size())) continue;
            TableCardView* v = piles[i][static_cast<size_t>(row)];
            engine::Node* n = v->node();
            winanim::LiftCard(v, root, n0);
            // Not looped: the clip plays once from the peak, and AnimTime is the pause left for
            // it.
            engine::Animator* own = GiveClip(n, withClips ? &params.AnimationClip[i] : nullptr, false);
            winanim::ScaleTo(owner, n, params.ScaleSize, params.MoveTime);
            engine::Tween toStart =
                winanim::MoveTo(owner, n, n->rect().anchoredPosition, params.StartPoint[i], params.MoveTime);
            toStart.OnComplete([own] {
                if (own) own->PlayClip(kClip);
            });
            engine::Sequence s = engine::Tweens::NewSequence(owner);
            s.Append(toStart);
            s.AppendInterval(params.AnimTime);
            s.Append(winanim::MoveTo(owner, n, params.StartPoint[i], params.EndPoint, params.MoveTime));
            if (scaleBack)
                s.Insert(params.AnimTime + params.MoveTime,
                         engine::Tweens::Scale(owner, {params.ScaleSize, params.ScaleSize}, {1, 1},
                                               params.MoveTime, [n](engine::Float2 v) {
                                                   n->rect().scale = {v.x, v.y};
                                               }));
            last = s;
        }
        // One wait per row, outside the pile loop, so the four cards of a row leave together.
        co_await engine::WaitSeconds{params.IntervalTime};
    }
    last.OnComplete([this] { InvokeEnd(); });
}

engine::Routine FlyCardAnim03::PlayRoutine(engine::Node*, int resId, engine::Component*) {
    auto doc = std::make_shared<std::optional<nlohmann::json>>();
    co_await LoadParams(resId, doc);
    params = Effect03Params::FromJson(DocOrEmpty(doc));
    loaded = true;
    for (int row = 12; row >= 0; --row) {
        for (size_t p = 0; p < piles.size() && p < 4; ++p) {
            if (row >= static_cast<int>(piles[p].size())) continue;
            // Each pile owns two neighbouring clips and a draw picks one: pile 2 plays clip 4 or
            // 5. Four piles therefore need eight clips.
            const size_t c = 2 * p + (WinAnimPicker::Instance().Draw() < 0.5f ? 0 : 1);
            if (c >= params.AnimationClip.size()) {
                KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "win animation {0}: no clip {1}",
                                animId, static_cast<int>(c));
                co_return;
            }
            TableCardView* v = piles[p][static_cast<size_t>(row)];
            // Ends the card's own tween first, so that it does not move the card while the clip
            // plays.
            v->KillTween();
            if (engine::Animator* a = GiveClip(v->node(), &params.AnimationClip[c], false))
                a->PlayClip(kClip);
            co_await engine::WaitSeconds{params.IntervalTime};
        }
    }
    // The loop has only waited one interval since the last card began, so this gives its clip time
    // to play before the end is reported.
    co_await engine::WaitSeconds{params.AnimTime};
    InvokeEnd();
}

}  // namespace sol
