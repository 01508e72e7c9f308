/*
 * Converts the two strategy enumerations to their stored names and back through tables indexed by
 * enumerator value.
 */
#include "core/deal/strategy_kinds.h"

#include <array>

namespace sol {
namespace {
// Entries must stay in the order of the enumerators, since the position is the value in both
// directions; swapping two would make stored names read back as the wrong kind.
constexpr std::array<std::string_view, 4> kModes{"UnSelected", "Placement", "Normal", "Guarantee"};
constexpr std::array<std::string_view, 6> kLevels{"UnSelected", "VeryEasy", "Easy",
                                                  "Normal",     "Hard",     "VeryHard"};
}  // namespace

std::string_view StrategyModeName(StrategyMode mode) {
    const auto i = static_cast<int32_t>(mode);
    // The range test comes before the indexing because a cast integer can hold any value, such as
    // 7.
    return i >= 0 && i < static_cast<int32_t>(kModes.size()) ? kModes[i] : std::string_view{};
}

std::string_view PlayerDifficultyName(PlayerDifficulty level) {
    const auto i = static_cast<int32_t>(level);
    return i >= 0 && i < static_cast<int32_t>(kLevels.size()) ? kLevels[i] : std::string_view{};
}

StrategyMode ParseStrategyMode(std::string_view name) {
    for (size_t i = 0; i < kModes.size(); ++i) {
        if (kModes[i] == name) return static_cast<StrategyMode>(i);
    }
    return StrategyMode::Placement;
}

PlayerDifficulty ParsePlayerDifficulty(std::string_view name) {
    for (size_t i = 0; i < kLevels.size(); ++i) {
        if (kLevels[i] == name) return static_cast<PlayerDifficulty>(i);
    }
    return PlayerDifficulty::UnSelected;
}

}  // namespace sol
