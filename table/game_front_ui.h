#pragma once
// The panel over the table that holds the two prop buttons (magic bond, shuffle) when their
// entries sit on the board, each with its count; a node fades in and out by its animator.
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace sol {

class GameAreaController;

class GameFrontUI : public engine::Component {
public:
    static constexpr const char* FadeInName = "FadeIn";
    static constexpr const char* FadeOutName = "FadeOut";

    void Init(GameAreaController* table);
    void RefreshDisplay();
    void RefreshMagicBondCount();
    void RefreshShufflePropCount();
    void SetMagicBondVisible(bool visible);
    void SetShufflePropVisible(bool visible);
    void OnMagicBondClick();
    void OnShufflePropClick();

    engine::Ref<engine::Node> MagicBondNode, ShufflePropNode;
    engine::Ref<engine::Button> MagicBondBtn, ShufflePropBtn;
    engine::Ref<engine::Text> MagicBondCountText, ShufflePropCountText;

    // Fades a node by the state its animator plays: shows from "FadeOut", hides from "FadeIn",
    // leaves it alone otherwise; a node without an animator is switched on or off.
    static void SetNodeVisible(engine::Node* node, bool visible);

private:
    GameAreaController* table_ = nullptr;
};

}  // namespace sol
