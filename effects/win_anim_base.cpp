#include "effects/win_anim_base.h"

#include <cmath>

#include "engine/tween/tween.h"
#include "table/table_card_view.h"

namespace sol {

engine::RoutineHandle WinAnimBase::Play(const WinPiles& p, int id, std::function<void()> end, int resId,
                                        engine::Component* host) {
    animId = id;
    piles = p;
    onEnd = std::move(end);
    return engine::Routines::Start(host->ownerId(), PlayRoutine(host->node(), resId, host));
}

engine::RoutineHandle WinAnimBase::Finish(engine::Component* host) {
    return engine::Routines::Start(host->ownerId(), FadeOut(host->node(), host));
}

void WinAnimBase::InvokeEnd() {
    if (onEnd) onEnd();
}

engine::Routine WinAnimBase::FadeOut(engine::Node*, engine::Component* host) {
    for (int row = 12; row >= 0; --row) {
        for (const auto& pile : piles) {
            if (row >= static_cast<int>(pile.size())) continue;
            TableCardView* v = pile[static_cast<size_t>(row)];
            for (engine::RawImage* img : {v->cardFrontImg, v->cardBackImg}) {
                if (!img) continue;
                engine::Tweens::Fade(host->ownerId(), img->color.a, 0, FadeSeconds,
                                     [img](float a) { img->color.a = a; });
            }
        }
    }
    co_await engine::WaitSeconds{FadeSeconds};
    OnFadedOut();
}

engine::Routine WinAnimTweenSequence::PlayRoutine(engine::Node*, int, engine::Component* host) {
    static constexpr engine::Vec2 kPoints[4] = {{-420, 300}, {-140, 420}, {140, 420}, {420, 300}};
    engine::Sequence last;
    bool any = false;
    for (int row = 12; row >= 0; --row) {
        for (size_t p = 0; p < piles.size() && p < 4; ++p) {
            if (row >= static_cast<int>(piles[p].size())) continue;
            TableCardView* v = piles[p][static_cast<size_t>(row)];
            engine::Node* n = v->node();
            const engine::Vec2 home = v->Position();
            const engine::Vec2 peak = kPoints[p];
            v->KillTween();
            v->SetRootParentTop();
            engine::Sequence s = engine::Tweens::NewSequence(host->ownerId());
            s.Append(engine::Tweens::Value(host->ownerId(), 0, 1, LeapSeconds, [n, home, peak](float t) {
                         n->rect().anchoredPosition = engine::Lerp(home, peak, t);
                         n->rect().rotation = 360 * t;
                     }).SetEase(engine::Ease::OutQuad));
            s.Append(engine::Tweens::Value(host->ownerId(), 0, 1, LeapSeconds, [n, home, peak](float t) {
                         n->rect().anchoredPosition = engine::Lerp(peak, home, t);
                         n->rect().rotation = 0;
                     }).SetEase(engine::Ease::InQuad));
            last = s;
            any = true;
        }
        co_await engine::WaitSeconds{RowInterval};
    }
    if (any) co_await engine::WaitUntil{[last] { return !last.IsActive(); }};
    InvokeEnd();
}

}  // namespace sol
