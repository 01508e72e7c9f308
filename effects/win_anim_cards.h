#pragma once
// Small steps the card-flight animations share: lifting a card under the table root, and the
// move, scale and fade tweens they run on the host.
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "table/table_card_view.h"

namespace sol::winanim {

// Under the table root, where it is on screen, at `index` (last when negative).
inline void LiftCard(TableCardView* v, engine::Node* root, int index = -1) {
    engine::Node* n = v->node();
    v->KillTween();
    n->SetParent(root, true);
    if (index < 0) n->SetAsLastSibling();
    else n->SetSiblingIndex(index);
}

inline engine::Tween MoveTo(engine::OwnerId owner, engine::Node* n, engine::Vec2 from, engine::Vec2 to,
                            float seconds) {
    return engine::Tweens::Move(owner, {from.x, from.y}, {to.x, to.y}, seconds, [n](engine::Float2 p) {
        n->rect().anchoredPosition = {p.x, p.y};
    });
}

inline engine::Tween ScaleTo(engine::OwnerId owner, engine::Node* n, float to, float seconds) {
    const engine::Vec2 s = n->rect().scale;
    return engine::Tweens::Scale(owner, {s.x, s.y}, {to, to}, seconds, [n](engine::Float2 v) {
        n->rect().scale = {v.x, v.y};
    });
}

// The picture on the card's first child.
inline engine::Graphic* FirstChildPicture(engine::Node* card) {
    engine::Node* first = card->GetChild(0);
    if (!first) return nullptr;
    if (auto* raw = first->GetComponent<engine::RawImage>()) return raw;
    return first->GetComponent<engine::Image>();
}

inline engine::Tween FadeFirstChild(engine::OwnerId owner, engine::Node* card, float seconds) {
    engine::Graphic* g = FirstChildPicture(card);
    if (!g) return engine::Tweens::Value(owner, 0, 1, seconds, [](float) {});
    return engine::Tweens::Fade(owner, g->color.a, 0, seconds, [g](float a) { g->color.a = a; });
}

}  // namespace sol::winanim
