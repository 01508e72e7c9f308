#pragma once
// Takes back the last move of the running game: the core's table model restores the piles and
// reverses the score, the table flies the cards back.
#include "engine/scene/component.h"

namespace sol {

class GameAreaController;

class UndoController : public engine::Component {
public:
    void Refresh();
    // False when nothing could be undone (no game running, a settled game, an empty history).
    bool UndoOperation();

    GameAreaController* gameArea = nullptr;
};

}  // namespace sol
