#pragma once
// The prices of the scored operations and how they are paid into a game: classic scoring from the
// remote score rules, once per card and kind where the ledger says so and never below 0; Vegas
// from a fixed table, without a floor, from -52.
#include <cstdint>

#include "core/cards/card_model.h"
#include "core/game_define.h"

namespace sol {

class GameSessionData;
class IConfigValues;

class GameScoring {
public:
    explicit GameScoring(const IConfigValues& config) : config_(config) {}

    static int32_t StartingScore(ScoringMode mode) { return mode == ScoringMode::vegas ? -52 : 0; }
    static int32_t VegasPrice(ScoreOperation2 operation);
    // The classic price of an operation for a card of `data`, without paying it.
    int32_t ClassicPrice(const GameSessionData& data, ScoreOperation2 operation, const CardModel* card) const;

    void AddScore(GameSessionData& data, ScoreOperation2 operation, const CardModel* card) const;
    // The classic win bonus for time and moves left under their limits; nothing in Vegas.
    void AddEndBonus(GameSessionData& data) const;

private:
    int32_t Config(const char* key, int32_t defaultValue) const;

    const IConfigValues& config_;
};

}  // namespace sol
