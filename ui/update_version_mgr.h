#pragma once
// The two update notices decided from the configuration table "updateVersion": the prompt that a
// newer version is out (at most once every seven days per installed version, and only online),
// and the what's-new page, once per version that has release notes. Version names compare as
// dotted numbers ("1.10.0" is above "1.9.0").
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/rows/config_rows.h"
#include "foundation/singleton.h"
#include "foundation/time/kp_date_time.h"

namespace sol {

class UpdateVersionMgr : public Singleton<UpdateVersionMgr> {
public:
    static constexpr const char* kCheckedKey = "UpdateVersionChecked";
    static constexpr const char* kWhatsNewShownKey = "SetLastUpdateVersionContent";
    static constexpr const char* kWhatsNewSwitch = "what_is_new_switch";
    // The prompt is due again once more than this many whole days have passed.
    static constexpr int kPromptQuietDays = 6;

    std::string GetCurVersionName() const;
    std::optional<UpdateVersionModel> GetVersionConfigByVersionName(const std::string& versionName) const;
    std::optional<UpdateVersionModel> GetLatestVersionConfig() const;
    std::vector<UpdateVersionModel> GetAllUpdateVersionModels() const;

    // A row marked latest names a higher version than the installed one.
    bool NeedUpdateNewVersion() const;
    // Online, a newer version, and not prompted for this installed version in the last week.
    bool CheckNeedUpdateNewVersion();
    // Remembers the prompt: installed version, "#", today's local date "yyyy-MM-dd".
    void SetUpdateVersionChecked();
    // The switch is on, the installed version has release notes, not shown for it or a later one.
    bool CheckNeedShowWhatsNew() const;
    void SetNewVersionWhatsNewShowed();

    // Below 0, 0 or above 0 as a is lower than, equal to or higher than b. Each dot-separated part
    // compares by its leading number, then by what follows it as text; missing parts count as 0.
    static int CompareVersionNames(std::string_view a, std::string_view b);
    // Whether the stored prompt record lets the prompt show at `now` (local). A record whose date
    // does not read sets *unreadable and counts as due.
    static bool IsPromptDueByRecord(std::string_view record, std::string_view currentVersion,
                                    const KPDateTime& now, bool* unreadable = nullptr);
    // The release notes as (title id, text id) pairs: both "|"-lists read pairwise, a piece that is
    // not a number as 0, pairs of two ids at most 0 left out; none when the lists differ in length.
    static std::vector<std::pair<int, int>> WhatsNewEntries(std::string_view titles,
                                                            std::string_view contents);
};

}  // namespace sol
