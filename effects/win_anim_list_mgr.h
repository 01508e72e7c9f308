#pragma once
// The win animations a player owns or was promised (user database), the animation received
// today from a reward, and the draw sequence the reward animations are taken from.
#include <vector>

#include "core/game_define.h"

namespace sol {

class WinAnimListMgr {
public:
    static constexpr int PromisedOrder = 9999;
    // Set once the rows marked `initial` were given, so a player who gives one up keeps it gone.
    static constexpr const char* InitialGivenKey = "WinAnimInitialGiven";

    static void InitNewWinAnimSysFlag();
    static bool IsUseNewWinAnimSys();

    static void AddNewWinAnim(int id, ItemSource way, int order = -1);
    static void AddPreGetWinAnim(int id, ItemSource way);
    static void MarkTodayReceivedAnim(int id);
    static int NextOrderRandomAnimId();

    // Owned ids by play order; none when nothing is owned or the user database is not ready.
    static std::vector<int> GetOwnedAnimIdArray();
    static bool HasUnusedTodayReceivedAnim();
    static int ConsumeTodayReceivedAnim();

    // The rows with `initial` 1 become owned, once per player.
    static void GiveInitialAnims();
};

}  // namespace sol
