#pragma once
// Builds the game table's objects (background, card panel, hint layer, top bar) under a parent,
// with the table controller, and starts it: the saved game comes back or a new one is dealt.
namespace engine {
class Node;
}  // namespace engine

namespace sol {

class GameAreaController;

class TableScene {
public:
    // Offset of the card panel's centre from the canvas centre, in design pixels: the pile row
    // sits under the top bar and the columns have the rest of the screen.
    static constexpr float CardPanelOffsetY = -280;
    static constexpr float TopBarHeight = 150;

    // The "GameArea" object, set up at once (the first deal starts in the same frame).
    static GameAreaController* Create(engine::Node* parent);
    // Only the objects, without set-up (the mode switch runs GameAreaController::Refresh).
    static engine::Node* Build(engine::Node* parent);
};

}  // namespace sol
