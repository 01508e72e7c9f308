#pragma once
// What the sections of the game table share: its scene parts, the card views, the model that
// moves them and the flags of the game in play. The controller owns one; each section works on it.
#include <array>
#include <memory>
#include <vector>

#include "core/table_model/game_table_model.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "table/table_card_view.h"

namespace sol {

class AutoCompleteController;
class BottomMenuController;
class GameFrontUI;
class TopInfoController;
class UndoController;

struct TableAreaParts {
    engine::Node* uiArea = nullptr;
    engine::Button* resetHintBtn = nullptr;
    engine::Node* Bg = nullptr;
    engine::Node* cardRoot = nullptr;
    engine::Node* hintArea = nullptr;
    std::array<TableCardView*, 52> cards{};
    std::vector<engine::Node*> resultAreaList;
    TopInfoController* topInfoController = nullptr;
    UndoController* undoController = nullptr;
    AutoCompleteController* autoCompleteController = nullptr;
    // Set once their templates have come; a table without them plays on.
    BottomMenuController* bottomMenuController = nullptr;
    GameFrontUI* frontUiController = nullptr;
    // The session manager's listeners of this table, removed with it.
    int sessionStartToken = 0;
    int sessionEndToken = 0;
    // Made once the cards exist; every section waits for it.
    std::unique_ptr<GameTableModel> model;
    // The player's first action of this game has started the clock.
    bool operateStarted = false;
    // The win was noticed by the model and waits for its last card to land.
    bool winPending = false;
};

// A game the player can move cards in.
inline bool IsLiveState(GamePlayState s) {
    return s == GamePlayState::STARTED || s == GamePlayState::PLAYING;
}

}  // namespace sol
