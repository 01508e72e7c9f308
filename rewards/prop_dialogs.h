#pragma once
// The props' dialogs: "get" when the player holds none (a rewarded video brings one), "use" when
// the player holds some. Shuffle and magic bond differ only in their texts, events and actions.
#include "core/game_define.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/routines/timers.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "rewards/prop_rewarded_video.h"
#include "ui/ui_base_view.h"

namespace sol {

// What one prop's dialogs show, report and do; origins are 0 Main, 1 NoMoreMove, 2 Rewarded.
struct PropDialogProfile {
    PropKind kind;
    int getTitle[3], getContent[3], useTitle[3], useContent[3];
    const char *alertViewed, *adChance, *videoClicked, *adRequest, *getSuccess, *useClicked;
    bool getSuccessHasOrigin;
    void (*addOne)();
    void (*refreshCount)();
    bool (*canUse)();
    void (*use)();
    void (*openUse)(int origin);
    void (*replay)();

    static const PropDialogProfile& Shuffle();
    static const PropDialogProfile& MagicBond();
};

class UIPropDialog : public UIBaseView {
public:
    // How long the get button waits for the video's answer before it works again.
    static constexpr double kVideoWaitSeconds = 90;

    bool Init() override;
    void OnOpening() override;
    void OnClosed() override;
    void OnGetClick();
    void OnUseClick();
    void OnReplayClick();

    engine::Ref<engine::Button> BtnGet, BtnReplay, BtnUse, BtnClose;
    engine::Ref<engine::Node> NoAdTip;
    engine::Ref<engine::Text> Title, Content;
    bool _adSuccess = false;
    NewGameMode nextDrawType = NewGameMode::None;

protected:
    virtual const PropDialogProfile& Profile() const = 0;
    virtual bool IsUseDialog() const = 0;
    int Origin() const;
    void OnVideoResult(bool earned);

private:
    void LayOutButtons();
    void SetGetEnabled(bool on);
    engine::TimerId videoWait_ = 0;
};

class UIShufflePropGetDialog : public UIPropDialog {
protected:
    const PropDialogProfile& Profile() const override { return PropDialogProfile::Shuffle(); }
    bool IsUseDialog() const override { return false; }
};

class UIShufflePropUseDialog : public UIPropDialog {
protected:
    const PropDialogProfile& Profile() const override { return PropDialogProfile::Shuffle(); }
    bool IsUseDialog() const override { return true; }
};

class UIMagicBondGetDialog : public UIPropDialog {
protected:
    const PropDialogProfile& Profile() const override { return PropDialogProfile::MagicBond(); }
    bool IsUseDialog() const override { return false; }
};

class UIMagicBondUseDialog : public UIPropDialog {
protected:
    const PropDialogProfile& Profile() const override { return PropDialogProfile::MagicBond(); }
    bool IsUseDialog() const override { return true; }
};

}  // namespace sol
