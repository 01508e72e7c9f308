#pragma once
// The saved-table record of a live game: one JSON object of text members (piles as card ids
// joined with "," and "|", counts in decimal, the state and scoring by name) with the ledger as
// an object. Reading checks everything before it changes the game, and never throws.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game/game_session_data.h"

namespace sol {

class DealCreator;

class GameSaveCodec {
public:
    static std::string PileText(const Pile& pile);
    static std::string PilesText(const std::vector<Pile>& piles);
    // Per card 1 face up, 0 face down, in the layout of PilesText.
    static std::string FaceFlagsText(const std::vector<Pile>& piles);

    static nlohmann::ordered_json ToSaveEntity(const GameSessionData& data);
    // The record's validity test: solitaire, cardids, difficult, handId and drawCount not empty
    // and a ledger present.
    static bool IsValidSaveEntity(const nlohmann::json& record);
    // Rebuilds the game in `data` from a saved record's text and hands its deal to `deck`. The
    // record must hold 52 distinct card ids in its deal and in its piles together, 7 columns, 4
    // foundations and matching face flags; anything else fails and leaves `data` reset.
    static bool RestoreFromSave(GameSessionData& data, const CardViewTable& views, std::string_view tableText,
                                DealCreator& deck);
    // Only the deal of a saved record (to replay the same deal).
    static bool RestoreDealInfo(GameSessionData& data, std::string_view tableText, DealCreator& deck);
};

}  // namespace sol
