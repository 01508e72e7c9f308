/*
 * Draws one card of the table, animates it and turns pointer events into calls on the game area.
 * Moves and flips go through NewSequence, which stops the running sequence first, so currentTween
 * is the one that drives the card's position and width. The logical side, isShowingBack, is kept
 * apart from the picture on show, which ApplyFaceNow switches halfway through a flip when the card
 * is at zero width. Completion callbacks report back to the game area. A press must pass CanTouch
 * and records the drag offsets that later drag events rely on.
 */
#include "table/table_card_view.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/input/event_trigger.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/node.h"
#include "engine/tween/ease.h"
#include "table/game_area_controller.h"
#include "table/table_layout.h"
#include "table/table_services.h"
#include "table/table_theme.h"

namespace sol {

using engine::Float2;
using engine::Tweens;
using engine::Vec2;

// The child names must stay as they are, because Bind finds the two pictures by them.
TableCardView* TableCardView::Create(engine::Node* parent, const CardModel& model) {
    engine::Node* node = engine::Node::Create("Hint", parent);
    node->rect().sizeDelta = {TableLayout::CardWidth, TableLayout::CardHeight};
    engine::Node* back = engine::Node::Create("CardBack", node);
    back->rect().Stretch();
    back->AddComponent<engine::RawImage>();
    engine::Node* front = engine::Node::Create("CardFront", node);
    front->rect().Stretch();
    front->AddComponent<engine::RawImage>();
    return Bind(node, model);
}

// Returns nullptr before changing the node if either child or its RawImage is missing. A bound
// card first shows its back picture.
TableCardView* TableCardView::Bind(engine::Node* node, const CardModel& model) {
    engine::Node* back = node->Find("CardBack");
    engine::Node* front = node->Find("CardFront");
    auto* backImg = back ? back->GetComponent<engine::RawImage>() : nullptr;
    auto* frontImg = front ? front->GetComponent<engine::RawImage>() : nullptr;
    if (!backImg || !frontImg) return nullptr;
    node->SetName("Hint");
    auto* view = node->AddComponent<TableCardView>(model);
    view->cardBackImg = backImg;
    view->cardFrontImg = frontImg;
    view->ApplyFaceNow(true);
    auto* trigger = node->AddComponent<engine::EventTrigger>();
    trigger->Add(engine::EventTriggerType::PointerDown,
                 [view](engine::PointerEventData& e) { view->OnCardDown(e); });
    trigger->Add(engine::EventTriggerType::Drag,
                 [view](engine::PointerEventData& e) { view->OnCardDrag(e); });
    trigger->Add(engine::EventTriggerType::PointerUp,
                 [view](engine::PointerEventData& e) { view->OnCardUp(e); });
    TableServices::Effects().AttachCard(*view);
    return view;
}

void TableCardView::Start() {}

void TableCardView::OnDestroy() {
    // The tween steps and callbacks hold raw pointers to this view and its nodes, so they must not
    // outlive it.
    currentTween.Kill(false);
    shakeTween_.Kill(false);
}

void TableCardView::ResetAppearance(const TableTheme& theme) {
    if (cardFrontImg) {
        cardFrontImg->texture = theme.front;
        // The theme has one front texture for the whole deck, and the card's id picks its
        // rectangle in it. The back uses its full texture.
        const UvRect uv = TableLayout::GetCardFrontUvRect(card.id);
        cardFrontImg->uvRect = {uv.x, uv.y, uv.width, uv.height};
    }
    if (cardBackImg) {
        cardBackImg->texture = theme.back;
        cardBackImg->uvRect = {0, 0, 1, 1};
    }
}

// Changes only the picture. isShowingBack stays as it is, so the two may differ while a flip runs;
// KillTween brings them together again.
void TableCardView::ApplyFaceNow(bool back) {
    shownBack_ = back;
    if (cardBackImg) cardBackImg->node()->SetActive(back);
    if (cardFrontImg) cardFrontImg->node()->SetActive(!back);
}

void TableCardView::Reset() {
    // Comes first so that no running tween can write scale or position over the values restored
    // below.
    KillTween();
    TableServices::Effects().RemoveMoveResultAnimation(*this);
    engine::Node* n = node();
    // A win animation may have lifted the card out of the card panel, faded its pictures and
    // given it a clip; the next deal must find it whole.
    if (engine::Node* panel = GetRootParentCardView(); panel && n->parent() != panel)
        n->SetParent(panel, false);
    if (auto* clip = n->GetComponent<engine::Animator>()) {
        clip->SetController(nullptr);  // still there until the frame ends: it must not pose the card
        engine::Destroy(clip);
    }
    if (auto* group = n->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
    n->rect().scale = {1, 1};
    n->rect().rotation = 0;
    if (cardFrontImg) cardFrontImg->color = engine::Color::White();
    if (cardBackImg) cardBackImg->color = engine::Color::White();
    // Only the alpha is restored here, so any other child pictures keep their tint.
    for (const auto& child : n->children()) {
        if (auto* raw = child->GetComponent<engine::RawImage>()) raw->color.a = 1;
        if (auto* img = child->GetComponent<engine::Image>()) img->color.a = 1;
    }
    isMoving = false;
    isDragging = false;
}

void TableCardView::SetRootParentTop() {
    if (node()) node()->SetAsLastSibling();
}

void TableCardView::SetTopSibling() {
    if (!gameArea || positionStatus != CardAreaType::SOLITAIRE) {
        SetRootParentTop();
        return;
    }
    // Each call puts its card above the one before, so the run keeps its own order while rising
    // above the rest of the panel.
    for (CardView* v : gameArea->Rules().GetMovingRun(this))
        static_cast<TableCardView*>(v)->SetRootParentTop();
}

// A card docks after one that is exactly one rank higher and of a different colour, such as rank 6
// after rank 7. A null card gives false.
bool TableCardView::CanDockAfter(const TableCardView* other) const {
    return other && other->card.rank == card.rank + 1 && other->card.colour != card.colour;
}

Vec2 TableCardView::GetOriginalPosition() const {
    switch (positionStatus) {
        case CardAreaType::SOLITAIRE:
            // A column slot depends on the faces of the table's column; a card off a table has none.
            return gameArea ? TableLayout::TableauCardPosition(column, row, gameArea->Data()) : kNoPosition;
        case CardAreaType::REVEALED:
            // This is the waste's single base position, whatever the card's place in the pile.
            return TableLayout::WastePosition();
        case CardAreaType::RESULT:
            return TableLayout::FoundationPosition(column);
        default:
            return kNoPosition;
    }
}

engine::Node* TableCardView::GetRootParentCardView() const {
    return gameArea ? gameArea->GetCardRoot() : nullptr;
}

Vec2 TableCardView::Position() const { return node()->rect().anchoredPosition; }

void TableCardView::SetPosition(Vec2 p) { node()->rect().anchoredPosition = p; }

void TableCardView::KillTween() {
    if (currentTween.IsActive()) currentTween.Kill(false);
    currentTween = {};
    // A flip cut off midway leaves the card narrowed and perhaps showing the wrong side, so width
    // and picture are put back. The position is left alone, and a following move starts from where
    // the card is now.
    if (node()) node()->rect().scale = {1, 1};
    ApplyFaceNow(isShowingBack);
    isMoving = false;
}

// The start point is read when the tween is built, not when it begins to play. A move placed after
// a delay still starts from the position the card had at this call.
engine::Tween TableCardView::MoveTween(Vec2 to, float seconds) {
    engine::Node* n = node();
    return Tweens::Move(ownerId(), Float2{Position().x, Position().y}, Float2{to.x, to.y}, seconds,
                        [n](Float2 p) {
                            n->rect().anchoredPosition = {p.x, p.y};
                        })
        .SetEase(engine::Ease::OutCubic);
}

// The starting width is also read at build time. After NewSequence it is 1, which suits the
// closing half of a flip but not the opening half.
engine::Tween TableCardView::ScaleXTween(float to, float seconds) {
    engine::Node* n = node();
    return Tweens::Value(ownerId(), n->rect().scale.x, to, seconds, [n](float x) { n->rect().scale.x = x; })
        .SetEase(engine::Ease::Linear);
}

// Stops the old sequence, then records where the new one will end and which side it will show.
// KillTween also clears isMoving and shows the logical side, so callers must set isMoving or
// another picture after this call, not before.
engine::Sequence TableCardView::NewSequence(Vec2 target, bool targetBack) {
    KillTween();
    tweenTarget_ = target;
    tweenBack_ = targetBack;
    currentTween = Tweens::NewSequence(ownerId());
    return currentTween;
}

void TableCardView::StartMoveTween(Vec2 position, std::function<void()> done) {
    engine::Sequence s = NewSequence(position, isShowingBack);
    // Set after NewSequence, which clears it. While it is true CanTouch refuses the card.
    isMoving = true;
    SetRootParentTop();
    s.Append(MoveTween(position, TIME_MOVE));
    s.OnComplete(std::move(done));
}

void TableCardView::DoMoveAction(Vec2 position) {
    StartMoveTween(position, [this] { AllMoveEndCallback(); });
}

void TableCardView::DoMoveToResultAction(Vec2 position) {
    StartMoveTween(position, [this] {
        // The move is finished and reported to the game area before the effects start on the
        // landed card.
        AllMoveEndCallback();
        TableServices::Effects().PlayMoveResultAnimation(*this);
        TableServices::Effects().OnEvent(TableEvent::CardMoveToResultAreaEnd);
    });
}

void TableCardView::DoRevealAndMoveAction(Vec2 position) {
    engine::Sequence s = NewSequence(position, false);
    SetRootParentTop();
    const float half = TIME_REVEAL / 2;
    // The logical side may already be the front, and NewSequence has just shown it, so the back is
    // put on again for the flip to start from.
    ApplyFaceNow(true);
    s.Insert(0, MoveTween(position, TIME_REVEAL_MOVE));
    s.Insert(0, ScaleXTween(0, half));
    s.InsertCallback(half, [this] { ApplyFaceNow(false); });
    engine::Node* n = node();
    // The opening half names 0 as its start because ScaleXTween would read the present width,
    // still 1. At a TIME_REVEAL of 0.26 the card narrows until 0.13, changes picture there and is
    // full width again at 0.26.
    s.Insert(half, Tweens::Value(ownerId(), 0, 1, half, [n](float x) {
                       n->rect().scale.x = x;
                   }).SetEase(engine::Ease::Linear));
    s.OnComplete([this] { AllMoveEndCallback(); });
}

// Used by both the gather and the deal-out of the shuffle. Only the picture turns; isShowingBack
// and the move-end flag are untouched, and the end is reported through done alone.
void TableCardView::DoShuffleFlipMoveAction(Vec2 position, float seconds, bool endBack,
                                            std::function<void()> done) {
    engine::Sequence s = NewSequence(position, endBack);
    isMoving = true;
    SetRootParentTop();
    // The flip's length does not depend on seconds. At the default 0.16 the picture changes at
    // 0.08 and the flip is over at 0.16, while a gather of 0.5 seconds is still moving.
    const float half = TIME_SEND_CARD_REVEAL / 2;
    s.Insert(0, MoveTween(position, seconds));
    s.Insert(0, ScaleXTween(0, half));
    s.InsertCallback(half, [this, endBack] { ApplyFaceNow(endBack); });
    engine::Node* n = node();
    s.Insert(half, Tweens::Value(ownerId(), 0, 1, half, [n](float x) {
                       n->rect().scale.x = x;
                   }).SetEase(engine::Ease::Linear));
    s.OnComplete([this, done = std::move(done)] {
        // The state is cleared before done runs, because done may start the next shuffle step on
        // this same card. Clearing afterwards would drop the new sequence's handle and its
        // isMoving mark.
        currentTween = {};
        isMoving = false;
        if (done) done();
    });
}

void TableCardView::DoShuffleWiggleAction(Vec2 centre, float delay, std::function<void()> done) {
    engine::Sequence s = NewSequence(centre, tweenBack_);
    isMoving = true;
    engine::Node* n = node();
    // Each leg is given its start point, since MoveTween would read the card's present position
    // for all three. The first leg begins at the centre, so the card is expected to be there
    // already.
    auto leg = [this, n](Vec2 from, Vec2 to, float seconds) {
        return Tweens::Move(ownerId(), Float2{from.x, from.y}, Float2{to.x, to.y}, seconds,
                            [n](Float2 p) {
                                n->rect().anchoredPosition = {p.x, p.y};
                            })
            .SetEase(engine::Ease::OutCubic);
    };
    const Vec2 left{centre.x - kWiggleReach, centre.y};
    const Vec2 right{centre.x + kWiggleReach, centre.y};
    // The delay comes before the legs, which take 0.7 seconds together. The fifteenth card of a
    // pass waits 14 * 0.06 = 0.84 and so ends at 1.54.
    s.AppendInterval(delay);
    s.Append(leg(centre, left, 0.3f));
    s.Append(leg(left, right, 0.3f));
    s.Append(leg(right, centre, 0.1f));
    s.OnComplete([this, done = std::move(done)] {
        currentTween = {};
        isMoving = false;
        if (done) done();
    });
}

void TableCardView::UnDoRevealAndMoveAction(Vec2 position) {
    engine::Sequence s = NewSequence(position, true);
    // Half of the flip's length. With TIME_REVEAL at 0.26 it is 0.104, so the card is fully turned
    // at 0.208, before a move of 0.26 ends.
    const float d = TIME_REVEAL / 3 * 1.2f;
    // The flip must start from the front, whichever side NewSequence has just shown.
    ApplyFaceNow(false);
    s.Insert(0, MoveTween(position, TIME_REVEAL_MOVE));
    s.Insert(0, ScaleXTween(0, d));
    s.InsertCallback(d, [this] { ApplyFaceNow(true); });
    engine::Node* n = node();
    s.Insert(d, Tweens::Value(ownerId(), 0, 1, d, [n](float x) {
                    n->rect().scale.x = x;
                }).SetEase(engine::Ease::Linear));
    s.OnComplete([this] { AllMoveEndCallback(); });
}

// Slides a card without raising it or setting isMoving, so isMoving does not block touches
// meanwhile. The end reaches the game area only if the card was marked as needing a move-end
// report.
void TableCardView::DoNewRevealParentMoveAction(Vec2 position) {
    engine::Sequence s = NewSequence(position, isShowingBack);
    s.Append(MoveTween(position, TIME_REVEAL_MOVE));
    s.OnComplete([this] {
        currentTween = {};
        if (NeedMoveEndCallBack()) AllMoveEndCallback();
    });
}

void TableCardView::FlipCard(bool toFront) {
    // The logical side changes at once; the picture follows halfway through.
    if (toFront) {
        ShowFront();
    } else {
        ShowBack();
    }
    const Vec2 here = Position();
    // The recorded target is the present position, because stopping the old sequence leaves the
    // card where it was. NewSequence also shows the new logical side at once, which is why the old
    // picture has to be put back next.
    engine::Sequence s = NewSequence(here, !toFront);
    ApplyFaceNow(toFront);  // the side it showed before the flip
    const float d = TIME_REVEAL / 3 * 1.2f;
    s.Insert(0, ScaleXTween(0, d));
    s.InsertCallback(d, [this, toFront] { ApplyFaceNow(!toFront); });
    engine::Node* n = node();
    s.Insert(d, Tweens::Value(ownerId(), 0, 1, d, [n](float x) {
                    n->rect().scale.x = x;
                }).SetEase(engine::Ease::Linear));
    s.OnComplete([this] {
        currentTween = {};
        if (NeedMoveEndCallBack()) AllMoveEndCallback();
    });
}

// Deals one card after its delay. The one marked isLast turns face up on the way; the others land
// face down.
void TableCardView::DoMoveSendCardAction(Vec2 position, bool isLast, float delay) {
    engine::Sequence s = NewSequence(position, !isLast);
    ApplyFaceNow(true);
    s.AppendInterval(delay);
    // Raised only once the delay has passed, so cards come to the top in the order they set off.
    s.AppendCallback([this] { SetRootParentTop(); });
    s.Append(MoveTween(position, TIME_SEND_CARD_MOVE));
    if (isLast) {
        const float half = TIME_SEND_CARD_REVEAL / 2;
        // Inserted at fixed times because appending would put the flip after the move. With a
        // delay of 0.6 and the default times, the picture changes at 0.68 and both flip and move
        // end at 0.76.
        s.Insert(delay, ScaleXTween(0, half));
        s.InsertCallback(delay + half, [this] { ApplyFaceNow(false); });
        engine::Node* n = node();
        s.Insert(delay + half, Tweens::Value(ownerId(), 0, 1, half, [n](float x) {
                                   n->rect().scale.x = x;
                               }).SetEase(engine::Ease::Linear));
    }
    s.OnComplete([this] {
        currentTween = {};
        OnSendActionEnd();
    });
}

void TableCardView::AllMoveEndCallback() {
    currentTween = {};
    isMoving = false;
    if (NeedMoveEndCallBack()) {
        // The flag is cleared before the report, so a move is counted once, and a flag set again
        // during OneCardMoveEnd survives.
        SetNeedMoveEndCallBack(false);
        if (gameArea) gameArea->OneCardMoveEnd();
    }
}

void TableCardView::OnSendActionEnd() {
    if (gameArea) gameArea->OnCardDealt(this);
}

void TableCardView::OnDragRelease() {
    if (!gameArea) return;
    gameArea->PlaceAllCards(true);
}

void TableCardView::Shake() {
    if (TableServices::Effects().Shake(*this)) return;
    // Without the effects' shake clip a short sideways wobble of the face says "no move from here".
    shakeTween_.Kill(false);
    engine::Node* face = cardFrontImg ? cardFrontImg->node() : nullptr;
    if (!face) return;
    // A wobble cut short leaves the face off centre. Only the face child is moved, so the card's
    // own position stays right for moves and drags.
    face->rect().anchoredPosition = {0, 0};
    shakeTween_ = Tweens::Value(ownerId(), 0, 1, 0.3, [face](float t) {
                      // Three full swings that fade out: at t = 1/12 the sine is 1 and the offset
                      // is 12 * 11/12 = 11. At t = 1 the fade factor is 0, so the face ends
                      // centred.
                      face->rect().anchoredPosition = {12.0f * std::sin(t * 6.2831853f * 3) * (1 - t), 0};
                  }).SetEase(engine::Ease::Linear);
}

// Gives the pointer in the card panel's coordinates, the ones that card positions are compared
// with for dragging. With no panel the event's position is used unchanged.
Vec2 TableCardView::PointerInPanel(const engine::PointerEventData& e) const {
    engine::Node* root = GetRootParentCardView();
    return root ? root->WorldToLocal(e.position) : e.position;
}

bool TableCardView::CanTouch() const {
    if (!gameArea || !gameArea->AcceptsCardInput()) return false;
    if (isMoving || isDragging || shakeTween_.IsActive() || TableServices::Effects().IsShaking(*this))
        return false;
    const GameSessionData& d = gameArea->Data();
    if (positionStatus == CardAreaType::REVEALED) {
        // Only the last card of the waste can be taken; the same holds for a foundation pile
        // below, where the column must also be a valid pile index.
        return !d.WasteCards().empty() && d.WasteCards().back()->IsEquals(this);
    }
    if (positionStatus == CardAreaType::RESULT) {
        const auto& piles = d.FoundationPiles();
        if (column < 0 || column >= static_cast<int>(piles.size())) return false;
        const Pile& p = piles[static_cast<size_t>(column)];
        return !p.empty() && p.back()->IsEquals(this);
    }
    // Cards elsewhere pass whatever side they show; OnCardDrag is what refuses to drag a face-down
    // card.
    return true;
}

void TableCardView::RecordDragOffset(Vec2 pointerLocal) {
    if (positionStatus == CardAreaType::SOLITAIRE && gameArea) {
        // Every card of the run stores its own offset, which keeps the gaps between them. With the
        // pointer at y 100, cards at 90 and 60 store 10 and 40; at pointer 150 they go to 140 and
        // 110.
        for (CardView* v : gameArea->Rules().GetMovingRun(this)) {
            auto* t = static_cast<TableCardView*>(v);
            t->dragOffset = pointerLocal - t->Position();
        }
    } else {
        dragOffset = pointerLocal - Position();
    }
}

void TableCardView::OnCardDown(engine::PointerEventData& e) {
    // CanTouch also rejects a card without a game area, so gameArea can be used below without a
    // check. A refused press leaves isPressed unset.
    if (!CanTouch()) return;
    isPressed = true;
    pointerDownPosition = e.position;
    RecordDragOffset(PointerInPanel(e));
    SetTopSibling();
    gameArea->OnEveryBeforeMoveCard();
}

void TableCardView::OnCardDrag(engine::PointerEventData& e) {
    if (isShowingBack || !isPressed || !gameArea) return;
    // Small movements are ignored until the threshold is reached once. After that the card follows
    // the pointer even when it comes back near the starting point.
    if (engine::Distance(e.position, pointerDownPosition) < kDragThreshold && !isDragging) return;
    const bool began = !isDragging;
    isDragging = true;
    const Vec2 p = PointerInPanel(e);
    auto follow = [&](TableCardView* t) {
        // A tween still running would pull the card away from the pointer, so it is stopped before
        // the position is set.
        t->KillTween();
        t->SetPosition(p - t->dragOffset);
    };
    if (positionStatus == CardAreaType::SOLITAIRE) {
        for (CardView* v : gameArea->Rules().GetMovingRun(this)) follow(static_cast<TableCardView*>(v));
    } else {
        follow(this);
    }
    // Told once per drag, after the cards have already moved to the pointer.
    if (began) gameArea->OnDragCardBegin(this);
}

void TableCardView::OnCardUp(engine::PointerEventData& e) {
    isDragging = false;
    if (!isPressed || !gameArea) return;
    isPressed = false;
    // Release or click is decided by the distance between press and release, not by isDragging.
    // OnPlayerOperate follows in both cases.
    if (engine::Distance(e.position, pointerDownPosition) >= kDragThreshold) {
        gameArea->OnReleaseCard(this);
    } else {
        gameArea->OnCardClick(this);
    }
    gameArea->OnPlayerOperate();
}

}  // namespace sol
