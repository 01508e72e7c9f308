#pragma once
// One reward of a drop as a view shows it and the inventory grants it.
#include <cstdint>

namespace sol {

struct SignInRewardEntry {
  SignInRewardEntry() = default;
  SignInRewardEntry(int32_t dropId, int32_t itemId, int32_t count, int32_t itemType, int32_t itemSubType)
      : dropId(dropId), itemId(itemId), count(count), itemType(itemType), itemSubType(itemSubType) {}
  int32_t dropId = 0;
  int32_t itemId = 0;
  int32_t count = 0;
  int32_t itemType = 0;
  int32_t itemSubType = 0;
  // The id the reward shows and grants, filled in by its manager.
  int32_t value = 0;
};

}  // namespace sol
