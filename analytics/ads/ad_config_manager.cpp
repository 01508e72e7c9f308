/*
 * Keeps the ad rows in a map keyed by ad type and answers lookups from it. Init hands what it read
 * to InitWithRows, which replaces the whole map; after a failed read the list is empty, so lookups
 * return the caller's default. ForceSwitchOn changes the same map, so it has to follow the load,
 * which would otherwise wipe the change.
 */
#include "analytics/ads/ad_config_manager.h"

#include <exception>

#include "config/quillon/kp_quillon.h"
#include "config/db/table_mapping.h"
#include "foundation/log/kp_log.h"

namespace sol {

void AdConfigManager::Init() {
    std::vector<AdConfigMeta> rows;
    try {
        if (auto db = KPQuillon::GetReadOnlySqLiteConnection()) rows = TableMapping<AdConfigMeta>::List(*db);
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "AdConfigMeta read failed, every ad is off: {0}",
                        std::string(e.what()));
    }
    InitWithRows(rows);
}

void AdConfigManager::InitWithRows(const std::vector<AdConfigMeta>& rows) {
    rows_.clear();
    rows_.reserve(rows.size());
    // The table keeps the type unique; should it not, the first row stands.
    for (const AdConfigMeta& row : rows) rows_.emplace(row.AdType, row);
}

int AdConfigManager::GetSwitch(const std::string& adType, const std::string& key, int def) const {
    auto it = rows_.find(adType);
    // With no row for the type, a caller passing def 1 gets 1, so the default decides whether a
    // missing placement counts as on.
    if (it == rows_.end() || key != "switch") return def;
    return it->second.Switch ? 1 : 0;
}

void AdConfigManager::ForceSwitchOn(const std::string& adType) {
    // operator[] creates the row when the type has none, so the type has to be written into it.
    AdConfigMeta& row = rows_[adType];
    row.AdType = adType;
    row.Switch = true;
}

int AdConfigManager::GetInt(const std::string& adType, const std::string& key, int def) const {
    auto it = rows_.find(adType);
    if (it == rows_.end()) return def;
    const AdConfigMeta& row = it->second;
    if (key == "InterstitialInterval") return row.InterstitialInterval;
    if (key == "RewardInterval") return row.RewardInterval;
    if (key == "Countdown") return row.Countdown;
    if (key == "Style") return row.Style;
    return def;
}

}  // namespace sol
