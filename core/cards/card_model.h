#pragma once
// One playing card. A model never changes after construction; copy it freely.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sol {

class CardModel {
public:
    static constexpr std::array<std::string_view, 14> rankNames{"NAN", "A", "2", "3",  "4", "5", "6",
                                                                "7",   "8", "9", "10", "J", "Q", "K"};
    static constexpr std::array<std::string_view, 5> suitNames{"", "Spade", "Heart", "Club", "Diamond"};

    CardModel() : CardModel(1, 1) {}
    CardModel(int32_t rank, int32_t suit);

    // rank = id / 4 + 1, suit = id % 4 + 1: ids 0-3 are the aces, 48-51 the kings.
    static CardModel FromId(int32_t id);
    static constexpr bool IsValidId(int32_t id) { return id >= 0 && id < 52; }

    std::string ToString() const;

    int32_t rank = 1;
    int32_t suit = 1;
    int32_t id = 0;
    std::string_view rankName;
    std::string_view suitName;
    bool isBlack = false;
    bool isRed = false;
    // What the move rules compare: 0 for Spade and Club, 1 otherwise.
    int32_t colour = 1;

    bool operator==(const CardModel& o) const { return id == o.id && rank == o.rank && suit == o.suit; }
};

}  // namespace sol
