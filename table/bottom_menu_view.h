#pragma once
// The panel of buttons under the table (settings, new game, hint, undo, shuffle prop, stage map)
// and its arrow. Its animator (int "state": 1 opens, 2 closes; the clips call OnOpened and
// OnClosed) moves it; in slide mode it closes itself after ten seconds. BottomMenuController is
// how the table, the gestures and other views reach it; with no panel its calls do nothing.
#include <string>

#include "engine/anim/animator.h"
#include "engine/routines/timers.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/singleton.h"

namespace sol {

class GameAreaController;
class UndoController;

enum class TabViewMode : int { Click = 1, Slide = 2 };
enum class BottomMenuState : int { Opened = 0, Closed = 1, Moving = 2 };

class BottomMenuView : public engine::Component {
public:
    static constexpr int AutoCloseTicks = 10;
    static constexpr int ShuffleCountWideSize = 36;
    static constexpr int ShuffleCountSize = 48;

    void Init();
    void Open();
    void Close();
    void SwitchShow();
    void OnOpened();
    void OnClosed();
    void ResetToClosed();
    void StartTimer();
    void StopTimer();
    void SetTheme();
    void ApplyBottomSprites(const engine::SpritePtr& bar, const engine::SpritePtr& button);
    void RefreshDisplay();
    void RefreshShufflePropCount();

    void OnSettingClick();
    void OnNewGameClick();
    void OnHintClick();
    void OnUndoClick();
    void OnShuffleClick();
    void OnLevelViewClick();
    void OnArrowClick();
    void OnAutoCloseTick();

    void RegisterBannerEvents();
    // True when the banner may show (menu not open, no view open).
    bool UpdateBannerVisibility();
    void OnBannerLoaded();
    void OnBannerFailed();
    void OnBannerClick();

    void OnDestroy() override;

    BottomMenuState menuState = BottomMenuState::Closed;
    bool bannerLoaded = false;
    int autoCloseTicks = 0;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Button> settingBtn, newGameBtn, hintBtn, undoBtn, shuffleBtn, levelViewBtn, arrowBtn;
    engine::Ref<engine::Text> shuffleCountText;

private:
    GameAreaController* Table() const;
    // Spreads the shown buttons from the middle of the bar.
    void CentreButtons();
    engine::TimerId autoCloseTimer_ = 0;
};

class BottomMenuController : public Singleton<BottomMenuController> {
public:
    // Takes the panel "BottomMenuPanel" of the table and sets it up; reads "tab_view_switch".
    BottomMenuController* Init(GameAreaController* table);
    GameAreaController* GetGameArea() const { return table_; }
    BottomMenuView* View() const { return view_.get(); }
    TabViewMode Mode() const { return mode_; }
    bool IsClickMode() const { return mode_ == TabViewMode::Click; }
    bool IsSlideMode() const { return mode_ == TabViewMode::Slide; }
    void OpenMenu();
    void CloseMenu();
    void ToggleMenu();
    void ResetMenu();
    void ApplyTheme();
    void RefreshButtons();
    void RefreshShuffleCount();
    // The table goes: nothing may call its menu any more.
    void Detach(GameAreaController* table);

    // The remote value of "tab_view_switch" as a mode; anything but 1 or 2 is Click, logged.
    static TabViewMode ModeFromConfig(int value);

private:
    GameAreaController* table_ = nullptr;
    engine::Ref<BottomMenuView> view_;
    TabViewMode mode_ = TabViewMode::Click;
};

}  // namespace sol
