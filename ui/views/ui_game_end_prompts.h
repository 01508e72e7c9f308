#pragma once
// The prompts that let the player leave the current game: no move left in free play, no move
// left in the challenge mode, and the menu's new game.
#include "core/game_define.h"
#include "engine/ui/button.h"
#include "ui/ui_base_view.h"

namespace sol {

class UIFailView : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    // Only its two buttons leave it.
    void OnBackPressed() override {}
    void _onNewDealClick();
    void _onBackClick();

private:
    engine::Ref<engine::Button> newDealBtn, backBtn;
};

class UICheckNewDealView : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void OnClosed() override;
    void OnRestartClick();
    void OnNewDealClick();
    NewGameMode Chosen() const { return chosen_; }

private:
    NewGameMode chosen_ = NewGameMode::None;
};

class UINewGameView : public UIBaseView {
public:
    bool Init() override;
    void OnOpened() override;
    void OnClosed() override;
    void _onNewDealBtnClick();
    void _onRepalyBtnClick();
    void OnCloseClick() { Close(); }
    NewGameMode Chosen() const { return chosen_; }

private:
    engine::Ref<engine::Button> newDealBtn, replayBtn;
    NewGameMode chosen_ = NewGameMode::None;
};

}  // namespace sol
