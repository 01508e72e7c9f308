#pragma once
// The variant a game is played in: draw kind, scoring and game mode. Statistics are kept per
// variant (the challenge mode shares one set).
#include "core/game_define.h"

namespace sol {

struct GameVariant {
    bool drawOne = true;
    bool vegas = false;
    GameModeType mode = GameModeType::traditional;

    static GameVariant Of(DrawMode draw, ScoringMode scoring, GameModeType mode) {
        return {draw == DrawMode::draw_1, scoring == ScoringMode::vegas, mode};
    }
    friend bool operator==(const GameVariant&, const GameVariant&) = default;
};

}  // namespace sol
