#pragma once
// The configuration rows the rewards look up by id, and the id lists of their cells.
#include <optional>
#include <string_view>
#include <vector>

#include "config/rows/config_rows.h"

namespace sol {

class RewardTables {
public:
    static std::vector<ActivityModel> Activities();
    static std::optional<DropModel> Drop(int id);
    static std::optional<ItemModel> Item(int id);
    static std::optional<BackgroundConfigModel> Image(int id);

    // Every piece of a "|"-separated text that reads as a whole decimal int, in order; pieces that
    // do not read are left out.
    static std::vector<int> ParseIds(std::string_view text);
    // The first piece of the text as an int, none when it does not read.
    static std::optional<int> FirstId(std::string_view text);
};

}  // namespace sol
