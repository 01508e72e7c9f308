#pragma once
// The ad placements' switches and intervals (table "config_solitaire_ad"), read once at start-up.
#include <string>
#include <unordered_map>
#include <vector>

#include "config/rows/config_rows.h"
#include "foundation/singleton.h"

namespace sol {

class AdConfigManager : public Singleton<AdConfigManager> {
public:
    // Reads every row of the read-only configuration database; an unreadable table leaves every
    // placement off.
    void Init();
    void InitWithRows(const std::vector<AdConfigMeta>& rows);
    // The row's switch when `key` is exactly "switch", else `def`.
    int GetSwitch(const std::string& adType, const std::string& key, int def) const;
    // "InterstitialInterval", "RewardInterval", "Countdown" or "Style" of the row, else `def`.
    int GetInt(const std::string& adType, const std::string& key, int def) const;
    // The placement on for this run (a developer switch); a missing row is added with no pacing.
    void ForceSwitchOn(const std::string& adType);

private:
    std::unordered_map<std::string, AdConfigMeta> rows_;
};

}  // namespace sol
