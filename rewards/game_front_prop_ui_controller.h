#pragma once
// The link between the two props and their buttons on the table's front panel: starts the prop
// managers when a front panel is set up, shows and hides the buttons at a new game and at the
// auto-complete offer, and forwards count refreshes. Before a front panel exists it does nothing.
#include "engine/scene/object.h"
#include "foundation/singleton.h"

namespace sol {

class GameAreaController;
class GameFrontUI;

class GameFrontPropUIController : public Singleton<GameFrontPropUIController> {
public:
    void Init(GameFrontUI* frontUi, GameAreaController* gameArea);
    bool IsMagicCardOpen() const;
    bool IsShufflePropOpen() const;
    bool IsShufflePropBoardOpen() const;
    bool IsShufflePropTabOpen() const;
    void OnNewGameStart();
    void OnAutoCompleteShow();
    void SetShufflePropVisible(bool visible);
    void SetMagicBondVisible(bool visible);
    void RefreshShufflePropCount();
    void RefreshMagicBondCount();

private:
    engine::Ref<GameFrontUI> _frontUI;
    engine::Ref<GameAreaController> _gameArea;
};

// Registers the props' answers to the table (buttons, counts, busy) and to the end of a game
// (the offer when no move is left).
void RegisterPropServices();

}  // namespace sol
