#pragma once
// The ghost card of a hint: fades in, glides to the suggested place, fades out and asks its
// owner to remove it; or blinks a frame over the stock when the waste should be turned back.
#include <functional>

#include "engine/scene/canvas_group.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace sol {

class CardHintView;

// What removes a finished ghost (the table's hint layer).
class ICardHintOwner {
public:
    virtual ~ICardHintOwner() = default;
    virtual void RemoveOneMoveHintCardView(CardHintView* view) = 0;
};

class CardHintView : public engine::Component {
public:
    static inline float TIME_MOVE_HINT_BEFORE_MOVE = 0.3f;
    static inline float TIME_MOVE_HINT = 0.6f;
    static inline float TIME_MOVE_HINT_END_WAIT = 0.2f;
    static inline float TIME_RESET_BLINK = 0.2f;

    // A ghost node "moveHint" under `parent`, hidden until animated.
    static CardHintView* Create(engine::Node* parent);

    void SetController(ICardHintOwner* owner) { controller = owner; }
    void SetId(int cardId) { id = cardId; }
    void SetFrontImg();
    void ShowFront();
    void ShowBack();
    void OnlyShowBlinkFrame();
    void DoHintMoveAndDesdroySelfAction(engine::Vec2 endPosition);
    void DoHintMoveAndDesdroySelfActionBeforeWait(engine::Vec2 endPosition, int waitTimes);
    void DoFrameBlinkAction();
    void KillAction();
    void OnMoveEnd();
    void SetAlpha1() { UI_Alpha = 1; }
    void SetAlpha0() { UI_Alpha = 0; }
    void SetActionNull() { _action = {}; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    engine::RawImage* cardFrontImg = nullptr;
    engine::RawImage* cardBackImg = nullptr;
    engine::Image* cardFrameImg = nullptr;
    engine::Image* blinkFrameImg = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    int id = 0;
    ICardHintOwner* controller = nullptr;
    float UI_Alpha = 0;
    float alphaSpeed = 8;
    bool isUseAlpha = false;
    engine::Sequence _action;

private:
    void _setFadeIn();
    void ChangeToAfterAlpha();
    void AppendMove(engine::Sequence& s, engine::Vec2 endPosition);
    engine::Sequence blink_;
};

}  // namespace sol
