/*
 * Builds a see-through card and runs its hint animations from two cooperating parts. Tween
 * sequences set the timing and the goal opacity UI_Alpha, while Update moves the canvas group's
 * real alpha towards that goal frame by frame. A caller creates the view, gives it an id and an
 * owner, picks a look with one of the Show methods, then starts a glide or a blink. Both
 * animations end in OnMoveEnd, which hands the view back to its owner.
 */
#include "table/card_hint_view.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/scene/node.h"
#include "engine/time/time.h"
#include "table/table_layout.h"
#include "table/table_theme.h"

namespace sol {

using engine::Vec2;

CardHintView* CardHintView::Create(engine::Node* parent) {
    engine::Node* node = engine::Node::Create("moveHint", parent);
    node->rect().sizeDelta = {TableLayout::CardWidth, TableLayout::CardHeight};
    auto* view = node->AddComponent<CardHintView>();
    view->canvasGroup = node->AddComponent<engine::CanvasGroup>();
    view->canvasGroup->blocksRaycasts = false;
    auto child = [node](const char* name) {
        engine::Node* n = engine::Node::Create(name, node);
        n->rect().Stretch();
        return n;
    };
    const TableTheme& theme = TableTheme::Current();
    view->cardBackImg = child("CardBack")->AddComponent<engine::RawImage>();
    view->cardBackImg->texture = theme.back;
    view->cardFrontImg = child("CardFront")->AddComponent<engine::RawImage>();
    view->cardFrontImg->texture = theme.front;
    engine::Node* frame = child("Frame");
    frame->rect().sizeDelta = {12, 12};
    view->cardFrameImg = frame->AddComponent<engine::Image>();
    view->cardFrameImg->color = engine::Color::FromRGBA8(255, 236, 120, 110);
    engine::Node* blink = child("BlinkFrame");
    blink->rect().sizeDelta = {16, 16};
    view->blinkFrameImg = blink->AddComponent<engine::Image>();
    view->blinkFrameImg->color = engine::Color::FromRGBA8(255, 236, 120, 170);
    // Each call puts its node lowest, so the final order is blink, frame, back, front. The frames
    // lie under the card and show as a rim, since their sizeDelta makes them 12 and 16 units
    // larger than it.
    for (engine::Node* n : {frame, blink}) n->SetAsFirstSibling();
    for (engine::Graphic* g : std::initializer_list<engine::Graphic*>{
             view->cardBackImg, view->cardFrontImg, view->cardFrameImg, view->blinkFrameImg})
        g->raycastTarget = false;
    view->canvasGroup->alpha = 0;
    return view;
}

void CardHintView::Start() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (canvasGroup) canvasGroup->alpha = 0;
}

// Callbacks in both sequences capture this, so both are stopped before the component goes.
void CardHintView::OnDestroy() {
    _action.Kill(false);
    blink_.Kill(false);
}

// Reads id, so SetId has to come first; a later change of id needs another call.
void CardHintView::SetFrontImg() {
    const UvRect uv = TableLayout::GetCardFrontUvRect(id, TableLayout::CardWidth, TableLayout::CardHeight);
    if (cardFrontImg) cardFrontImg->uvRect = {uv.x, uv.y, uv.width, uv.height};
}

void CardHintView::ShowFront() {
    cardFrontImg->node()->SetActive(true);
    cardFrameImg->node()->SetActive(true);
    cardBackImg->node()->SetActive(false);
    blinkFrameImg->node()->SetActive(false);
}

void CardHintView::ShowBack() {
    cardBackImg->node()->SetActive(true);
    cardFrameImg->node()->SetActive(true);
    cardFrontImg->node()->SetActive(false);
    blinkFrameImg->node()->SetActive(false);
}

void CardHintView::OnlyShowBlinkFrame() {
    cardBackImg->node()->SetActive(false);
    cardFrameImg->node()->SetActive(false);
    cardFrontImg->node()->SetActive(false);
    blinkFrameImg->node()->SetActive(true);
}

void CardHintView::Update() {
    if (!isUseAlpha || !canvasGroup) return;
    float a = canvasGroup->alpha;
    if (a == UI_Alpha) return;
    // Each frame covers a share k of the remaining distance. With alphaSpeed 17 and a 0.02 s frame
    // k is 0.34, so alpha runs 0, 0.34, 0.56. The clamp keeps a long frame from overshooting.
    const float k = std::clamp(alphaSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    a += (UI_Alpha - a) * k;
    // Steps proportional to the distance would only creep closer, so the last hundredth is snapped
    // and the equality test above can then end the work.
    if (std::fabs(UI_Alpha - a) <= 0.01f) a = UI_Alpha;
    canvasGroup->alpha = a;
}

void CardHintView::_setFadeIn() {
    isUseAlpha = true;
    UI_Alpha = 1;
    // 0.3 s / 0.02 gives 15, and 255 / 15 a speed of 17: at 0.02 s frames the ghost is fully
    // visible after 12 frames, within the 0.3 s wait before it moves.
    alphaSpeed = 255.0f / (TIME_MOVE_HINT_BEFORE_MOVE / 0.02f);
}

void CardHintView::ChangeToAfterAlpha() { alphaSpeed = 255.0f / (TIME_MOVE_HINT_END_WAIT / 0.02f); }

// Stops the glide without reaching OnMoveEnd, so the owner isn't told; blink_ is left alone.
void CardHintView::KillAction() {
    if (_action.IsActive()) _action.Kill(false);
    _action = {};
}

void CardHintView::AppendMove(engine::Sequence& s, Vec2 endPosition) {
    engine::Node* n = node();
    // The glide starts from wherever the ghost is when the wait ends.
    auto from = std::make_shared<std::optional<Vec2>>();
    // The start point sits behind a shared pointer, so copies of this lambda share the one
    // captured on the first tick.
    s.Append(engine::Tweens::Value(ownerId(), 0, 1, TIME_MOVE_HINT, [n, from, endPosition](float t) {
                 if (!*from) *from = n->rect().anchoredPosition;
                 n->rect().anchoredPosition = engine::Lerp(**from, endPosition, t);
             }).SetEase(engine::Ease::OutCubic));
    s.AppendCallback([this] {
        ChangeToAfterAlpha();
        SetAlpha0();
    });
    // Leaves the fade-out time to finish before the owner is asked to remove the ghost.
    s.AppendInterval(TIME_MOVE_HINT_END_WAIT);
    s.OnComplete([this] { OnMoveEnd(); });
}

void CardHintView::DoHintMoveAndDesdroySelfAction(Vec2 endPosition) {
    KillAction();
    _setFadeIn();
    _action = engine::Tweens::NewSequence(ownerId());
    _action.AppendInterval(TIME_MOVE_HINT_BEFORE_MOVE);
    AppendMove(_action, endPosition);
}

void CardHintView::DoHintMoveAndDesdroySelfActionBeforeWait(Vec2 endPosition, int waitTimes) {
    KillAction();
    _action = engine::Tweens::NewSequence(ownerId());
    // Each wait is 0.3 + 0.6 * 0.5 = 0.6 s, so waitTimes 2 delays the fade-in by 1.2 s and 0 adds
    // no delay. Ghosts with rising counts follow one another.
    _action.AppendInterval((TIME_MOVE_HINT_BEFORE_MOVE + TIME_MOVE_HINT * 0.5) * waitTimes);
    _action.AppendCallback([this] { _setFadeIn(); });
    _action.AppendInterval(TIME_MOVE_HINT_BEFORE_MOVE);
    AppendMove(_action, endPosition);
}

// Two rounds of 0.2 s on and 0.2 s off, 0.8 s in all. The callbacks change just the goal; Update
// does the fading at speed 25.5.
void CardHintView::DoFrameBlinkAction() {
    isUseAlpha = true;
    alphaSpeed = 255.0f / (TIME_RESET_BLINK / 0.02f);
    blink_ = engine::Tweens::NewSequence(ownerId());
    for (int i = 0; i < 2; ++i) {
        blink_.AppendCallback([this] { SetAlpha1(); });
        blink_.AppendInterval(TIME_RESET_BLINK);
        blink_.AppendCallback([this] { SetAlpha0(); });
        blink_.AppendInterval(TIME_RESET_BLINK);
    }
    blink_.OnComplete([this] { OnMoveEnd(); });
}

void CardHintView::OnMoveEnd() {
    // The handle is dropped first because the owner may destroy this view during the call; nothing
    // may touch members after it.
    _action = {};
    if (controller) controller->RemoveOneMoveHintCardView(this);
}

}  // namespace sol
