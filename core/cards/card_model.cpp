/*
 * Builds a card's derived values from rank and suit, and turns a card id back into that pair.
 */
#include "core/cards/card_model.h"

namespace sol {

// Undoes FromId: rank 13 and suit 4 give 4 + 52 - 5 = 51.
CardModel::CardModel(int32_t r, int32_t s) : rank(r), suit(s), id(s + r * 4 - 5) {
    rankName = (r >= 0 && r < static_cast<int32_t>(rankNames.size())) ? rankNames[r] : std::string_view{};
    suitName = (s >= 0 && s < static_cast<int32_t>(suitNames.size())) ? suitNames[s] : std::string_view{};
    isBlack = s == 1 || s == 3;
    isRed = s == 2 || s == 4;
    colour = isBlack ? 0 : 1;
}

CardModel CardModel::FromId(int32_t cardId) { return CardModel(cardId / 4 + 1, cardId % 4 + 1); }

std::string CardModel::ToString() const {
    return "Card:  " + std::string(suitName) + "-" + std::string(rankName) + "  id:" + std::to_string(id);
}

}  // namespace sol
