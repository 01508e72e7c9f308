#pragma once
// Kinds shared by the hand strategies and the adaptive deal strategy. Stored by name.
#include <cstdint>
#include <string_view>

namespace sol {

enum class StrategyMode : int32_t { UnSelected = 0, Placement = 1, Normal = 2, Guarantee = 3 };
enum class PlayerDifficulty : int32_t {
    UnSelected = 0,
    VeryEasy = 1,
    Easy = 2,
    Normal = 3,
    Hard = 4,
    VeryHard = 5
};

// Names; a value outside the enumeration gives an empty name.
std::string_view StrategyModeName(StrategyMode mode);
std::string_view PlayerDifficultyName(PlayerDifficulty level);
// An unrecognised mode name reads as Placement ("UnSelected" as UnSelected).
StrategyMode ParseStrategyMode(std::string_view name);
// An unrecognised level name reads as UnSelected.
PlayerDifficulty ParsePlayerDifficulty(std::string_view name);

}  // namespace sol
