#pragma once
// A drop is a bundle of up to four items of the configuration's drop table, each "item|count|
// chance" with the chance in 1/10000, rolled independently on the core's random source. Every
// reward that is not one fixed item is a drop. No state; failures are logged, never thrown.
#include <optional>
#include <vector>

namespace sol {

// One entry of a drop as shown and granted.
struct SignInRewardEntry {
    int dropId = 0;
    int itemId = 0;
    int count = 0;
    int itemType = 0;
    int itemSubType = 0;
    int value = 0;
};

class DropManager {
public:
    static constexpr int EntryCount = 4;
    static constexpr int Always = 10000;
    static constexpr int FirstLevelDropId = 100000;

    // Rolls the drop and grants what it yields; true when the row exists and all four entries
    // were read without error.
    static bool Drop(int dropId);
    // One record per configured entry whatever its chance; none when the drop row is missing.
    static std::optional<std::vector<SignInRewardEntry>> GetDropItemDatas(int dropId);
    // The drop of a player level: one per ten levels, the last from level 100 up.
    static int LevelDropId(int level);
};

}  // namespace sol
