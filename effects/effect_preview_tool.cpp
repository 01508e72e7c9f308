/*
 * Builds a full deck on four foundations and plays one win animation over it while a text counts
 * the time. Open makes the covering node and calls Enable, which can be called again to restart:
 * it clears the last run, lays out new cards, creates the effect and starts the clock. The
 * effect's end callback sets ended_, which stops the clock.
 */
#include "effects/effect_preview_tool.h"

#include <cmath>
#include <cstdio>

#include "effects/fly_card_anims.h"
#include "effects/win_anim_factory.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "foundation/log/kp_log.h"
#include "table/table_card_view.h"
#include "table/table_layout.h"
#include "table/table_theme.h"

namespace sol {

int EffectPreviewTool::ResourceOf(int t) {
    switch (t) {
        case 1:
            return 31002;
        case 2:
        case 3:
            return 31001;
        case 4:
            return 31005;
        case 5:
            return 31006;
        case 11:
            return 22001;
        default:
            return 0;
    }
}

// Tools 2 and 3 share a type and a resource and differ only in a flag that Enable sets. A new tool
// needs a case here and in ResourceOf, which decides whether the tool is known at all.
int EffectPreviewTool::TypeOf(int t) {
    switch (t) {
        case 1:
            return 1;
        case 2:
        case 3:
            return 2;
        case 4:
            return 4;
        case 5:
            return 5;
        case 11:
            return 11;
        default:
            return 0;
    }
}

EffectPreviewTool* EffectPreviewTool::Open(engine::Node* canvas, int tool) {
    if (ResourceOf(tool) == 0) {
        KPLog::LogError("effect preview: no tool " + std::to_string(tool));
        return nullptr;
    }
    engine::Node* root = engine::Node::Create("EffectPreview", canvas);
    root->rect().Stretch();
    root->AddComponent<engine::Image>()->color = engine::Color::FromRGBA8(18, 70, 40);
    auto* t = root->AddComponent<EffectPreviewTool>();
    t->tool = tool;
    t->Enable();
    return t;
}

void EffectPreviewTool::ClearCards() {
    // The cards go at once, wherever the effect moved them, so a second enabling never shows two sets.
    engine::Routines::StopAll(ownerId());
    // Must come before anim_.reset(): completion callbacks of the effects' tweens hold a bare
    // pointer to the animation.
    engine::Tweens::KillAll(ownerId());
    anim_.reset();
    std::vector<TableCardView*> made;
    // Searched from the preview's node and not from panel_, since an effect may have moved cards
    // out of the panel.
    node()->GetComponentsInChildren(made, true);
    for (TableCardView* v : made) engine::Destroy(v->node());
    if (panel_) engine::Destroy(panel_);
    panel_ = nullptr;
    cards_.clear();
}

void EffectPreviewTool::Enable() {
    engine::Tweens::SetCapacity(200, 200);
    ClearCards();
    ended_ = false;
    timeTotal_ = 0;
    // WinAnimTweenSequence finds "CardPanel" and the "ResetBtn" inside it by these names and gives
    // up without them. The button stands at the stock, where that effect sends its cards.
    panel_ = engine::Node::Create("CardPanel", node());
    panel_->rect().sizeDelta = {engine::Scene::kDesignWidth, engine::Scene::kDesignHeight};
    engine::Node* reset = engine::Node::Create("ResetBtn", panel_);
    reset->rect().sizeDelta = {TableLayout::CardWidth, TableLayout::CardHeight};
    reset->rect().anchoredPosition = TableLayout::StockPosition();
    const TableTheme& theme = TableTheme::Current();
    WinPiles piles(4);
    for (int p = 0; p < 4; ++p)
        for (int n = 0; n < 13; ++n) {
            // Ids run by rank and then by suit: pile 2 at n = 12 gets 2 + 48 = 50. Each pile is
            // filled from the bottom up, so index 12 is its top card.
            TableCardView* v = TableCardView::Create(panel_, CardModel::FromId(p + 4 * n));
            v->ResetAppearance(theme);
            v->isShowingBack = false;
            v->OnlyShowFront();
            v->SetPosition(TableLayout::FoundationPosition(p));
            piles[static_cast<size_t>(p)].push_back(v);
            cards_.push_back(v);
        }
    // Made once and kept by ClearCards, so a restart only sets it back to "0".
    if (!timeText_) {
        engine::Node* t = engine::Node::Create("Time", node());
        t->rect().anchorMin = t->rect().anchorMax = {0.5f, 0};
        t->rect().sizeDelta = {600, 120};
        t->rect().anchoredPosition = {0, 160};
        timeText_ = t->AddComponent<engine::Text>();
        timeText_->settings.fontSize = 72;
        timeText_->settings.alignH = engine::TextAlignH::Center;
        timeText_->raycastTarget = false;
    }
    timeText_->SetText("0");
    // The 3D effects draw under the camera object; a preview without the table brings its own.
    if (!engine::Scene::Instance().FindWithTag("MainCamera")) {
        engine::Node* camera = engine::Node::Create("MainCamera", node());
        camera->SetTag("MainCamera");
        camera->rect().Stretch();
    }
    anim_ = CreateWinAnim(TypeOf(tool));
    // The flag has to be set before Play, as the effect reads it while building its sequences.
    if (auto* seq = dynamic_cast<WinAnimTweenSequence*>(anim_.get()); seq && tool == 3)
        seq->scaleBack = false;
    // With no effect the cards stay where they are and the clock does not start.
    if (!anim_) return;
    anim_->Play(
        piles, 0, [this] { ended_ = true; }, ResourceOf(tool), this);
    engine::Routines::Start(ownerId(), TimeRoutine());
}

engine::Routine EffectPreviewTool::TimeRoutine() {
    while (!ended_) {
        co_await engine::WaitSeconds{TIME_INTERVAL};
        // Checked again after the wait, so the step during which the effect ended is not counted.
        // An effect that ends after 1 s has seen steps at 0.21, 0.42, 0.63 and 0.84, and the text
        // stays at 0.84.
        if (ended_) break;
        timeTotal_ += TIME_INTERVAL;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", std::round(timeTotal_ * 100) / 100);
        if (timeText_) timeText_->SetText(buf);
    }
}

void EffectPreviewTool::Update() {}

void EffectPreviewTool::OnDestroy() {
    engine::Routines::StopAll(ownerId());
    // Done here, while anim_ still exists, because tween callbacks point into it.
    engine::Tweens::KillAll(ownerId());
}

}  // namespace sol
