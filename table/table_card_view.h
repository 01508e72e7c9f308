#pragma once
// The table object of one card: face and back images, the pile it lies in (the core's card
// state), the tweens that move, flip and deal it, and its pointer input (tap or drag and drop).
#include <functional>

#include "core/cards/card_view.h"
#include "engine/scene/pointer_events.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace engine {
class Node;
}

namespace sol {

class GameAreaController;
struct TableTheme;

class TableCardView : public CardView, public engine::Component {
public:
    // Shared timings in seconds (the move-timing file may replace them).
    static inline float TIME_MOVE = 0.26f;
    static inline float TIME_REVEAL_MOVE = 0.26f;
    static inline float TIME_REVEAL = 0.26f;
    static inline float TIME_SEND_CARD_REVEAL = 0.16f;
    static inline float TIME_SEND_CARD_MOVE = 0.16f;
    static inline float TIME_SEND_CARD_INTERVAL = 0.06f;
    static constexpr float kWiggleReach = 50;
    // Canvas pixels between the pointer-down and the pointer that make a press a drag.
    static constexpr float kDragThreshold = 24;
    // GetOriginalPosition's answer for a stock card, which has no resting place of its own.
    static constexpr engine::Vec2 kNoPosition{1, 1};

    explicit TableCardView(const CardModel& model) : CardView(model) {}

    // A card node under `parent`: the card view with its back and face images.
    static TableCardView* Create(engine::Node* parent, const CardModel& model);
    // Makes the card view of a template object that has the images "CardBack" and "CardFront";
    // null when it lacks them.
    static TableCardView* Bind(engine::Node* node, const CardModel& model);

    void SetGameArea(GameAreaController* area) { gameArea = area; }
    void SetCard(const CardModel& model) { card = model; }
    void ResetAppearance(const TableTheme& theme);

    void OnlyShowFront() { ApplyFaceNow(false); }
    void OnlyShowBack() { ApplyFaceNow(true); }
    bool IsFaceShown() const { return !shownBack_; }
    void Reset();
    void SetRootParentTop() override;
    void SetTopSibling();
    bool CanDockAfter(const TableCardView* other) const;
    engine::Vec2 GetOriginalPosition() const;
    engine::Vec2 GetStartDragPosition() const { return pointerDownPosition; }
    engine::Node* GetRootParentCardView() const;

    // Local position in the card panel, and where the running tween takes the card.
    engine::Vec2 Position() const;
    void SetPosition(engine::Vec2 p);
    bool HasTween() const { return currentTween.IsActive(); }
    engine::Vec2 TweenTarget() const { return tweenTarget_; }
    bool TweenBack() const { return tweenBack_; }

    // Animations; each one first kills the running one.
    void DoMoveAction(engine::Vec2 position);
    void DoMoveToResultAction(engine::Vec2 position);
    void DoRevealAndMoveAction(engine::Vec2 position);
    void UnDoRevealAndMoveAction(engine::Vec2 position);
    void DoNewRevealParentMoveAction(engine::Vec2 position);
    void DoFlipFrontCardAction() { FlipCard(true); }
    void DoFlipBackCardAction() { FlipCard(false); }
    void DoMoveSendCardAction(engine::Vec2 position, bool isLast, float delay);
    // The shuffle: flies to `position` over `seconds` while it turns over once, showing its back
    // (or, when `endBack` is false, its face) from the middle of the turn; `done` runs on landing.
    void DoShuffleFlipMoveAction(engine::Vec2 position, float seconds, bool endBack,
                                 std::function<void()> done);
    // One wiggle pass about `centre`: left, right and back, starting after `delay`.
    void DoShuffleWiggleAction(engine::Vec2 centre, float delay, std::function<void()> done);
    // Stops the running tween and leaves the card whole: scale 1 and the face it logically has.
    void KillTween();
    void OnDragRelease();
    void Shake();

    // Pointer input.
    bool CanTouch() const;
    void OnCardDown(engine::PointerEventData& e);
    void OnCardDrag(engine::PointerEventData& e);
    void OnCardUp(engine::PointerEventData& e);

    void Start() override;
    void OnDestroy() override;

    engine::RawImage* cardFrontImg = nullptr;
    engine::RawImage* cardBackImg = nullptr;
    GameAreaController* gameArea = nullptr;
    engine::Vec2 pointerDownPosition;
    engine::Vec2 dragOffset;
    bool isPressed = false;
    bool isMoving = false;
    bool isDragging = false;
    engine::Sequence currentTween;
    std::function<void()> OnAnimationEnd;

private:
    void ApplyFaceNow(bool back);
    void FlipCard(bool toFront);
    engine::Tween MoveTween(engine::Vec2 to, float seconds);
    engine::Tween ScaleXTween(float to, float seconds);
    engine::Sequence NewSequence(engine::Vec2 target, bool targetBack);
    void StartMoveTween(engine::Vec2 position, std::function<void()> done);
    void AllMoveEndCallback();
    void OnSendActionEnd();
    void RecordDragOffset(engine::Vec2 pointerLocal);
    engine::Vec2 PointerInPanel(const engine::PointerEventData& e) const;

    bool shownBack_ = true;
    engine::Vec2 tweenTarget_;
    bool tweenBack_ = true;
    engine::Tween shakeTween_;
};

}  // namespace sol
