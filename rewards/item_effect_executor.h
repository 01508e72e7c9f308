#pragma once
// What granting an item that is not stored does: virtual items add levels or experience to the
// player row (under the core's level rule, gains told to the player-level manager); executable
// items grant another item, roll drops, unlock a theme resource or add a win animation. No state.
#include "config/rows/config_rows.h"

namespace sol {

class ItemEffectExecutor {
public:
    static constexpr int LevelsSubType = 1;
    static constexpr int ExperienceSubType = 2;

    static constexpr int OtherItemSubType = 1;
    static constexpr int DropsSubType = 2;
    static constexpr int NoEffectSubType = 5;
    static constexpr int WinAnimSubType = 6;
    static bool IsThemeSubType(int stype) { return stype == 3 || stype == 4 || stype == 7; }

    static bool ApplyVirtualItem(const ItemModel& item, int count);
    // count is not used: each grant runs the effect once.
    static bool ExecuteItem(const ItemModel& item, int count);
    static void AddLevels(int n);
    static void AddExperience(int n);
};

}  // namespace sol
