#pragma once
// Table backgrounds won in free play: the win count, the gift view after the win that reaches a
// threshold, and the toast for earned resources that were not presented that way. Works only
// while the theme-unlock switch is on.
#include <optional>
#include <vector>

#include "config/rows/user_rows.h"
#include "core/game_define.h"
#include "engine/scene/component.h"
#include "ui/game_end_services.h"

namespace sol {

class BackgroundGiftManager : public engine::Component, public IBackgroundGifts {
public:
    static constexpr int kToastTextId = 102079;
    static constexpr const char* kAbFeature = "feature-7dk03denc";
    static constexpr double kDelayedOpenSeconds = 0.5;

    // Created on the module object by the launcher; lends itself to the end-of-game screens.
    static BackgroundGiftManager* Instance();

    void Init();
    void OnDestroy() override;

    void AddWinningDraw() override;
    int GetWinningAmount() override;
    bool CheckWinningAmount(int winCount, bool byThreshold) override;
    void SendGift(NewGameMode newGameMode, bool delayed) override;
    void PushNewResourceLoadedMessageBox() override;
    std::optional<UnlockModel> GetLastUnlockModel() const override { return lastUnlockModel_; }
    // Advances the random-background game number to the next configured change.
    static void RefreshThemeChangeCycle();

    bool CheckGiftThreshold(int winCount);
    bool MarkPendingUnlocksShown();
    void OnToastTapped();

    // The gift view is gone, however it closed: the game asked for starts (once).
    void OnGiftViewClosed();
    NewGameMode CurrentModeType() const { return currentModeType_; }
    bool IsPending() const { return pending_; }
    const std::vector<int>& Thresholds() const { return thresholds_; }

private:
    void OpenGiftView();

    NewGameMode currentModeType_ = NewGameMode::None;
    std::vector<int> thresholds_;
    bool pending_ = false;
    std::optional<UnlockModel> lastUnlockModel_;
};

}  // namespace sol
