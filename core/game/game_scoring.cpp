/*
 * Prices a scored operation and pays it into the game data passed in; the object itself holds only
 * a config reference. AddScore branches on the scoring mode first: Vegas adds a fixed amount and
 * leaves the ledger alone, while classic takes its price from ClassicPrice, consults the card's
 * ledger entry and clamps the sum at 0.
 */
#include "core/game/game_scoring.h"

#include <algorithm>

#include "core/game/game_session_data.h"
#include "core/services/config_values.h"

namespace sol {

int32_t GameScoring::Config(const char* key, int32_t defaultValue) const {
    return config_.GetInt(key, defaultValue);
}

// The undo kinds name the way the undo carries the card, so a move and its undo cancel: from -52,
// waste to foundation gives -47 and undoing it gives -52 again.
int32_t GameScoring::VegasPrice(ScoreOperation2 op) {
    switch (op) {
        case ScoreOperation2::Move_From_Reveal_To_Result:
        case ScoreOperation2::Move_From_Solitaire_To_Result:
        case ScoreOperation2::Undo_From_Solitaire_To_Result:
            return 5;
        case ScoreOperation2::Move_From_Result_To_Solitaire:
        case ScoreOperation2::Undo_From_Result_To_Reveal:
        case ScoreOperation2::Undo_From_Result_To_Solitaire:
            return -5;
        default:
            return 0;
    }
}

int32_t GameScoring::ClassicPrice(const GameSessionData& data, ScoreOperation2 op,
                                  const CardModel* card) const {
    switch (op) {
        case ScoreOperation2::Move_From_Reveal_To_Result:
            return Config("score_normal_first_s_to_f", 10);
        case ScoreOperation2::Move_From_Reveal_To_Solitaire:
            return Config("score_normal_first_s_to_c", 5);
        case ScoreOperation2::Move_From_Solitaire_To_Solitaire:
            return Config("score_normal_first_c_to_c", 5);
        case ScoreOperation2::Move_From_Solitaire_To_Result:
            // With the default prices a card without a ledger entry earns 15; one already paid for
            // another move earns 10, and so does a null card.
            if (card && data.GetScoreLedger().find(card->id) == data.GetScoreLedger().end()) {
                return Config("score_normal_firstmove_c_to_f", 15);
            }
            return Config("score_normal_first_c_to_f", 10);
        case ScoreOperation2::Move_From_Result_To_Solitaire:
            return Config("score_normal_first_f_to_c", -15);
        case ScoreOperation2::Undo:
            return 0;
        case ScoreOperation2::Reset_All_Hint_Cards:
            return Config("score_normal_shuffle", -100);
        case ScoreOperation2::Time_One_Minute:
            return Config("score_normal_10s_pass", -2);
        default:
            return Config("score_normal_undo", -2);
    }
}

void GameScoring::AddScore(GameSessionData& data, ScoreOperation2 op, const CardModel* card) const {
    if (data.IsVegas()) {
        data.SetScore(data.Score() + VegasPrice(op));
        return;
    }
    // Relies on the enum order: values 0 to 4 are the moves paid once per card.
    const bool oncePerCard =
        static_cast<int>(op) <= static_cast<int>(ScoreOperation2::Move_From_Result_To_Solitaire);
    const int32_t price = ClassicPrice(data, op, card);
    if (oncePerCard) {
        if (!card) return;
        // operator[] creates the card's entry, so the price must be worked out before this line;
        // otherwise ClassicPrice would never see a first move.
        auto& entry = data.GetScoreLedger()[card->id];
        if (entry.count(op)) return;
        entry[op] = price;
    } else if (op == ScoreOperation2::Undo) {
        return;
    }
    if (price == 0) return;
    data.SetScore(std::max(0, data.Score() + price));
}

void GameScoring::AddEndBonus(GameSessionData& data) const {
    if (data.IsVegas()) return;
    const int32_t maxTime = Config("score_normal_max_time", 300);
    const int32_t maxMove = Config("score_normal_max_move", 200);
    // Each part stops at 0 when its limit is passed. With the defaults, 120 seconds and 150 moves
    // give 180 * 30 + 50 * 10 = 5900.
    data.SetScore(data.Score() + std::max(0, maxTime - data.GameTime()) * 30 +
                  std::max(0, maxMove - data.MoveCount()) * 10);
}

}  // namespace sol
