#pragma once
// The records handed to a view when it opens. The caller creates one and shares it with the
// view until the view is destroyed; each view checks the record's type before reading it.
#include <functional>
#include <memory>

#include "engine/ui/image.h"
#include "ui/ui_define.h"

namespace sol {

class UIMessageBase {
public:
    virtual ~UIMessageBase() = default;
};
using UIMessagePtr = std::shared_ptr<UIMessageBase>;

// For a flow that waits on the view: the base view runs `onClosed` once, when the view closes.
class ClosedCallbackMsg : public UIMessageBase {
public:
    explicit ClosedCallbackMsg(std::function<void()> onClosed) : onClosed(std::move(onClosed)) {}
    std::function<void()> onClosed;
};

class FromMsg : public UIMessageBase {
public:
    explicit FromMsg(OpenFromPage page = OpenFromPage::Game) : fromPage(page) {}
    OpenFromPage fromPage;
};

class MessageBoxMsg : public UIMessageBase {
public:
    using Action = std::function<void()>;
    MessageBoxMsg(int textId, engine::SpritePtr sprite, int distanceWithBottom, Action buttonClickAction,
                  int countDownSeconds, Action onClosedAction)
        : textId(textId),
          sprite(std::move(sprite)),
          resId(-1),
          distanceWithBottom(distanceWithBottom),
          buttonClickAction(std::move(buttonClickAction)),
          countDownSeconds(countDownSeconds),
          onClosedAction(std::move(onClosedAction)) {}
    MessageBoxMsg(int textId, int resId, int distanceWithBottom, Action buttonClickAction,
                  int countDownSeconds, Action onClosedAction)
        : textId(textId),
          resId(resId),
          distanceWithBottom(distanceWithBottom),
          buttonClickAction(std::move(buttonClickAction)),
          countDownSeconds(countDownSeconds),
          onClosedAction(std::move(onClosedAction)) {}

    int textId = -1;
    engine::SpritePtr sprite;
    int resId = -1;
    int distanceWithBottom = -1;
    Action buttonClickAction;
    int countDownSeconds = -1;
    Action onClosedAction;
};

class TwoButtonDialogMsg : public UIMessageBase {
public:
    using Action = std::function<void()>;
    TwoButtonDialogMsg(int titleTextId, engine::SpritePtr windowSprite, int leftTextId,
                       engine::SpritePtr leftSprite, Action leftAction, int rightTextId,
                       engine::SpritePtr rightSprite, Action rightAction)
        : titleTextId(titleTextId),
          windowSprite(std::move(windowSprite)),
          leftTextId(leftTextId),
          leftSprite(std::move(leftSprite)),
          leftAction(std::move(leftAction)),
          rightTextId(rightTextId),
          rightSprite(std::move(rightSprite)),
          rightAction(std::move(rightAction)) {}
    int titleTextId;
    engine::SpritePtr windowSprite;
    int leftTextId;
    engine::SpritePtr leftSprite;
    Action leftAction;
    int rightTextId;
    engine::SpritePtr rightSprite;
    Action rightAction;
};

// The origin of the how-to-play view: 0 from the guidance tip, 1 from the settings screen.
class ViewParamSingleValue : public UIMessageBase {
public:
    int value = 0;
};

class IntViewMessage : public UIMessageBase {
public:
    explicit IntViewMessage(int value) : value_(value) {}
    int Value() const { return value_; }

private:
    int value_;
};

enum class ShufflePropDialogOrigin : int { Main = 0, NoMoreMove = 1, Rewarded = 2 };
class ShufflePropDialogMsg : public UIMessageBase {
public:
    explicit ShufflePropDialogMsg(ShufflePropDialogOrigin o) : origin(o) {}
    ShufflePropDialogOrigin origin;
};

enum class MagicBondViewSource : int { Main = 0, NoMoreMove = 1, Rewarded = 2 };
class MagicBondViewMsg : public UIMessageBase {
public:
    explicit MagicBondViewMsg(MagicBondViewSource s) : source(s) {}
    MagicBondViewSource source;
};

class LoginRewardParamClass : public UIMessageBase {
public:
    explicit LoginRewardParamClass(int animId) : _animId(animId) {}
    int _animId;
};

// The origin of the questionnaire view (Game 0, Setting 1).
class SingleValueEventData : public UIMessageBase {
public:
    explicit SingleValueEventData(int fromPage) : fromPage(fromPage) {}
    int fromPage;
};

}  // namespace sol
